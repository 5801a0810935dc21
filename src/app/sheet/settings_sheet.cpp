/*
 * Builds the "Einstellungen" sheet with "Quillon" as its logo text, adding six pages in a fixed
 * order with the options page first, and hands the sheet to the caller through a unique_ptr.
 */
#include "app/sheet/settings_sheet.h"

#include "app/sheet/char_position_page.h"
#include "app/sheet/html_page.h"
#include "app/sheet/hyperlinks.h"
#include "app/sheet/options_dlg.h"
#include "app/sheet/pdf_password.h"
#include "app/sheet/raster_image.h"

namespace quillon {

std::unique_ptr<CPropertySheetWithLogoDlg> makeSettingsSheet() {
    auto sheet = std::make_unique<CPropertySheetWithLogoDlg>(QStringLiteral("Einstellungen"));
    sheet->SetLogoText(QStringLiteral("Quillon"));
    sheet->AddPage(new COptionsDlg);
    sheet->AddPage(new CCharPositionPage);
    sheet->AddPage(new CPDFPassword);
    sheet->AddPage(new CHTMLPage);
    sheet->AddPage(new CRasterImage);
    sheet->AddPage(new CHyperlinks);
    return sheet;
}

} // namespace quillon
