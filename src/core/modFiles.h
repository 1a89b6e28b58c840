#pragma once

#include <QDir>
#include <QString>

// Files and folders of the application, matched without regard to letter
// case as on the file systems the program was first deployed on.

// The entry of folder called name, letter case ignored (the exact spelling
// first), among the entries that filters admits; empty text when there is none.
QString FindIgnoringCase(const QString& folder, const QString& name, QDir::Filters filters);

// The existing file at path, every folder and the file name matched with
// letter case ignored; a relative path is taken from the working folder.
// The result is absolute; empty text when there is no such file.
QString FindFileIgnoringCase(const QString& path);

// The Doc folder of the application folder, ending in one separator.
QString DocFolder();

// The document of the Doc folder called fileName (a bare file name, letter
// case ignored): its real path, all symbolic links resolved. Empty text when
// fileName is not a bare name, when there is no such file, and when its real
// path lies outside the Doc folder (a link that points elsewhere). Every
// routine that opens or reads a document named in the question tables goes
// through this one, so that a name can never reach outside Doc.
QString FindDocFolderFile(const QString& fileName);
