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

// The folder of the default Data.mdb and its Doc folder, ending in one
// separator: AppFolder, or for an installed program (KeepsFilesInAppFolder)
// the user's $XDG_DATA_HOME/examsys/ (~/.local/share/... when unset), which
// is created when missing, so that the user finds where to put the file.
QString DataFolder();

// The Doc folder of the data folder, ending in one separator. A
// document named in the question tables is found in it with
// ResolveDocumentName (DocumentNames.h), which keeps every name inside it.
QString DocFolder();
