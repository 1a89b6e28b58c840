// The one description of the five question kinds against the database the
// program makes, and the orders the windows and the writer list them in.

#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/QuestionKind.h"
#include "support/TestFolder.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Checks the description of each question kind against the tables of a freshly made database, and
// pins the listing orders as literal lists. Each _data slot supplies rows to the slot of the same
// name without that ending, which Qt Test runs once per row. The tests that look at real tables
// create a TestFolder first, because tableColumns and the editor query then read through
// CurrentDb. QuestionKind::Order is declared as a metatype so that an order can travel as a column
// of test data.
Q_DECLARE_METATYPE(QuestionKind::Order)

namespace {

// The columns of a table as the database has them, key first, in lower
// case: names match without letter case on both engines, and the server
// keeps them folded. The server's hidden rowid is left out.
QStringList tableColumns(const QString& table)
{
    QSqlDatabase database = CurrentDb().database();
    QSqlQuery query(database);
    // The condition is never true, so no row is fetched, yet the result still describes its
    // columns. That makes the list available for an empty table too.
    ExecuteStatement(query, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QuoteIdentifier(database, table)));
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) {
        if (!SqlDialect::of(database).hidesColumn(record.fieldName(i)))
            columns << record.fieldName(i).toLower();
    }
    return columns;
}

}

class tst_QuestionKind : public QObject
{
    Q_OBJECT

private slots:
    void theBankOrderIsTheSchemasQuestionTables()
    {
        QCOMPARE(QuestionKind::Tables(QuestionKind::Order::Bank), Schema::QuestionKinds());
    }

    void eachKindDescribesItsTable_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString& table : Schema::QuestionKinds())
            QTest::newRow(qPrintable(table)) << table;
    }

    void eachKindDescribesItsTable()
    {
        QFETCH(QString, table);
        TestFolder folder;
        const QuestionKind* kind = QuestionKind::Find(table);
        // Stops the test here when the table is unknown, before the pointer is used below.
        QVERIFY(kind);
        QCOMPARE(kind->table, table);
        QCOMPARE(kind->caption, table);
        // The kind's own list leaves out the key, so it is put in front. The comparison below is
        // by position: a column in the wrong place fails as well as a missing one.
        QStringList described{QStringLiteral("id")};
        for (const QString& column : kind->columns)
            described << column.toLower();
        QCOMPARE(described, tableColumns(table));
    }

    // The editor reads the key and every column of the kind, each once.
    void theEditorQueryReadsEveryColumn_data() { eachKindDescribesItsTable_data(); }

    void theEditorQueryReadsEveryColumn()
    {
        QFETCH(QString, table);
        TestFolder folder;
        // The editor query needs a row to return. Only 题目 is given, so the table has to accept a
        // question whose other columns are left out.
        folder.exec(QStringLiteral("INSERT INTO %1 (题目) VALUES (?)").arg(table), {QStringLiteral("一道题")});
        QSqlQuery query(CurrentDb().database());
        ExecuteStatement(query, QuestionKind::Find(table)->editorQuery);
        QVERIFY(query.next());
        QStringList read;
        for (int column = 0; column < query.record().count(); ++column) {
            const QString name = query.record().fieldName(column);
            if (!SqlDialect::of(CurrentDb().database()).hidesColumn(name))
                read << name.toLower();
        }
        // The editor query may list its columns in an order of its own, so both sides are sorted.
        // A column read twice stays twice in the list and fails the comparison.
        read.sort();
        QStringList expected = tableColumns(table);
        expected.sort();
        QCOMPARE(read, expected);
        QCOMPARE(query.value(QStringLiteral("题目")).toString(), QStringLiteral("一道题"));
    }

    void eachOrderListsTheFiveKinds_data()
    {
        QTest::addColumn<QuestionKind::Order>("order");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("bank") << QuestionKind::Order::Bank
                              << QStringList{"选择题", "填空题", "简答题", "设计题", "计算题"};
        QTest::newRow("random paper window")
            << QuestionKind::Order::RandomPaperWindow << QStringList{"选择题", "填空题", "设计题", "简答题", "计算题"};
        QTest::newRow("random paper rows")
            << QuestionKind::Order::RandomPaperRows << QStringList{"选择题", "计算题", "简答题", "设计题", "填空题"};
        QTest::newRow("hand-pick buttons")
            << QuestionKind::Order::HandPickButtons << QStringList{"计算题", "简答题", "设计题", "填空题", "选择题"};
        QTest::newRow("menu") << QuestionKind::Order::Menu
                              << QStringList{"选择题", "填空题", "计算题", "简答题", "设计题"};
    }

    void eachOrderListsTheFiveKinds()
    {
        QFETCH(QuestionKind::Order, order);
        QFETCH(QStringList, tables);
        QCOMPARE(QuestionKind::Tables(order), tables);
        QStringList fromKinds;
        for (const QuestionKind* kind : QuestionKind::InOrder(order))
            fromKinds << kind->table;
        // Both ways of asking for an order, by table names and by kinds, must give the same
        // literal list.
        QCOMPARE(fromKinds, tables);
    }

    void otherNamesAreNoKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("category table") << "类型";
        // Find must not trim: one extra space makes it a different name.
        QTest::newRow("trailing space") << "选择题 ";
        QTest::newRow("empty") << "";
    }

    void otherNamesAreNoKind()
    {
        QFETCH(QString, name);
        QCOMPARE(QuestionKind::Find(name), nullptr);
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_QuestionKind)
#include "tst_QuestionKind.moc"
