// Moves values between a settings page's controls and its members, checking typed numbers on the way back.
#pragma once

#include <QString>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quillon {

// One pass over a page's bindings, either towards the controls or back into the members. Going back,
// a number field that does not hold an acceptable integer tells the user why, takes the focus with
// its text selected and fails the pass; the page then stops and leaves the members after it as they
// were.
class DataExchange {
  public:
    explicit DataExchange(bool saveAndValidate) : m_save(saveAndValidate) {}

    bool saving() const { return m_save; }

    // A check box as 0 or 1.
    void check(QAbstractButton* box, int& value) const;
    // The selected entry of a list, -1 for none.
    void index(QComboBox* box, int& value) const;
    void position(QSlider* slider, int& value) const;
    void text(QLabel* label, QString& value) const;
    void text(QLineEdit* field, QString& value) const;
    // An integer from lowest to highest; false when the field's text is not one.
    bool integer(QLineEdit* field, int& value, int lowest, int highest) const;

  private:
    bool m_save;
};

// The integer a field's text holds: blanks around an optionally signed run of digits. A number too
// large for an int is taken as the nearest int, so it fails the range check rather than the parse.
std::optional<int> parseFieldInteger(const QString& text);

} // namespace quillon
