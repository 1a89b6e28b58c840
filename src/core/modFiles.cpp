/*
 * Resolves names by exact spelling first and lists a folder only when that misses.
 * FindFileIgnoringCase applies FindIgnoringCase to one path part after another, from the root
 * down. DocFolder builds on DataFolder, whose place depends on KeepsFilesInAppFolder.
 */
#include "modFiles.h"

#include "DocumentNames.h"
#include "modIni.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

QString FindIgnoringCase(const QString& folder, const QString& name, QDir::Filters filters)
{
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if ((filters.testFlag(QDir::Files) && exact.isFile()) || (filters.testFlag(QDir::Dirs) && exact.isDir()))
        return exact.filePath();
    const QStringList entries = dir.entryList(filters | QDir::NoDotAndDotDot);
    // Among entries differing only in letter case, the first in the listing's order wins.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString FindFileIgnoringCase(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    if (QFileInfo(absolute).isFile())
        return absolute;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    // For /srv/Exam/data.mdb, srv and Exam are sought as folders and data.mdb as a file, each
    // inside the previous match; a part without a match empties found and ends the walk.
    for (qsizetype i = 0; i < parts.size() && !found.isEmpty(); ++i) {
        const bool last = i == parts.size() - 1;
        found = FindIgnoringCase(found, parts.at(i), (last ? QDir::Files : QDir::Dirs) | QDir::Hidden);
    }
    return found;
}

QString DataFolder()
{
    if (KeepsFilesInAppFolder())
        return AppFolder();
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/examsys");
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

QString DocFolder()
{
    return QDir::toNativeSeparators(FindFolderIgnoringCase(DataFolder(), QStringLiteral("Doc"))) + QDir::separator();
}
