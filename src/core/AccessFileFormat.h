#pragma once

#include <QByteArray>
#include <QString>

// Recognises the database files of the old program: Access (Jet) files,
// which this program cannot open but can import.
namespace AccessFileFormat {

// True when the first bytes of a file are those of an Access database.
bool IsAccessHeader(const QByteArray& header);
// True when the file at path begins as an Access database does.
bool IsAccessFile(const QString& path);

// What the user runs to bring an old database over.
inline const QString ImportCommand = QStringLiteral("examdb import");

}
