// Opens a document or an address in the user's programs: the desktop's choice for it, else the
// desktop's web browser.
#pragma once

#include <QString>

namespace quillon {

// Results follow the old shell convention that callers and messages are written for: above 32 means
// a program was started, the rest name the failure.
inline constexpr int kOpenSucceeded = 42;
inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenNoAssociation = 31;

// target is a local path (made absolute) or an address with a scheme ("https:", "mailto:", "file:").
// First the desktop opens it with its own choice of program; when that fails, the desktop's program
// for text/html is started with the target as one argument (never through a shell). When neither can
// be started, the first failure is returned: kOpenFileNotFound for a missing local file, else
// kOpenNoAssociation; kOpenFileNotFound also when the browser program itself cannot be started.
int OpenInBrowser(const QString& target);

} // namespace quillon
