#include "app/controls/desktop_handler.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <map>

namespace quillon {

namespace {

// Desktop files and MIME lists are small; a larger file is not one of them.
constexpr qint64 kMaxEntryFileSize = 1 << 20;

// The general escapes of desktop-entry values: \s, \n, \t, \r and \\.
QString unescapeValue(const QString& value) {
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's':
            plain += u' ';
            break;
        case 'n':
            plain += u'\n';
            break;
        case 't':
            plain += u'\t';
            break;
        case 'r':
            plain += u'\r';
            break;
        case '\\':
            plain += u'\\';
            break;
        default:
            plain += u'\\';
            plain += value[i];
            break;
        }
    }
    return plain;
}

// The keys of one group of a desktop-entry style file, values unescaped.
std::map<QString, QString> readGroup(const QString& path, const QString& group) {
    std::map<QString, QString> values;
    QFile file(path);
    if (file.size() > kMaxEntryFileSize || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    bool inGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inGroup = trimmed == u'[' + group + u']';
            continue;
        }
        const qsizetype eq = trimmed.indexOf(u'=');
        if (!inGroup || trimmed.startsWith(u'#') || eq <= 0)
            continue;
        // The first occurrence of a key counts.
        values.emplace(trimmed.left(eq).trimmed(), unescapeValue(trimmed.mid(eq + 1).trimmed()));
    }
    return values;
}

// The Exec words of an installed, visible desktop entry with the given id.
std::optional<QStringList> installedCommand(const QString& desktopId) {
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return std::nullopt;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = folder + u'/' + desktopId;
        if (!QFileInfo::exists(path))
            continue;
        // The first entry of that id on the search path hides those after it, even when unusable.
        const auto entry = readGroup(path, QStringLiteral("Desktop Entry"));
        const auto exec = entry.find(QStringLiteral("Exec"));
        const auto hidden = entry.find(QStringLiteral("Hidden"));
        if (exec == entry.end() || (hidden != entry.end() && hidden->second == u"true"))
            return std::nullopt;
        auto words = splitExecLine(exec->second);
        if (!words || words->isEmpty())
            return std::nullopt;
        return words;
    }
    return std::nullopt;
}

// The first installed application of a ';'-separated list of desktop ids.
std::optional<QStringList> firstInstalled(const QString& ids) {
    for (const QString& id : ids.split(u';', Qt::SkipEmptyParts)) {
        if (auto command = installedCommand(id.trimmed()))
            return command;
    }
    return std::nullopt;
}

// The mimeapps.list files in the order the rules ask: for each folder the desktop-specific lists
// first, the user's configuration before the system's, the deprecated data folders last.
QStringList mimeAppsLists() {
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower();
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            lists << folder + u'/' + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

} // namespace

std::optional<QStringList> defaultApplicationCommand(const QString& mimeType) {
    for (const QString& list : mimeAppsLists()) {
        const auto defaults = readGroup(list, QStringLiteral("Default Applications"));
        if (const auto ids = defaults.find(mimeType); ids != defaults.end()) {
            if (auto command = firstInstalled(ids->second))
                return command;
        }
    }
    // No default chosen: the applications that declare the type, as the installed cache lists them.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const auto cache =
            readGroup(folder + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"));
        if (const auto ids = cache.find(mimeType); ids != cache.end()) {
            if (auto command = firstInstalled(ids->second))
                return command;
        }
    }
    return std::nullopt;
}

std::optional<QStringList> splitExecLine(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

QStringList commandForTarget(const QStringList& execWords, const QString& localPath, const QString& address) {
    const QString& plainTarget = localPath.isEmpty() ? address : localPath;
    QStringList command;
    for (const QString& word : execWords) {
        QString kept;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != u'%' || i + 1 == word.size()) {
                kept += word[i];
                continue;
            }
            const QChar code = word[++i];
            if (code == u'%') {
                kept += code;
            } else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
                // The target takes the code's place; whatever follows it is left out.
                command << kept + (code.toLower() == u'u' ? address : plainTarget);
                return command;
            }
            // Other codes (%i, %c, %k and the deprecated ones) expand to nothing here.
        }
        if (!kept.isEmpty())
            command << kept;
    }
    command << plainTarget;
    return command;
}

} // namespace quillon
