/*
 * Finds folders and documents by name without regard to letter case. A document name is checked
 * twice: as text before the search, and by its real location after links are resolved. An empty
 * result means that nothing acceptable was found.
 */
#include "DocumentNames.h"

#include "modFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isBareFileName(const QString& name)
{
    // Both separators and the colon are refused on every platform, so "a/b", "..\b" and "C:b" all
    // fail.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
        && !name.contains(QChar(0));
}

}

QString FindFolderIgnoringCase(const QString& parent, const QString& name)
{
    const QString found = FindIgnoringCase(parent, name, QDir::Dirs | QDir::Hidden | QDir::System);
    return found.isEmpty() ? QDir(parent).filePath(name) : found;
}

QString ResolveDocumentName(const QString& folder, const QString& name)
{
    if (!isBareFileName(name))
        return {};
    const QString entry = FindIgnoringCase(folder, name, QDir::Files | QDir::Hidden | QDir::System);
    if (entry.isEmpty())
        return {};
    // A link is followed only while it stays inside the folder.
    const QFileInfo file(entry);
    const QString real = file.canonicalFilePath();
    // The folder is resolved too; otherwise one reached through a link would never equal its
    // files' real parent.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || realFolder.isEmpty() || !QFileInfo(real).isFile()
        || QFileInfo(real).absolutePath() != realFolder)
        return {};
    return real;
}
