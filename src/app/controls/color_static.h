// A label with its own text colour, background colour, weight and an optional sunken edge.
#pragma once

#include <QLabel>

namespace quillon {

// Starts in the palette's window-text colour on button face, in the application font at normal weight.
class CColorStatic : public QLabel {
    Q_OBJECT
  public:
    explicit CColorStatic(QWidget* parent = nullptr);

    void setTextColour(const QColor& colour);
    void setBackgroundColour(const QColor& colour);
    void setBold(bool bold);
    // A one-pixel sunken edge around the label.
    void setSunken(bool sunken);
};

} // namespace quillon
