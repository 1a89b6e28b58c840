/*
 * Compares a row reader for SQLite connections with Qt's own driver, and checks its row order, its
 * refusals and its busy error. Each test gets a database file in a new folder, with one table that
 * it fills through ExecuteStatement where it needs rows. A reader is used in a fixed order: built
 * from a connection and a statement, given its values by index from 0, then moved with next()
 * before a column is read. Failures arrive as DbError, from the constructor or from next().
 */
#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/SqliteRowReader.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Connection = QStringLiteral("tst_SqliteRowReader");
const QString Locker = QStringLiteral("tst_SqliteRowReader_locker");
const QString Select = QStringLiteral("SELECT 值 FROM 值表 WHERE 来源=?");

QSqlDatabase openFile(const QString& name, const QString& file)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(file);
    // With no busy timeout a locked file is reported at once instead of after a wait; the option
    // must be set before open().
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!database.open())
        qFatal("the test's database does not open");
    return database;
}

}

class tst_SqliteRowReader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QSqlDatabase database = openFile(Connection, m_folder->filePath(QStringLiteral("值.db")));
        // 值 has no declared type, so SQLite converts nothing on insert and each value keeps its
        // own storage class, which the type checks rely on.
        ExecuteStatement(database, QStringLiteral("CREATE TABLE 值表 (来源 text, 值)"));
    }

    void cleanup()
    {
        // Passing false keeps a closed connection from being opened here. Only the lock test opens
        // Locker; in the others this gets an invalid connection, and closing it does nothing. The
        // folder goes last, once no connection holds its file open.
        for (const QString& name : {Connection, Locker}) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        m_folder.reset();
    }

    // Each kind of stored value reads as Qt's driver reads it, and its text
    // in UTF-8 as the engine writes it.
    void aValueReadsAsQtReadsIt_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("null") << QVariant() << int(SqliteRowReader::Type::Null) << QByteArray();
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << int(SqliteRowReader::Type::Text) << QByteArray();
        QTest::newRow("text") << QVariant(QStringLiteral("第1题 ３分")) << int(SqliteRowReader::Type::Text)
                              << QStringLiteral("第1题 ３分").toUtf8();
        QTest::newRow("text beyond the basic plane")
            << QVariant(QStringLiteral("𠀋𠀍")) << int(SqliteRowReader::Type::Text) << QStringLiteral("𠀋𠀍").toUtf8();
        // The length 3 is given because the expected bytes would otherwise end at the zero.
        QTest::newRow("text with a nul") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                         << int(SqliteRowReader::Type::Text) << QByteArray("a\0b", 3);
        // -(2^53 + 1) has no exact double, so a reader that went through one would end in 992
        // instead of 993.
        QTest::newRow("integer") << QVariant(qlonglong(-9007199254740993LL)) << int(SqliteRowReader::Type::Integer)
                                 << QByteArray("-9007199254740993");
        QTest::newRow("real") << QVariant(2.5) << int(SqliteRowReader::Type::Real) << QByteArray("2.5");
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\x02", 3)) << int(SqliteRowReader::Type::Blob)
                               << QByteArray("\x01\x00\x02", 3);
    }
    void aValueReadsAsQtReadsIt()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, type);
        QFETCH(QByteArray, utf8);
        QSqlDatabase database = QSqlDatabase::database(Connection);
        ExecuteStatement(database, QStringLiteral("INSERT INTO 值表 (来源, 值) VALUES ('行', ?)"), {stored});
        QSqlQuery query(database);
        ExecuteStatement(query, Select, {QStringLiteral("行")});
        QVERIFY(query.next());
        const QVariant driverValue = query.value(0);

        SqliteRowReader reader(database, Select);
        reader.bind(0, QStringLiteral("行"));
        QVERIFY(reader.next());
        QCOMPARE(int(reader.type(0)), type);
        const QVariant value = reader.value(0);
        // Type and null state are compared on their own because QVariant's equality can accept
        // numbers of different types.
        QCOMPARE(value.metaType(), driverValue.metaType());
        QCOMPARE(value.isNull(), driverValue.isNull());
        QCOMPARE(value, driverValue);
        QCOMPARE(reader.utf8(0).toByteArray(), utf8);
        QVERIFY(!reader.next());
    }

    // The rows come in the statement's order with the values bound; a
    // number reads as an integer and a real.
    void theRowsOfTheBoundValuesComeInOrder()
    {
        QSqlDatabase database = QSqlDatabase::database(Connection);
        ExecuteStatement(database,
                         QStringLiteral("INSERT INTO 值表 (来源, 值) VALUES ('甲', 3), ('乙', 1), ('甲', 2),"
                                        " ('甲', 7)"));
        SqliteRowReader reader(database,
                               QStringLiteral("SELECT 值, 值 / 2.0 FROM 值表 WHERE 来源=? AND 值<? ORDER BY 值"));
        reader.bind(0, QStringLiteral("甲"));
        // The limit must be bound as an integer: SQLite sorts integers below text, so a text 5
        // would let 7 through. As it is, 甲 gives 2 and 3, and dividing by 2.0 gives 1.0 and 1.5.
        reader.bind(1, qint64(5));
        QList<qint64> integers;
        QList<double> halves;
        while (reader.next()) {
            integers.append(reader.integer(0));
            halves.append(reader.real(1));
        }
        QCOMPARE(integers, QList<qint64>({2, 3}));
        QCOMPARE(halves, QList<double>({1.0, 1.5}));
    }

    void onlySqlitesConnectionsAreRead()
    {
        QVERIFY(SqliteRowReader::CanRead(QSqlDatabase::database(Connection)));
        QVERIFY(!SqliteRowReader::CanRead(QSqlDatabase()));
        QVERIFY_THROWS_EXCEPTION(DbError, SqliteRowReader(QSqlDatabase(), QStringLiteral("SELECT 1")));
    }

    void aStatementTheEngineRefusesIsADbError()
    {
        // The constructor alone must throw; no value is bound and no row asked for.
        QVERIFY_THROWS_EXCEPTION(
            DbError, SqliteRowReader(QSqlDatabase::database(Connection), QStringLiteral("SELECT * FROM 无此表")));
    }

    // Another connection holding the file locked makes the read a busy
    // DbError, which the window offers to try again.
    void aLockHeldElsewhereIsABusyDbError()
    {
        QSqlDatabase database = QSqlDatabase::database(Connection);
        // The row goes in before the lock is taken, as the lock would stop this write too.
        ExecuteStatement(database, QStringLiteral("INSERT INTO 值表 (来源, 值) VALUES ('甲', 1)"));
        QSqlDatabase locker = openFile(Locker, database.databaseName());
        ExecuteStatement(locker, QStringLiteral("BEGIN EXCLUSIVE"));
        // Built outside the try block: only next() is expected to meet the lock, and a DbError
        // from the constructor would fail the test.
        SqliteRowReader reader(database, Select);
        reader.bind(0, QStringLiteral("甲"));
        try {
            reader.next();
            QFAIL("the read passed the lock");
        } catch (const DbError& error) {
            QVERIFY2(error.isBusy(), qPrintable(error.description()));
        }
        ExecuteStatement(locker, QStringLiteral("ROLLBACK"));
    }

private:
    // A folder of each test's own for its database file.
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(tst_SqliteRowReader)
#include "tst_SqliteRowReader.moc"
