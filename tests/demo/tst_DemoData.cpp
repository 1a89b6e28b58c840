/*
 * Fills fresh test databases with the demonstration data and checks by SQL that it is complete and
 * consistent: questions, students, staff passwords, papers and answers. Each test opens its own
 * TestFolder first, because CurrentDb() is shared and the data must go into that folder's
 * database. DemoData does the filling, and the column helper turns each query into a list of
 * strings, on which the checks work.
 */
#include "core/Passwords.h"
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "demo/DemoData.h"
#include "support/FixturePasswords.h"
#include "support/TestFolder.h"

#include <QSet>
#include <QTest>

namespace {

// The values of the first column of a statement's rows.
QStringList column(const QString& statement)
{
    QStringList values;
    // A statement without rows is at its end from the start and gives an empty list, which the "no
    // such row" checks rely on.
    auto rs = CurrentDb().OpenRecordset(statement);
    while (!rs->IsEOF()) {
        values.append(rs->Value(0).toString());
        rs->MoveNext();
    }
    return values;
}

}

class tst_DemoData : public QObject
{
    Q_OBJECT

private slots:
    void questionBankCoversEveryKindAndDifficulty()
    {
        TestFolder folder;
        // Passes the fixture's own iteration count for hashing the passwords; the last test checks
        // the count a real database gets.
        DemoData::Fill(CurrentDb(), QStringLiteral("demo pw"), FixturePasswords::Iterations);
        const QStringList categories = column(QStringLiteral("SELECT 类型名称 FROM 类型"));
        QCOMPARE(categories.size(), 2);
        for (const QString& kind : Schema::QuestionKinds()) {
            // Table names come from the fixed list of kinds.
            QCOMPARE(column(QStringLiteral("SELECT ID FROM %1").arg(kind)).size(), 30);
            const QStringList pairs = column(QStringLiteral("SELECT DISTINCT 类型 || '/' || 难易度 FROM %1").arg(kind));
            // Two categories with three levels of difficulty each make six pairs.
            QCOMPARE(pairs.size(), 6);
            QVERIFY(column(QStringLiteral("SELECT ID FROM %1 WHERE 题目 IS NULL OR 题目=''").arg(kind)).isEmpty());
        }
    }

    void studentsTeachersAndUsersCanSignIn()
    {
        TestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo pw"), FixturePasswords::Iterations);
        const QStringList numbers = column(QStringLiteral("SELECT 考号 FROM 学生 ORDER BY 学生编号"));
        QCOMPARE(numbers.size(), 20);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 20);
        // Compared in order, so the list in DemoData has to follow 学生编号.
        QCOMPARE(numbers, DemoData::StudentNumbers());
        for (const QString& number : numbers)
            QCOMPARE(number.size(), 12);
        // Both lists are sorted by the database, so equality means that each category has students
        // and no student has an unknown one.
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT 类型 FROM 学生 ORDER BY 类型")),
                 column(QStringLiteral("SELECT 类型名称 FROM 类型 ORDER BY 类型名称")));
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT 学校 FROM 学生")).size(), 2);
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT 班级 FROM 学生")).size(), 3);

        const QStringList passwords = column(QStringLiteral("SELECT 教师口令 FROM 教师"))
            + column(QStringLiteral("SELECT Password FROM tblUser"));
        // Makes sure that the loop below sees a password for each teacher and each user, and does
        // not pass on a short list.
        QCOMPARE(passwords.size(), DemoData::TeacherNames().size() + DemoData::SystemUsers().size());
        for (const QString& stored : passwords) {
            QVERIFY(Passwords::IsHashed(stored));
            QVERIFY(Passwords::Matches(stored, QStringLiteral("demo pw")));
        }
        // Every value is read as text, hence "1" and not a number.
        QCOMPARE(column(QStringLiteral("SELECT UserLevel FROM tblUser WHERE UserName='admin'")), QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT UserLevel FROM tblUser ORDER BY UserLevel")),
                 QStringList({"1", "2", "3"}));
    }

    void papersAndAnswersReferToTheBank()
    {
        TestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo pw"), FixturePasswords::Iterations);
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT 试卷名称 FROM 试卷 WHERE 类型='全部'")).size(), 2);
        QCOMPARE(column(QStringLiteral("SELECT DISTINCT 试卷名称 FROM 试卷 WHERE 类型<>'全部'")).size(), 2);
        for (const QString& kind : Schema::QuestionKinds()) {
            // arg() replaces both %1 at once: the kind is a value in 题目类型 and also the name of the
            // table that holds its questions.
            QVERIFY(column(QStringLiteral("SELECT 题目编号 FROM 试卷 WHERE 题目类型='%1' AND 题目编号 NOT IN"
                                          " (SELECT ID FROM %1)")
                               .arg(kind))
                        .isEmpty());
        }
        // Some answers are marked, some wait for a teacher; all come from students.
        QVERIFY(!column(QStringLiteral("SELECT 得分 FROM 试卷Log WHERE 得分<>''")).isEmpty());
        QVERIFY(!column(QStringLiteral("SELECT 学生ID FROM 试卷Log WHERE 得分 IS NULL OR 得分=''")).isEmpty());
        QVERIFY(
            column(QStringLiteral("SELECT 学生ID FROM 试卷Log WHERE 学生ID NOT IN (SELECT 考号 FROM 学生)")).isEmpty());
    }

    void newDatabaseHoldsOnlyTheAdministrator()
    {
        TestFolder folder;
        DemoData::CreateAdministrator(CurrentDb(), QStringLiteral("first"));
        QCOMPARE(column(QStringLiteral("SELECT UserName || '/' || UserLevel FROM tblUser")), QStringList{"admin/1"});
        const QString stored = column(QStringLiteral("SELECT Password FROM tblUser")).first();
        QVERIFY(Passwords::Matches(stored, QStringLiteral("first")));
        // A real database gets the program's iteration count.
        QCOMPARE(stored.section(QLatin1Char('$'), 1, 1), QString::number(Passwords::Iterations));
    }
};

QTEST_MAIN(tst_DemoData)
#include "tst_DemoData.moc"
