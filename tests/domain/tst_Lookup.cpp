// The look-ups every part of the program shares: a single value, the number
// of rows of a table and the names the combo boxes offer.

#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/Lookup.h"
#include "support/TestFolder.h"

#include <QTest>

class tst_Lookup : public QObject
{
    Q_OBJECT

private slots:
    void lookupValue()
    {
        TestFolder folder;
        folder.exec("insert into 学生 (考号, 名称, 类型) values ('100120060001', '张三', '物理')");
        folder.exec("insert into 学生 (考号, 名称, 类型) values ('100120060002', '李四', null)");
        folder.exec("insert into 学生 (考号, 名称, 类型) values ('100120060003', '李四', '化学')");
        QCOMPARE(LookupValue("类型", "学生", "考号=?", {"100120060001"}), QStringLiteral("物理"));
        QCOMPARE(LookupValue("类型", "学生", "考号=?", {"999"}), QString());
        QCOMPARE(LookupValue("类型", "学生", "考号=?", {"100120060002"}), QString());
        QCOMPARE(LookupValue("考号", "学生", "名称=? and 学生编号>?", {"李四", 0}), QStringLiteral("100120060002"));
        // A value is only ever a value: quotes in it change nothing.
        QCOMPARE(LookupValue("类型", "学生", "考号=?", {"' or '1'='1"}), QString());
    }

    // A name that names no column or table is a failure, never its own text.
    void wrongNamesFail_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("table");
        QTest::newRow("misspelt column") << "类形"
                                         << "学生";
        QTest::newRow("misspelt table") << "类型"
                                        << "学声";
        QTest::newRow("name with a quote") << "类\"型"
                                           << "学生";
        QTest::newRow("name with a backquote") << "类`型"
                                               << "学生";
    }
    void wrongNamesFail()
    {
        QFETCH(QString, column);
        QFETCH(QString, table);
        TestFolder folder;
        folder.exec("insert into 学生 (考号, 名称, 类型) values ('100120060001', '张三', '物理')");
        QVERIFY_THROWS_EXCEPTION(DbError, LookupValue(column, table, "考号=?", {"100120060001"}));
    }

    // Names that need quotes (a space, a keyword, a backquote) are read as
    // the names they are.
    void namesNeedingQuotesAreRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("space") << "旧 表"
                               << "名 称";
        QTest::newRow("keyword") << "select"
                                 << "from";
        QTest::newRow("backquote") << "a`b"
                                   << "c``d";
    }
    void namesNeedingQuotesAreRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestFolder folder;
        const auto quoted = [](const QString& name) { return QuoteIdentifier(CurrentDb().database(), name); };
        folder.createTable(table, QStringLiteral("%1 text, k integer").arg(quoted(column)));
        folder.exec(QStringLiteral("insert into %1 values ('甲', 1), ('乙', 2)").arg(quoted(table)));
        QCOMPARE(LookupValue(column, table, "k=?", {2}), QStringLiteral("乙"));
        QCOMPARE(TableRecordCount(table), qint16(2));
    }

    void tableRecordCount()
    {
        TestFolder folder;
        QCOMPARE(TableRecordCount("班级"), qint16(0));
        folder.exec("insert into 班级 (名称) values ('一班')");
        folder.exec("insert into 班级 (名称) values ('二班')");
        QCOMPARE(TableRecordCount("班级"), qint16(2));
        for (const char* wrong : {"班机", "班\"级", "班`级", "班]级"})
            QVERIFY_THROWS_EXCEPTION(DbError, TableRecordCount(QString::fromUtf8(wrong)));
    }

    // Empty values are left out, the rest come in the table's order.
    void theComboListsHoldTheNamesOfTheirTables()
    {
        TestFolder folder;
        folder.exec("insert into 班级 (名称) values ('二班'), (null), ('一班')");
        folder.exec("insert into 学校 (名称) values ('实验中学')");
        folder.exec("insert into 类型 (类型名称) values ('物理'), ('化学'), (null)");
        QCOMPARE(ClassNames(), QStringList({"二班", "一班"}));
        QCOMPARE(SchoolNames(), QStringList{"实验中学"});
        QCOMPARE(CategoryNames(), QStringList({"物理", "化学"}));
    }
};

QTEST_GUILESS_MAIN(tst_Lookup)
#include "tst_Lookup.moc"
