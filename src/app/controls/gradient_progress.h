// A progress bar filled with colour bands from a start to an end colour, with its percentage on top.
#pragma once

#include <QColor>
#include <QProgressBar>

namespace quillon {

// Range, position and the percentage text are QProgressBar's (range, value, textVisible). The
// gradient spans the whole bar, so a part-filled bar shows only its first colours. An empty or full
// bar is plain button face without text. The text is off until setTextVisible(true).
class CGradientProgressCtrl : public QProgressBar {
    Q_OBJECT
  public:
    explicit CGradientProgressCtrl(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const QColor m_start{255, 255, 0};
    const QColor m_end{0, 0, 255};
    const QColor m_background; // the button face of the palette at construction
    const QColor m_text{255, 255, 255};
};

} // namespace quillon
