// One page of a property sheet: built at once, filled from the settings when first shown, and
// stored when the sheet is closed with OK.
#pragma once

#include "app/sheet/data_exchange.h"

#include <QWidget>

class QLabel;
class QSlider;

namespace quillon {

// Pages that were never shown are neither loaded nor stored, so their settings stay as they are.
class CPropertyPage : public QWidget {
    Q_OBJECT
  public:
    explicit CPropertyPage(const QString& caption, QWidget* parent = nullptr);

    const QString& caption() const { return m_caption; }
    bool wasShown() const { return m_shown; }

    // The sheet calls this each time the page becomes the current one; the first time loads it.
    void activate();
    // Reads the controls into the members; false, with the bad field pointed out, when one is wrong.
    virtual bool OnKillActive() { return UpdateData(true); }
    // Writes every member of the page to the settings. Called after OnKillActive succeeded.
    virtual void OnOK() = 0;

  protected:
    // Reads the settings into the members and shows them.
    virtual void OnInitDialog() = 0;
    virtual bool DoDataExchange(const DataExchange& exchange) = 0;
    // Towards the controls (false) or back into the members with checks (true).
    bool UpdateData(bool saveAndValidate);
    // After a user moved a slider: the page's values are read (and checked), then the slider's new
    // position goes into value, and its percentage into text and onto the label.
    void followSlider(const QSlider* slider, QLabel* label, int& value, QString& text);
    static QString percentText(int value) { return QStringLiteral("%1%").arg(value); }

  private:
    QString m_caption;
    bool m_shown = false;
};

} // namespace quillon
