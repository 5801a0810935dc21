// The settings sheet as the settings command opens it.
#pragma once

#include "app/sheet/property_sheet_with_logo_dlg.h"

#include <memory>

namespace quillon {

// "Einstellungen" with the six settings pages, the general page first and the product name as logo.
// Run it with exec(): each page stores itself on OK, so nothing is left to do afterwards.
std::unique_ptr<CPropertySheetWithLogoDlg> makeSettingsSheet();

} // namespace quillon
