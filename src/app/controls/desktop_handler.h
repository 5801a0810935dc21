// The desktop's default application for a type of document, after the freedesktop rules
// (mimeapps.list, then the MIME cache of the installed applications, then their desktop entries).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The words of the Exec line of the default application for mimeType, field codes left in, or
// nullopt when no installed application is set up for the type.
std::optional<QStringList> defaultApplicationCommand(const QString& mimeType);

// Splits the value of an Exec key into words after the desktop-entry quoting rules; nullopt when
// a quote is left open.
std::optional<QStringList> splitExecLine(const QString& exec);

// The program and arguments that open a target: the words up to the first file or address field code
// (%f %F %u %U), that code replaced by the target in the form it asks for (localPath, or address when
// there is no local path) and the rest left out. Without such a code the target is appended as one
// more word. Other field codes are dropped and "%%" becomes "%".
QStringList commandForTarget(const QStringList& execWords, const QString& localPath, const QString& address);

} // namespace quillon
