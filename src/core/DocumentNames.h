#pragma once

#include <QString>

// Document names of the question tables (题目文档名, 公式文档名, 答案文档名)
// are bare file names of files in the Doc folder. Names are matched without
// letter case, as on the file systems the schools use; a name that would
// reach outside the folder names nothing.

// The folder called name inside parent, letter case ignored (the exact
// spelling wins when several match); parent/name when none exists yet.
QString FindFolderIgnoringCase(const QString& parent, const QString& name);

// The real path of the regular file called name directly inside folder,
// letter case ignored. Empty when the name is empty or is not a bare file
// name (a path, "." or "..", an absolute or drive path), when no such file
// exists, or when the file is a link whose target lies outside the folder.
QString ResolveDocumentName(const QString& folder, const QString& name);
