// Importing 100,000 choice questions from an old database: the mapping into
// the schema in memory, and the whole import into a new file, against a
// plain prepared insert of the same rows; the cost of hashing one plain
// password on the way; and reading a real Access file through libmdb in
// this process against reading it through the reader process. The peer of
// the import into a new file is the sqlite3 command line reading the schema
// and the same rows as batched INSERTs in one transaction, from a script
// written before the timing (skipped when sqlite3 is not installed).
#include "core/Passwords.h"
#include "core/Schema.h"
#include "import/MdbFileSource.h"
#include "import/MdbProcessSource.h"
#include "import/MemorySource.h"
#include "import/modImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 100000;

// The rows are built on the first call and then shared by the benchmarks, which read them through
// openTable.
MemorySource& source()
{
    static MemorySource questions = [] {
        MemorySource made;
        QList<QVariantList> rows;
        rows.reserve(Rows);
        for (int i = 1; i <= Rows; ++i) {
            // The nine values stand in the order of the columns declared below.
            // PlainPreparedInsert and writeShellScript take them by position, so a change of order
            // here must be made in their column lists too.
            rows.append({qlonglong(i), QStringLiteral("第%1题:下列哪一项是计算机的输入设备?").arg(i),
                         QStringLiteral("A"), QStringLiteral("键盘"), QStringLiteral("显示器"),
                         QStringLiteral("打印机"), QStringLiteral("音箱"), QStringLiteral("容易"),
                         QStringLiteral("计算机基础")});
        }
        made.addTable(QStringLiteral("选择题"),
                      {{"ID", AccessType::Integer},
                       {"题目", AccessType::Text},
                       {"答案", AccessType::Text},
                       {"A", AccessType::Text},
                       {"B", AccessType::Text},
                       {"C", AccessType::Text},
                       {"D", AccessType::Text},
                       {"难易度", AccessType::Text},
                       {"类型", AccessType::Text}},
                      rows);
        return made;
    }();
    return questions;
}

// Each connection to :memory: has a database of its own that vanishes when the connection closes.
// The caller must pass the same name to removeDatabase before using it again, after its own
// QSqlDatabase and queries are gone.
QSqlDatabase memoryDatabase(const QString& name)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(QStringLiteral(":memory:"));
    database.open();
    Schema::Ensure(database);
    return database;
}

// The floor for ImportDatabaseInMemory: both create the schema in a new memory database and read
// the same source inside the timing, so the difference is the work of the import itself.
void PlainPreparedInsert(benchmark::State& state)
{
    for (auto _ : state) {
        {
            // The inner braces destroy the query and the database handle before removeDatabase,
            // which otherwise warns that the connection is still in use.
            QSqlDatabase database = memoryDatabase(QStringLiteral("plain"));
            database.transaction();
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D, 难易度, 类型)"
                                          " VALUES (?,?,?,?,?,?,?,?,?)"));
            const std::unique_ptr<AccessTable> rows = source().openTable(QStringLiteral("选择题"));
            QVariantList values;
            while (rows->next(values)) {
                // Values are bound by position, and exec() sets the position back to the first
                // placeholder for the next row.
                for (const QVariant& value : values)
                    insert.addBindValue(value);
                insert.exec();
            }
            database.commit();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    }
}

void ImportDatabaseInMemory(benchmark::State& state)
{
    for (auto _ : state) {
        {
            QSqlDatabase database = memoryDatabase(QStringLiteral("import"));
            const ImportReport report = ImportDatabase(source(), database);
            // The source holds a single table, so the first report entry is the one for 选择题.
            if (report.tables.first().written != Rows)
                state.SkipWithError("wrong row count");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("import"));
    }
}

// An SQL literal of a value of the source.
QByteArray literal(const QVariant& value)
{
    // Tested first, because a null would otherwise reach the last line and become an empty string,
    // which SQL keeps apart from NULL.
    if (value.isNull())
        return "NULL";
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QByteArray::number(value.toLongLong());
    // A quote inside the text is doubled, so it's becomes 'it''s' and does not end the literal
    // early.
    return '\'' + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8() + '\'';
}

