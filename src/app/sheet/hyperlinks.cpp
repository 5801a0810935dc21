/*
 * Loads the one link switch from the settings when the page is first shown, binds it to its check
 * box and writes it back as a bool on OK.
 */
#include "app/sheet/hyperlinks.h"

#include "settings/settings.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace quillon {

CHyperlinks::CHyperlinks(QWidget* parent)
    : CPropertyPage(QStringLiteral("Hyperlinks"), parent),
      m_enableLinks(new QCheckBox(QStringLiteral("Hyperlinks aktivieren"))) {
    m_enableLinks->setObjectName(QStringLiteral("ctl1046"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enableLinks);
    layout->addStretch(1);
}

void CHyperlinks::OnInitDialog() {
    m_bEnableLinks = settings::read(settings::EnableLinks);
    UpdateData(false);
}

bool CHyperlinks::DoDataExchange(const DataExchange& exchange) {
    exchange.check(m_enableLinks, m_bEnableLinks);
    return true;
}

void CHyperlinks::OnOK() {
    // Any nonzero member is stored as true.
    settings::write(settings::EnableLinks, m_bEnableLinks != 0);
}

} // namespace quillon
