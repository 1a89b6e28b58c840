/*
 * Compares rows written by PositionalStatement with rows written by ExecuteStatement, and checks
 * how a refused row and a refused statement are reported. Each test works on a fresh in-memory
 * table reached through one named connection, and storedAs reads back the type and literal SQLite
 * kept for a row.
 */
#include "core/DbError.h"
#include "core/PositionalStatement.h"
#include "core/SqlExec.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("tst_PositionalStatement");
const QString Insert = QStringLiteral("INSERT INTO 值表 (来源, 值) VALUES (?, ?)");

// How the row of the source holds its value: its type and its SQL text.
QString storedAs(const QString& source)
{
    // typeof and quote together tell apart values that look alike: -7 gives "integer:-7", while
    // the text -7 would give "text:'-7'".
    return ExecuteStatement(QSqlDatabase::database(Connection),
                            QStringLiteral("SELECT typeof(值) || ':' || quote(值) FROM 值表 WHERE 来源=?"), {source})
        .toString();
}

}

class tst_PositionalStatement : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        database.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(database.open());
        // 值 has no declared type, so SQLite applies no conversion and a wrongly bound type shows
        // up in typeof.
        ExecuteStatement(database, QStringLiteral("CREATE TABLE 值表 (来源 text, 值)"));
    }

    void cleanup()
    {
        // Passing false fetches the connection without reopening it, and the temporary handle is
        // gone before removeDatabase runs.
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
    }

    // Each kind of value is stored exactly as Qt's driver stores it.
    void aValueIsStoredAsQtStoresIt_data()
    {
        QTest::addColumn<QVariant>("value");
        // A null QString and an empty one are separate rows because the first may be stored as
        // NULL and the second as text.
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("第1题:下列哪一项是计算机的输入设备?"));
        QTest::newRow("text beyond the basic plane") << QVariant(QStringLiteral("𠀋𠀍"));
        QTest::newRow("integer") << QVariant(-7);
        // This is 2^53 + 1, which a double cannot hold exactly, so a detour through floating point
        // would change it.
        QTest::newRow("long integer") << QVariant(qlonglong(9007199254740993LL));
        QTest::newRow("truth") << QVariant(true);
        QTest::newRow("real") << QVariant(2.5);
        // The explicit length keeps the bytes after the embedded zero.
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\x02", 3));
        QTest::newRow("moment") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 120)));
        QTest::newRow("no value") << QVariant();
    }

    void aValueIsStoredAsQtStoresIt()
    {
        QFETCH(QVariant, value);
        QSqlDatabase database = QSqlDatabase::database(Connection);
        ExecuteStatement(database, Insert, {QStringLiteral("Qt"), value});
        PositionalStatement insert(database, Insert);
        insert.bind(0, QStringLiteral("positional"));
        insert.bind(1, value);
        QVERIFY2(insert.run(), qPrintable(insert.lastError()));
        QCOMPARE(storedAs(QStringLiteral("positional")), storedAs(QStringLiteral("Qt")));
    }

    // A refused run gives the engine's reason and leaves the statement
    // ready for the next row.
    void aRefusedRowLeavesTheStatementReady()
    {
        QSqlDatabase database = QSqlDatabase::database(Connection);
        ExecuteStatement(database, QStringLiteral("CREATE UNIQUE INDEX 唯一来源 ON 值表 (来源)"));
        PositionalStatement insert(database, Insert);
        // The second 甲 breaks the unique index; 乙 must then go in although the loop does nothing
        // to reset the statement.
        for (const QString& source : {QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("乙")}) {
            insert.bind(0, source);
            insert.bind(1, source.size());
            if (!insert.run())
                QVERIFY2(insert.lastError().contains(QStringLiteral("UNIQUE")), qPrintable(insert.lastError()));
        }
        // Had the duplicate been accepted or 乙 lost, this list would differ, so it also covers a
        // run that wrongly reports success.
        QCOMPARE(ExecuteStatement(
                     database, QStringLiteral("SELECT group_concat(来源) FROM (SELECT 来源 FROM 值表 ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("甲,乙"));
    }

    void aStatementTheEngineRefusesIsADbError()
    {
        // The constructor itself must throw, before anything is bound or run.
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            PositionalStatement(QSqlDatabase::database(Connection), QStringLiteral("INSERT INTO 无此表 VALUES (?)")));
    }
};

QTEST_MAIN(tst_PositionalStatement)
#include "tst_PositionalStatement.moc"
