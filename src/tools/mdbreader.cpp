// examdb-mdbreader: reads an old Access file through libmdb for the import,
// which runs it as a process of its own with limits, so that a damaged file
// that makes libmdb hang or crash cannot take the import with it.
//
//   examdb-mdbreader FILE CODEPAGE         the catalogue: tables and saved queries
//   examdb-mdbreader FILE CODEPAGE TABLE   one table: its columns, then its rows
//
// The frames (AccessFrames.h) go to standard output; whatever libmdb prints
// goes to standard error, which the import counts but does not read.

#include "core/DbError.h"
#include "import/AccessFrames.h"
#include "import/MdbFileSource.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

namespace {

int framesOut = -1;
QByteArray pending;

void flush()
{
    qsizetype written = 0;
    while (written < pending.size()) {
        const ssize_t now =
            write(framesOut, pending.constData() + written, static_cast<size_t>(pending.size() - written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            _exit(3); // the import stopped listening
        written += now;
    }
    pending.clear();
}

// Rows are sent in batches of about a pipe's size; every other frame at once.
void send(AccessFrames::Kind kind, const QByteArray& payload = {})
{
    pending.append(AccessFrames::frame(kind, payload));
    if (kind != AccessFrames::Kind::Row || pending.size() >= 64 * 1024)
        flush();
}

void sendTable(MdbFileSource& source, const QString& name)
{
    const std::unique_ptr<AccessTable> table = source.openTable(name);
    send(AccessFrames::Kind::Table,
         AccessFrames::encodeTableHeader({table->columns(), table->rowCount(), table->lastAutoNumber()}));
    QVariantList values;
    while (table->next(values))
        send(AccessFrames::Kind::Row, AccessFrames::encodeRow(values));
    send(AccessFrames::Kind::End);
}

}

int main(int argc, char* argv[])
{
    // The frames keep standard output to themselves: anything else printed
    // there goes to standard error.
    framesOut = dup(STDOUT_FILENO);
    if (framesOut < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2 && arguments.size() != 3)
        return 2;
    try {
        MdbFileSource source(arguments.at(0), arguments.at(1));
        if (arguments.size() == 3)
            sendTable(source, arguments.at(2));
        else
            send(AccessFrames::Kind::Catalogue,
                 AccessFrames::encodeCatalogue({source.tableNames(), source.queryNames()}));
        return 0;
    } catch (const DbError& error) {
        send(AccessFrames::Kind::Failure, AccessFrames::encodeText(error.description()));
        return 1;
    }
}