// The command line's script: the schema as the program creates it, then the
// rows in INSERTs of a thousand rows each, in one transaction.
void writeShellScript(const QString& path)
{
    QByteArray script;
    {
        QSqlDatabase schema = memoryDatabase(QStringLiteral("schema"));
        QSqlQuery query(schema);
        // SQLite keeps a null sql for the indexes it makes by itself, and it refuses a CREATE of
        // sqlite_sequence, whose name is reserved. The rowid order puts a table before the indexes
        // made on it later.
        query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'sqlite_sequence'"
                                  " ORDER BY rowid"));
        while (query.next())
            script += query.value(0).toString().toUtf8() + ";\n";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    script += "BEGIN;\n";
    const std::unique_ptr<AccessTable> rows = source().openTable(QStringLiteral("选择题"));
    QVariantList values;
    int inBatch = 0;
    while (rows->next(values)) {
        // A count of 0 opens a new INSERT; otherwise a comma continues the current one.
        script += inBatch == 0 ? "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D, 难易度, 类型) VALUES\n(" : ",\n(";
        for (int column = 0; column < values.size(); ++column)
            script += (column ? "," : "") + literal(values.at(column));
        script += ')';
        // The thousandth row closes its statement and sets the count back to 0, so 100,000 rows
        // give 100 INSERTs.
        if (++inBatch == 1000) {
            script += ";\n";
            inBatch = 0;
        }
    }
    // An INSERT is still open only when the rows do not divide by 1,000. 100,000 rows leave
    // inBatch at 0 and need just the COMMIT; 100,500 would leave 500 rows to be closed first.
    script += inBatch ? ";\nCOMMIT;\n" : "COMMIT;\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(script);
}

void SqliteShellBatchedInserts(benchmark::State& state)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("the sqlite3 command line is not installed");
        // SkipWithError only marks the run and does not leave the function.
        return;
    }
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("import.sql"));
    writeShellScript(script);
    int run = 0;
    for (auto _ : state) {
        // A new file for each run, Data-1.mdb, Data-2.mdb and so on: the script creates the
        // tables, which would fail in a file that already has them.
        const QString target = dir.filePath(QStringLiteral("Data-%1.mdb").arg(++run));
        QProcess process;
        process.setStandardInputFile(script);
        process.start(shell, {target});
        // -1 waits without a limit; the default would give up after 30 seconds.
        process.waitForFinished(-1);
        // Messages on standard error count as a failure too, even with exit code 0.
        if (process.exitCode() != 0 || !process.readAllStandardError().isEmpty())
            state.SkipWithError("the sqlite3 command line failed");
    }
}

// Making and removing the temporary folder falls inside the timing. In return, each import finds
// no file at its target.
void ImportIntoNewFile(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        ImportIntoFile(source(), dir.filePath(QStringLiteral("Data.mdb")), QString());
    }
}

// Reads every row of every table of a source.
qint64 readEveryRow(AccessSource& source)
{
    // The list is reused for all rows. The count goes back to the caller, which hands it to
    // DoNotOptimize so that the reading counts as used.
    qint64 rows = 0;
    QVariantList values;
    for (const QString& name : source.tableNames()) {
        const std::unique_ptr<AccessTable> table = source.openTable(name);
        while (table->next(values))
            ++rows;
    }
    return rows;
}

const QString& accessFile()
{
    static const QString path = QStringLiteral(EXAM_TESTDATA_DIR "/access/accessLike.mdb");
    return path;
}

// The source is constructed in the loop, so opening the file is part of each measurement, here and
// in ReadAccessFileThroughReader. The two differ only in the source class.
void ReadAccessFileInProcess(benchmark::State& state)
{
    for (auto _ : state) {
        MdbFileSource source(accessFile());
        benchmark::DoNotOptimize(readEveryRow(source));
    }
}

void ReadAccessFileThroughReader(benchmark::State& state)
{
    for (auto _ : state) {
        // The code page is given only because the reader's path comes after it in the argument
        // list.
        MdbProcessSource source(accessFile(), MdbFileSource::DefaultCodePage, QStringLiteral(MDBREADER_PATH));
        benchmark::DoNotOptimize(readEveryRow(source));
    }
}

void HashOnePlainPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Passwords::Hash(QStringLiteral("abc123")));
}

}

// Fixed iteration counts stop the library from choosing its own, which keeps the long imports to
// three rounds each; the short Access reads get twenty for a steadier mean.
BENCHMARK(PlainPreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportDatabaseInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportIntoNewFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteShellBatchedInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadAccessFileInProcess)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ReadAccessFileThroughReader)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(HashOnePlainPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Builds the 100,000 rows now; otherwise the first benchmark to ask for them would have that
    // work in its time.
    source();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
