/*
 * Copies a database table by table between two sides, a side being a file or a server. CopyCommand
 * opens the source first, a SQLite file through a snapshot in a temporary folder, then the target,
 * and hands both to copy. There one transaction on the source covers the reading and one on the
 * target the writing, and a table's rows are inserted, counted on both sides and followed by its
 * counters before the next table starts. A DbError from any of these steps ends the run with
 * status 1. A file target is filled under a temporary name and gets its own name after both sides
 * are closed.
 */
#include "CopyCommand.h"

#include "ConsoleStreams.h"
#include "core/DbError.h"
#include "core/DbTransaction.h"
#include "core/Schema.h"
#include "core/ServerConnection.h"
#include "core/ServerSchema.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

// What follows the prefix goes to ServerConnection::Parse, so server:host/db is parsed as host/db.
// A file whose name begins this way has to be given with its folder, as in ./server:x.
const QString ServerPrefix = QStringLiteral("server:");

// A table of the schema and its auto-numbered key (empty for a table without one).
struct Table
{
    QString name;
    // Decides in copyTable whether a file target gets the rowid written, and in setCounters
    // whether there is a key counter to move.
    QString key;
};

// Reads the tables out of the schema's own CREATE statements, in their order, so that a table
// added there is copied without a second list to maintain. Statements that do not match, such as
// those for indexes, are passed over.
QList<Table> schemaTables()
{
    // The second group is optional: "CREATE TABLE IF NOT EXISTS T (ID INTEGER PRIMARY KEY
    // AUTOINCREMENT" gives T and ID, while a table whose first column is something else gives its
    // name and an empty key. Spacing and capitals must match exactly, or the table drops out of
    // the copy without an error.
    static const QRegularExpression table(
        QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\S+) \\((?:(\\S+) INTEGER PRIMARY KEY AUTOINCREMENT)?"));
    QList<Table> tables;
    for (const QString& statement : Schema::CreateStatements()) {
        const QRegularExpressionMatch match = table.match(statement);
        if (match.hasMatch())
            tables.append({match.captured(1), match.captured(2)});
    }
    return tables;
}

bool isSqliteFile(const QString& path)
{
    // The text has 15 characters; the length 16 takes in the zero byte that ends the header of a
    // SQLite file. A file that cannot be opened or is shorter than that gives false.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// One side of the copy: a database file or a server, with its connection.
class Side
{
public:
    // Opens nothing yet. The two sides need different connection names, because Qt keeps its
    // connections by name for the whole process.
    Side(const QString& argument, const QString& connectionName)
        : m_argument(argument)
        , m_connectionName(connectionName)
    {
    }
    ~Side() { close(); }
    Q_DISABLE_COPY(Side)

    bool isServer() const { return m_argument.startsWith(ServerPrefix); }
    const QString& argument() const { return m_argument; }
    QString file() const { return m_argument; }

    void openServer()
    {
        ServerConnection::Parse(m_argument.mid(ServerPrefix.size())).openForSetup(m_connectionName, QString());
        // Set before the schema check, so that close() still removes the connection when the check
        // throws.
        m_serverOpen = true;
        ServerSchema::RefuseMissingOrOther(database());
    }
    void openFile(const QString& path) { m_file = std::make_unique<clsCurrentDb>(path); }
    // Opens a copy of the database file taken into snapshot: the source is
    // only read, so that the user running the copy need not be able to write
    // it, and a file of an older version is brought up to date in the copy,
    // never in place. A file that is not SQLite's is left to the opening
    // checks, which refuse it without writing.
    void openSnapshotOf(const QString& path, const QString& snapshot)
    {
        if (!isSqliteFile(path)) {
            openFile(path);
            return;
        }
        {
            // The handle lives in a block of its own because Qt wants no QSqlDatabase object left
            // on a connection when removeDatabase is called for it.
            QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
            source.setDatabaseName(path);
            source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!source.open())
                throw DbError::fromSql(source.lastError());
            // Comes before the snapshot is made, so that a refused file is not copied first.
            Schema::RefuseForeign(source);
            // VACUUM INTO writes a consistent copy of the whole database. SQLite refuses a
            // destination that already holds anything, so snapshot has to name a new file.
            ExecuteStatement(source, QStringLiteral("VACUUM INTO ?"), {snapshot});
            source.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        openFile(snapshot);
    }
    QSqlDatabase database() const
    {
        // A file side uses the connection owned by clsCurrentDb, a server side the one registered
        // under its name. The false keeps the lookup from opening a closed connection by itself.
        return m_file ? m_file->database() : QSqlDatabase::database(m_connectionName, false);
    }
    void close()
    {
        // Can be called twice, as happens when CopyCommand closes a side and its destructor
        // follows: the reset pointer and the cleared flag leave the second call nothing to do.
        m_file.reset();
        if (m_serverOpen) {
            QSqlDatabase::database(m_connectionName, false).close();
            QSqlDatabase::removeDatabase(m_connectionName);
            m_serverOpen = false;
        }
    }

    qint64 count(const QString& table) const
    {
        // Asks the database itself, so that copy can hold the result against the number of rows it
        // inserted.
        return ExecuteStatement(database(), QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toLongLong();
    }
    QString quoted(const QString& name) const { return QuoteIdentifier(database(), name); }

    // The last number the table's counter gave (0 when it gave none).
    qint64 counter(const Table& table) const
    {
        // The server keeps the key's name in lower case and pg_get_serial_sequence takes its
        // column argument literally, hence toLower(). A sequence that has given no number yet has
        // a null last value, which coalesce turns into 0.
        if (isServer())
            return ExecuteStatement(database(),
                                    QStringLiteral("SELECT coalesce(pg_sequence_last_value("
                                                   "pg_get_serial_sequence(?, ?)::regclass), 0)"),
                                    {table.name, table.key.toLower()})
                .toLongLong();
        // SQLite adds a table's row to sqlite_sequence with the first insert. Without that row
        // max(seq) is null and the result is 0.
        return ExecuteStatement(database(),
                                QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name=?"),
                                {table.name})
            .toLongLong();
    }

    // Makes the next number the table's counter gives greater than last.
    void setCounter(const Table& table, const QString& column, qint64 last) const
    {
        if (isServer()) {
            // The third argument of setval says whether the number counts as used. With last 57 it
            // is setval(57, true) and the next number is 58; with last 0 it is setval(1, false)
            // and the next is 1, since a sequence starting at 1 cannot be set to 0.
            ExecuteStatement(database(),
                             QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), greatest(?, 1), ? > 0)"),
                             {table.name, column.toLower(), last, last});
            return;
        }
        QSqlQuery update(database());
        // The larger value wins, so the counter is not lowered: inserting rows with their old keys
        // has already raised seq to the greatest of them.
        ExecuteStatement(update, QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"),
                         {last, table.name});
        // No row was updated when the table received no rows. A source table that was emptied
        // after giving number 57 still needs a row here, or the target would start again at 1 and
        // reuse old numbers.
        if (update.numRowsAffected() == 0 && last > 0)
            ExecuteStatement(database(), QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                             {table.name, last});
    }

private:
    QString m_argument;
    QString m_connectionName;
    // Null for a server side; database() tells the two kinds of connection apart by it.
    std::unique_ptr<clsCurrentDb> m_file;
    bool m_serverOpen = false;
};

// The columns of the table as the source has them, without the server's rowid.
QStringList columnsOf(const Side& source, const QString& table)
{
    QSqlQuery query(source.database());
    // The condition is false for all rows, so nothing is read, yet the record still describes the
    // columns. rowid is left out below because copyTable puts it in front itself.
    ExecuteStatement(query, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(source.quoted(table)));
    QStringList columns;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c) {
        if (record.fieldName(c) != QLatin1String("rowid"))
            columns << record.fieldName(c);
    }
    return columns;
}

