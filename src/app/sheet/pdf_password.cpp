/*
 * Loads the user and owner passwords from the settings when the page is first shown, shows them in
 * masked fields and writes both back as text on OK.
 */
#include "app/sheet/pdf_password.h"

#include "settings/settings.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>

namespace quillon {

CPDFPassword::CPDFPassword(QWidget* parent)
    : CPropertyPage(QStringLiteral("PDF Passwörter"), parent), m_user(new QLineEdit), m_owner(new QLineEdit) {
    m_user->setObjectName(QStringLiteral("ctl1004"));
    m_owner->setObjectName(QStringLiteral("ctl1005"));
    // Masking changes only the display; the full text is still exchanged and stored.
    for (QLineEdit* field : {m_user, m_owner})
        field->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Benutzer-Passwort:"), m_user);
    fields->addRow(QStringLiteral("Verfasser-Passwort:"), m_owner);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
}

void CPDFPassword::OnInitDialog() {
    m_szOwnerPassword = QString::fromStdString(settings::read(settings::OwnerPassword));
    m_szUserPassword = QString::fromStdString(settings::read(settings::UserPassword));
    UpdateData(false);
}

bool CPDFPassword::DoDataExchange(const DataExchange& exchange) {
    // No check is made, so empty passwords pass and are written as empty text; the pass never
    // fails.
    exchange.text(m_user, m_szUserPassword);
    exchange.text(m_owner, m_szOwnerPassword);
    return true;
}

void CPDFPassword::OnOK() {
    settings::write(settings::OwnerPassword, m_szOwnerPassword.toStdString());
    settings::write(settings::UserPassword, m_szUserPassword.toStdString());
}

} // namespace quillon
