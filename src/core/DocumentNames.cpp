#include "DocumentNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of dir called name, letter case ignored, the exact spelling first.
QString matchingEntry(const QDir& dir, const QString& name, QDir::Filters filters)
{
    const QStringList entries = dir.entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.contains(name))
        return name;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

bool isBareFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
        && !name.contains(QChar(0));
}

}

QString FindFolderIgnoringCase(const QString& parent, const QString& name)
{
    const QDir dir(parent);
    const QString entry = matchingEntry(dir, name, QDir::Dirs);
    return dir.filePath(entry.isEmpty() ? name : entry);
}

QString ResolveDocumentName(const QString& folder, const QString& name)
{
    if (!isBareFileName(name))
        return {};
    const QDir dir(folder);
    // The name as spelled is the usual case and needs no listing of the folder.
    const QString entry = QFileInfo(dir.filePath(name)).isFile() ? name : matchingEntry(dir, name, QDir::Files);
    if (entry.isEmpty())
        return {};
    // A link is followed only while it stays inside the folder.
    const QFileInfo file(dir.filePath(entry));
    const QString real = file.canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || realFolder.isEmpty() || !QFileInfo(real).isFile()
        || QFileInfo(real).absolutePath() != realFolder)
        return {};
    return real;
}