// Copies the table's rows in the order of their rowid, which the program
// reads the first answer of a question and a paper's rows by. The file
// numbers a table with a key by that key, so only the server gets rowid
// there too.
qint64 copyTable(const Side& source, const Side& target, const Table& table)
{
    // Builds two column lists that differ at most in their first entry. The rowid is selected in
    // any case, for the order and for error messages, but written only where writesRowid holds. A
    // keyed table with ID and Name going into a file selects rowid, ID, Name and writes ID, Name.
    const QStringList columns = columnsOf(source, table.name);
    QStringList selected{QStringLiteral("rowid")};
    QStringList written;
    const bool writesRowid = target.isServer() || table.key.isEmpty();
    if (writesRowid)
        written << QStringLiteral("rowid");
    for (const QString& column : columns) {
        selected << source.quoted(column);
        written << target.quoted(column);
    }
    QSqlQuery rows(source.database());
    // Rows are visited once and in order, so the query need not keep those already passed, which
    // matters for long tables.
    rows.setForwardOnly(true);
    ExecuteStatement(rows,
                     QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                         .arg(selected.join(QStringLiteral(", ")), source.quoted(table.name)));
    QSqlQuery insert(target.database());
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(target.quoted(table.name), written.join(QStringLiteral(", ")),
                                 QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
        throw DbError::fromSql(insert.lastError());
    qint64 copied = 0;
    while (rows.next()) {
        // Starts at 1 when the rowid is not written, so that the bound values line up with the
        // placeholders. In the example above, values 1 and 2 fill the two question marks.
        // Executing the query starts the positions over for the next row.
        for (int c = writesRowid ? 0 : 1; c < selected.size(); ++c)
            insert.addBindValue(rows.value(c));
        // The rowid in the message lets the user find the row that the target refused.
        if (!insert.exec())
            throw DbError(0,
                          QStringLiteral("%1, row %2: %3")
                              .arg(table.name)
                              .arg(rows.value(0).toLongLong())
                              .arg(DbError::fromSql(insert.lastError()).description()));
        ++copied;
    }
    // next() also returns false when reading fails, which would otherwise pass for the end of the
    // table.
    if (rows.lastError().isValid())
        throw DbError::fromSql(rows.lastError());
    return copied;
}

// The greatest question number of the kind that a paper or an answer names.
qint64 namedQuestion(const Side& source, const QString& kind)
{
    // A question deleted from its table can still be named in these two. Its number must not be
    // given to a new question, or the old paper would point at the wrong one. The source is asked
    // because the target may not have received these tables yet. The result is 0 when neither
    // names the kind.
    qint64 largest = 0;
    for (const QString& table : {QStringLiteral("试卷"), QStringLiteral("试卷Log")}) {
        largest = std::max(largest,
                           ExecuteStatement(source.database(),
                                            QStringLiteral("SELECT coalesce(max(题目编号), 0) FROM %1 "
                                                           "WHERE 题目类型=?")
                                                .arg(source.quoted(table)),
                                            {kind})
                               .toLongLong());
    }
    return largest;
}

void setCounters(const Side& source, const Side& target, const Table& table)
{
    if (!table.key.isEmpty()) {
        // Takes the greatest of what was handed out and what is in use. With a source counter of
        // 50, a greatest copied key of 48 and a paper that still names question 53, last becomes
        // 53 and the next question gets 54.
        qint64 last = std::max(source.counter(table),
                               ExecuteStatement(target.database(),
                                                QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                                    .arg(target.quoted(table.key), target.quoted(table.name)))
                                   .toLongLong());
        // The name of a question table is also the value that 题目类型 holds for its questions, so it
        // can be passed on as the kind.
        if (Schema::QuestionKinds().contains(table.name))
            last = std::max(last, namedQuestion(source, table.name));
        target.setCounter(table, table.key, last);
    }
    if (target.isServer()) {
        // On a server rowid is an ordinary column with a counter of its own, in keyed tables too.
        // Inserting explicit values does not move that counter, so it is set after the rows are
        // in.
        const qint64 lastRow =
            ExecuteStatement(target.database(),
                             QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(target.quoted(table.name)))
                .toLongLong();
        target.setCounter(table, QStringLiteral("rowid"), lastRow);
    }
}

void refuseServerWithData(const Side& target)
{
    // Stops at the first table with a row. It is called inside the target's transaction, before
    // anything is inserted.
    for (const Table& table : schemaTables()) {
        if (target.count(table.name) > 0)
            throw DbError(0,
                          QStringLiteral("%1 holds data already (table %2): examdb copies only into an empty "
                                         "database.")
                              .arg(target.argument(), table.name));
    }
}

void copy(Side& source, Side& target)
{
    // The source is read in one transaction, so that it is copied as it
    // stood at one moment while others go on using it.
    ExecuteStatement(source.database(),
                     source.isServer() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                       : QStringLiteral("BEGIN"));
    // Begun before the check for existing data and committed after the last table, so that an
    // error in a late table does not leave the earlier ones committed.
    DbTransaction transaction(target.database());
    if (target.isServer())
        refuseServerWithData(target);
    for (const Table& table : schemaTables()) {
        const qint64 copied = copyTable(source, target, table);
        // Counting both sides again catches what the insert loop cannot see: 100 rows in the
        // source with 100 copied but 101 in the target is still refused.
        const qint64 inSource = source.count(table.name);
        const qint64 inTarget = target.count(table.name);
        if (copied != inSource || inTarget != inSource)
            throw DbError(0,
                          QStringLiteral("%1: %2 rows in the source, %3 copied, %4 in the target")
                              .arg(table.name)
                              .arg(inSource)
                              .arg(copied)
                              .arg(inTarget));
        // Has to follow the rows, because it looks up the greatest key and rowid in the target.
        setCounters(source, target, table);
        // Printed before the commit, so a listed table is not final until CopyCommand prints its
        // closing line.
        out() << "  " << table.name << ": " << copied << " rows\n";
    }
    transaction.commit();
    ExecuteStatement(source.database(), QStringLiteral("COMMIT"));
}

}

