// An etched frame filled with one colour, leaving a narrow margin inside the frame.
#pragma once

#include <QColor>
#include <QFrame>

namespace quillon {

class ColourSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_colour{Qt::white};
};

} // namespace quillon
