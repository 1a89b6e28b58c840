#include "AccessFileFormat.h"

#include <QFile>

namespace AccessFileFormat {

bool IsAccessHeader(const QByteArray& header)
{
    // Page 0 of every Jet and ACE file names its engine at offset 4.
    const QByteArray engine = header.mid(4, 15);
    return engine == QByteArrayLiteral("Standard Jet DB") || engine == QByteArrayLiteral("Standard ACE DB");
}

bool IsAccessFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsAccessHeader(file.read(20));
}

}