int CopyCommand(const QStringList& arguments)
{
    // Status 2 stands for wrong usage, 1 for a refusal or failure, 0 for a finished copy.
    if (arguments.size() != 2) {
        err() << "usage: examdb copy SOURCE TARGET   (a file, or server:HOST[:PORT]/DATABASE or server:SERVICE)\n";
        return 2;
    }
    // Outlives both sides, whose connections may use a file in it.
    QTemporaryDir snapshotFolder;
    Side source(arguments.at(0), QStringLiteral("examdb-copy-source"));
    Side target(arguments.at(1), QStringLiteral("examdb-copy-target"));
    std::unique_ptr<QTemporaryFile> temporary;
    try {
        if (source.isServer()) {
            source.openServer();
        } else {
            // SQLite would accept a file of no bytes as a new, empty database, so the size is
            // checked as well.
            if (!QFileInfo(source.file()).isFile() || QFileInfo(source.file()).size() == 0) {
                err() << source.file() << " is no database file.\n";
                return 1;
            }
            if (!snapshotFolder.isValid()) {
                err() << "Cannot make a temporary folder: " << snapshotFolder.errorString() << "\n";
                return 1;
            }
            source.openSnapshotOf(source.file(), snapshotFolder.filePath(QStringLiteral("Data.mdb")));
        }
        if (target.isServer()) {
            target.openServer();
        } else {
            const QFileInfo info(target.file());
            if (info.exists()) {
                err() << target.file() << " exists already; examdb copies only into a new file.\n";
                return 1;
            }
            // Placed in the target's own folder, so that the later rename stays on one file
            // system.
            temporary = std::make_unique<QTemporaryFile>(info.absoluteFilePath() + QStringLiteral(".copying-XXXXXX"));
            // The file gets its unique name when it is opened; fileName() is not usable as a path
            // before that.
            if (!temporary->open()) {
                err() << "Cannot write beside " << target.file() << ": " << temporary->errorString() << "\n";
                return 1;
            }
            target.openFile(temporary->fileName());
        }
        // Flushed so that the heading shows before a long copy begins.
        out() << "Copying " << source.argument() << " to " << target.argument() << ":\n" << Qt::flush;
        copy(source, target);
        // Both connections are closed before the rename, so that the database is completely
        // written and no longer in use.
        source.close();
        target.close();
        if (temporary) {
            // QFile::rename does not overwrite, so a target that appeared during the copy is kept
            // and the command fails. The temporary file is then still set to be removed.
            if (!QFile::rename(temporary->fileName(), target.file())) {
                err() << "Cannot rename the copy to " << target.file() << ".\n";
                return 1;
            }
            // The static rename leaves the temporary object with the old name, under which there
            // is now nothing to remove.
            temporary->setAutoRemove(false);
        }
        out() << "Copied " << source.argument() << " to " << target.argument() << ".\n";
        return 0;
    } catch (const DbError& error) {
        err() << error.description() << "\n";
        return 1;
    }
}
