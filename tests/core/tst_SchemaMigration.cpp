/*
 * Checks that opening a version 1 database folds several answer rows for one question into one,
 * and that the current schema refuses a second row. Each test works on the database of its
 * TestFolder, reached through CurrentDb(). The order matters in the upgrade test: makeVersion1
 * undoes the schema first, the rows go in next, and after ResetCurrentDb the next CurrentDb() call
 * opens the database again and upgrades it.
 */
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "support/TestFolder.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// Turns the test's database back into one of version 1, where a question
// could hold several answer rows of one student.
void makeVersion1()
{
    // This index has to go before duplicate rows are added, as it refuses them. Its replacement is
    // not unique, and the lowered user_version makes the next opening run the upgrade.
    CurrentDb().ExeSql(QStringLiteral("DROP INDEX 试卷Log_答案"));
    CurrentDb().ExeSql(QStringLiteral("CREATE INDEX 试卷Log_名称 ON 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号)"));
    CurrentDb().ExeSql(QStringLiteral("PRAGMA user_version = 1"));
}

void addAnswer(const QString& student, int id, const QString& answer, const QVariant& mark)
{
    CurrentDb().ExeSql(
        QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                       " VALUES ('期中', ?, '选择题', ?, 5, '全部', ?, ?)"),
        {student, id, answer, mark});
}

// Answer and mark ("NULL" for none) of every row of the student's question 1.
Rows answersOf(const QString& student)
{
    QSqlQuery query(CurrentDb().database());
    query.prepare(QStringLiteral("SELECT 答案, 得分 FROM 试卷Log WHERE 学生ID=? AND 题目编号=1 ORDER BY rowid"));
    query.addBindValue(student);
    query.exec();
    Rows rows;
    // An empty mark stays an empty string here, so it can be told from NULL.
    while (query.next())
        rows.append(
            {query.value(0).toString(), query.value(1).isNull() ? QStringLiteral("NULL") : query.value(1).toString()});
    return rows;
}

}

class tst_SchemaMigration : public QObject
{
    Q_OBJECT

private slots:
    // Rows of one question of one student in a version 1 database, each
    // "answer:mark" (no mark: "answer"; an empty mark: "answer:"), and the
    // row that version 2 keeps.
    void duplicateAnswersAreFoldedKeepingAMark_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("one row stays") << QStringList{"A:5"} << QStringList{"A", "5"};
        QTest::newRow("unmarked: the latest answer") << QStringList{"A", "B", "C"} << QStringList{"C", "NULL"};
        QTest::newRow("the marked row") << QStringList{"A", "B:3"} << QStringList{"B", "3"};
        // A mark outranks a later answer, and the earliest mark wins: A:2 is kept over both B and
        // C:4.
        QTest::newRow("the first marked row") << QStringList{"A:2", "B", "C:4"} << QStringList{"A", "2"};
        QTest::newRow("an empty mark is no mark") << QStringList{"A:", "B"} << QStringList{"B", "NULL"};
    }

    void duplicateAnswersAreFoldedKeepingAMark()
    {
        QFETCH(QStringList, rows);
        TestFolder folder;
        makeVersion1();
        for (const QString& text : rows) {
            // "A" gives one part and a NULL mark, "A:" two parts and an empty mark, "A:5" the mark
            // 5.
            const QStringList parts = text.split(QLatin1Char(':'));
            addAnswer(QStringLiteral("202401010001"), 1, parts.at(0),
                      parts.size() > 1 ? QVariant(parts.at(1)) : QVariant());
        }
        // Other questions and students are left alone.
        addAnswer(QStringLiteral("202401010001"), 2, QStringLiteral("X"), QStringLiteral("1"));
        addAnswer(QStringLiteral("202401010002"), 1, QStringLiteral("Y"), QVariant());

        ResetCurrentDb();
        QSqlQuery version(CurrentDb().database());
        version.exec(QStringLiteral("PRAGMA user_version"));
        QVERIFY(version.next());
        QCOMPARE(version.value(0).toInt(), Schema::CurrentVersion);

        QFETCH(QStringList, kept);
        QCOMPARE(answersOf(QStringLiteral("202401010001")), Rows{kept});
        QCOMPARE(answersOf(QStringLiteral("202401010002")), (Rows{{"Y", "NULL"}}));
        QSqlQuery count(CurrentDb().database());
        count.exec(QStringLiteral("SELECT count(*) FROM 试卷Log"));
        QVERIFY(count.next());
        // One folded row, plus question 2 and the other student: with A, B and C the table goes
        // from 5 rows to 3.
        QCOMPARE(count.value(0).toInt(), 3);
    }

    void aSecondRowForAQuestionIsRefused()
    {
        TestFolder folder;
        addAnswer(QStringLiteral("202401010001"), 1, QStringLiteral("A"), QVariant());
        // The answer differs, yet the row is refused: the answer is no part of what must be
        // unique.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 addAnswer(QStringLiteral("202401010001"), 1, QStringLiteral("B"), QVariant()));
        addAnswer(QStringLiteral("202401010001"), 2, QStringLiteral("B"), QVariant());
    }
};

QTEST_GUILESS_MAIN(tst_SchemaMigration)
#include "tst_SchemaMigration.moc"
