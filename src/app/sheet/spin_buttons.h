// Up and down arrow buttons that step the number in a neighbouring text field.
#pragma once

#include <QWidget>

class QLineEdit;

namespace quillon {

// The buttons, and the arrow keys typed in the field, move the field's number by one within the
// range and write it back. A field that holds no number steps from where the buttons last left it.
class SpinButtons : public QWidget {
    Q_OBJECT
  public:
    explicit SpinButtons(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy);
    void setRange(int lowest, int highest);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void step(int delta);

    QLineEdit* m_buddy = nullptr;
    int m_lowest = 0;
    int m_highest = 100;
    int m_position = 0;
};

} // namespace quillon
