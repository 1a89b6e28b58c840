// A stand-in for the Access reader process that misbehaves as libmdb does on
// a damaged file. It is started like the real reader (FILE CODEPAGE [TABLE]);
// the file's base name says what it does, and it writes its process id to
// the file FILE.pid so that a test can see whether it was ended.
//
//   hang       never answers
//   flood      writes warnings without end and never answers
//   crash      lists the table 学校, then crashes after its first row
//   hog        asks for ever more memory, then never answers
//   huge       announces a frame of nearly 4 GiB
//   malformed  a catalogue that promises more tables than it holds
//   extra      lists the table 学校, then sends more rows than it announced

#include "import/AccessFrames.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void send(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t now = write(STDOUT_FILENO, bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            _exit(3);
        written += now;
    }
}

[[noreturn]] void hang()
{
    for (;;)
        pause();
}

const AccessFrames::TableHeader& schools()
{
    static const AccessFrames::TableHeader header{
        {{QStringLiteral("编号"), AccessType::Integer}, {QStringLiteral("名称"), AccessType::Text}}, 2, 2};
    return header;
}

void sendSchoolCatalogue()
{
    send(AccessFrames::frame(AccessFrames::Kind::Catalogue,
                             AccessFrames::encodeCatalogue({{QStringLiteral("学校")}, {}})));
}

void sendSchoolHeaderAndRow()
{
    send(AccessFrames::frame(AccessFrames::Kind::Table, AccessFrames::encodeTableHeader(schools())));
    send(AccessFrames::frame(AccessFrames::Kind::Row, AccessFrames::encodeRow({qlonglong(1), QStringLiteral("一中")})));
}

}

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const bool tableMode = argc == 4;
    QFile pid(file + QStringLiteral(".pid"));
    if (pid.open(QIODevice::WriteOnly | QIODevice::Append))
        pid.write(QByteArray::number(getpid()) + '\n');
    pid.close();

    const QString mode = QFileInfo(file).completeBaseName();
    if (mode == QLatin1String("hang"))
        hang();
    if (mode == QLatin1String("flood")) {
        for (;;)
            fputs("Warning: unknown page type 0x1f at page 18, skipped\n", stderr);
    }
    if (mode == QLatin1String("hog")) {
        for (int i = 0; i < 64; ++i) {
            char* block = new char[16 << 20];
            std::memset(block, 1, 16 << 20);
        }
        hang();
    }
    if (mode == QLatin1String("huge")) {
        send(QByteArray("\x01\xf0\xff\xff\xff", 5) + QByteArray(1000, 'x'));
        hang();
    }
    if (mode == QLatin1String("malformed")) {
        send(AccessFrames::frame(AccessFrames::Kind::Catalogue,
                                 AccessFrames::encodeCatalogue({{QStringLiteral("学校")}, {}}).left(12)));
        hang();
    }
    if (!tableMode) {
        sendSchoolCatalogue();
        return 0;
    }
    sendSchoolHeaderAndRow();
    if (mode == QLatin1String("crash"))
        raise(SIGSEGV);
    if (mode == QLatin1String("extra")) {
        for (int i = 0; i < 3; ++i)
            send(AccessFrames::frame(AccessFrames::Kind::Row,
                                     AccessFrames::encodeRow({qlonglong(2 + i), QStringLiteral("二中")})));
        hang();
    }
    return 2;
}
