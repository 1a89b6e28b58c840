#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"
#include "core/clsCurrentDb.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

const QString Insert = QStringLiteral("INSERT INTO 缓存表 (编号, 名称) VALUES (?, ?)");
const QString NameOf = QStringLiteral("SELECT 名称 FROM 缓存表 WHERE 编号=?");

QSqlDatabase database()
{
    return CurrentDb().database();
}

// A table of its own: 编号 and a required 名称.
void createTable(TestFolder& folder)
{
    folder.createTable(QStringLiteral("缓存表"), QStringLiteral("编号 integer, 名称 text NOT NULL"));
}

qint64 rowCount()
{
    return ExecuteStatement(database(), QStringLiteral("SELECT count(*) FROM 缓存表")).toLongLong();
}

}

class tst_StatementCache : public QObject
{
    Q_OBJECT

private slots:
    // Each run of a kept statement binds its own values: the rows written
    // and read are those of each run, and the text is kept once.
    void aKeptStatementRunsWithTheValuesOfEachRun()
    {
        TestFolder folder;
        createTable(folder);
        const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QString(), QStringLiteral("丁")};
        for (int number = 0; number < names.size(); ++number)
            if (!names.at(number).isNull())
                ExecuteCached(database(), Insert, {number, names.at(number)});
        for (int number = 0; number < names.size(); ++number)
            QCOMPARE(ExecuteCached(database(), NameOf, {number}).toString(), names.at(number));
        QCOMPARE(rowCount(), 3);
        QCOMPARE(StatementCache::count(database().connectionName()), 2);
    }

    // Two uses of one text at the same moment each read their own rows.
    void twoUsesOfOneStatementAtOnceKeepTheirOwnRows()
    {
        TestFolder folder;
        if (folder.server())
            QSKIP("the server's connection runs one statement at a time");
        createTable(folder);
        for (int number = 1; number <= 3; ++number)
            ExecuteCached(database(), Insert, {number, QStringLiteral("名%1").arg(number)});
        const QString atLeast = QStringLiteral("SELECT 编号 FROM 缓存表 WHERE 编号>=? ORDER BY 编号");
        CachedStatement outer(database(), atLeast);
        QSqlQuery& rows = outer.run({2});
        QStringList read;
        while (rows.next()) {
            CachedStatement inner(database(), atLeast);
            QSqlQuery& innerRows = inner.run({1});
            QVERIFY(innerRows.next());
            read.append(rows.value(0).toString() + QLatin1Char('/') + innerRows.value(0).toString());
        }
        QCOMPARE(read, (QStringList{QStringLiteral("2/1"), QStringLiteral("3/1")}));
    }

    // A statement the database refuses is not kept: the next run of the
    // same text with good values writes its row.
    void aRefusedRunDoesNotSpoilTheNext()
    {
        TestFolder folder;
        createTable(folder);
        folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("缓存表"), QStringLiteral("不收"),
                            QStringLiteral("NEW.名称 = '坏'"));
        ExecuteCached(database(), Insert, {1, QStringLiteral("好")});
        QVERIFY_THROWS_EXCEPTION(DbError, ExecuteCached(database(), Insert, {2, QStringLiteral("坏")}));
        QVERIFY_THROWS_EXCEPTION(DbError, ExecuteCached(database(), Insert, {3, QVariant()}));
        ExecuteCached(database(), Insert, {4, QStringLiteral("又好")});
        QCOMPARE(ExecuteCached(database(), NameOf, {4}).toString(), QStringLiteral("又好"));
        QCOMPARE(rowCount(), 2);
    }

    // A connection closed and opened again runs the statements it kept
    // before on fresh ones: on the file closed by hand, on the server ended
    // by the server and opened again by the next use.
    void aReopenedConnectionGetsFreshStatements()
    {
        TestFolder folder;
        createTable(folder);
        ExecuteCached(database(), Insert, {1, QStringLiteral("前")});
        QCOMPARE(ExecuteCached(database(), NameOf, {1}).toString(), QStringLiteral("前"));
        if (folder.server()) {
            const QString pid = ExecuteStatement(database(), QStringLiteral("SELECT pg_backend_pid()")).toString();
            folder.server()->superuserExec({QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)});
        } else {
            QSqlDatabase connection = database();
            connection.close();
            QVERIFY(connection.open());
        }
        ExecuteCached(database(), Insert, {2, QStringLiteral("后")});
        QCOMPARE(ExecuteCached(database(), NameOf, {2}).toString(), QStringLiteral("后"));
        QCOMPARE(ExecuteCached(database(), NameOf, {1}).toString(), QStringLiteral("前"));
    }

    // A kept query read only in part holds no lock once its use has ended:
    // another copy writes at once.
    void aKeptStatementHoldsNoLockAfterItsUse()
    {
        TestFolder folder;
        if (folder.server())
            QSKIP("a read on the server takes no lock that stops a writer");
        createTable(folder);
        for (int number = 1; number <= 3; ++number)
            ExecuteCached(database(), Insert, {number, QStringLiteral("名")});
        {
            CachedStatement read(database(), QStringLiteral("SELECT 编号 FROM 缓存表 ORDER BY 编号"));
            QVERIFY(read.run().next());
        }
        const QString other = QStringLiteral("tst_StatementCache_other");
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            copy.setDatabaseName(CurrentDb().path());
            copy.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(copy.open());
            ExecuteStatement(copy, QStringLiteral("DELETE FROM 缓存表 WHERE 编号=?"), {2});
            copy.close();
        }
        QSqlDatabase::removeDatabase(other);
        QCOMPARE(rowCount(), 2);
    }

    // The cache keeps the statements used last, up to its bound; one that
    // was dropped is prepared again when it is used.
    void theCacheKeepsTheStatementsUsedLast()
    {
        TestFolder folder;
        createTable(folder);
        ExecuteCached(database(), Insert, {7, QStringLiteral("七")});
        for (int extra = 0; extra < StatementCache::Capacity + 6; ++extra)
            ExecuteCached(database(), QStringLiteral("SELECT count(*) + %1 FROM 缓存表").arg(extra));
        QCOMPARE(StatementCache::count(database().connectionName()), StatementCache::Capacity);
        QCOMPARE(ExecuteCached(database(), NameOf, {7}).toString(), QStringLiteral("七"));
        QCOMPARE(StatementCache::count(database().connectionName()), StatementCache::Capacity);
    }

    // A worker thread's own connection keeps its statements on its thread:
    // the same text on the program's connection is a query of its own.
    void aThreadsConnectionKeepsItsOwnStatements()
    {
        TestFolder folder;
        if (folder.server())
            QSKIP("the worker's connection is a second file connection");
        createTable(folder);
        ExecuteCached(database(), Insert, {1, QStringLiteral("主")});
        const QString path = CurrentDb().path();
        QString readByWorker;
        int keptByWorker = -1;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            const QString name = QStringLiteral("tst_StatementCache_worker");
            {
                QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                own.setDatabaseName(path);
                if (own.open()) {
                    ExecuteCached(own, Insert, {2, QStringLiteral("工")});
                    readByWorker = ExecuteCached(own, NameOf, {1}).toString();
                    keptByWorker = StatementCache::count(name);
                    StatementCache::Forget(name);
                    own.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        }));
        worker->start();
        QVERIFY(worker->wait(60000));
        QCOMPARE(readByWorker, QStringLiteral("主"));
        QCOMPARE(keptByWorker, 2);
        QCOMPARE(ExecuteCached(database(), NameOf, {2}).toString(), QStringLiteral("工"));
        QCOMPARE(StatementCache::count(database().connectionName()), 2);
    }

    // A connection that is closed for good takes its statements with it.
    void aClosedConnectionKeepsNothing()
    {
        TestFolder folder;
        createTable(folder);
        ExecuteCached(database(), NameOf, {1});
        const QString name = database().connectionName();
        QCOMPARE(StatementCache::count(name), 1);
        ResetCurrentDb();
        QCOMPARE(StatementCache::count(name), 0);
    }
};

QTEST_MAIN(tst_StatementCache)
#include "tst_StatementCache.moc"
