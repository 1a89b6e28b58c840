/*
 * Tests how a student's exam time is kept in the database: stored at the first opening, lengthened
 * by extra minutes, begun again by a restart, and left alone when a change is refused. Each test
 * makes its own TestFolder and adds the paper before it uses CurrentDb(), and the expected rows
 * count on starting with none. Elapsed time comes from moving the stored start back, not from
 * waiting. What OpenPaper returns shows the effect of a change, while timeChanges() reads back the
 * record made of it.
 */
#include "core/AppError.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "exam/ExamFixture.h"
#include "support/TestFolder.h"

#include <QTest>

using ExamFixture::FirstStudent;
using ExamFixture::Paper;
using ExamFixture::SecondStudent;

namespace {

// Every time change: 试卷名称, 学生ID ("NULL" for every student), 调整, 分钟, 操作人, 原因, and whether 时间 is set.
QList<QStringList> timeChanges()
{
    // Ordering by rowid lists the changes as they were inserted, so the expected lists can follow
    // the order of the calls.
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 试卷名称, 学生ID, 调整, 分钟, 操作人, 原因, 时间 FROM 时间调整 ORDER BY rowid"));
    QList<QStringList> rows;
    while (!rs->IsEOF()) {
        QStringList row;
        // A null becomes the word NULL, because toString() alone would make it look the same as an
        // empty text.
        for (int column = 0; column < 6; ++column)
            row << (rs->Value(column).isNull() ? QStringLiteral("NULL") : rs->Value(column).toString());
        // The moment differs from run to run, so a text of 23 characters, the length of
        // "2025-06-16 09:05:07.250", is replaced by a fixed word. Any other text is kept as it is
        // and shows up in the failed comparison.
        row << (rs->Value(6).toString().size() == 23 ? QStringLiteral("time") : rs->Value(6).toString());
        rows << row;
        rs->MoveNext();
    }
    return rows;
}

}

class tst_ExamClock : public QObject
{
    Q_OBJECT

private slots:
    // The first opening stores the moment; a later one keeps it and finds
    // the time gone by the database's clock.
    void openingAgainKeepsTheStart()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const ExamClock::Opening first = ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        QCOMPARE(first.totalSeconds, ExamClock::FixedSeconds);
        QCOMPARE(first.secondsLeft(), 60);
        ExamFixture::MoveStartBack(folder, FirstStudent, 25);
        const ExamClock::Opening second = ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        // 25 of the 60 seconds are gone, so 35 are left; a second opening that stored a new start
        // would give 60 again.
        QCOMPARE(second.secondsLeft(), 35);
        // This count has to come before the second student opens the paper, which stores a start
        // for that student too.
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM 考试开始"))->RecordCount(), 1);
        // Another student's time is a time of its own.
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, SecondStudent).secondsLeft(), 60);
    }

    // A length set for the paper replaces the fixed one, and the total is worked out at each
    // opening: the same student gets 45 * 60 = 2700 seconds first and 60 after the length is
    // removed, although the start was already stored.
    void thePapersLength()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 45);
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), Paper), std::optional<int>(45));
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent).totalSeconds, 45 * 60);
        // Taken away, the paper runs for the fixed minute again.
        ExamLength::SetExamMinutes(CurrentDb(), Paper, std::nullopt);
        // A paper without a length reports nullopt here, not one minute; the fixed minute appears
        // only in what OpenPaper returns.
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), Paper), std::nullopt);
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent).totalSeconds, 60);
    }

    void extraMinutesAreRecorded()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, FirstStudent, 10, QStringLiteral("王老师"),
                                     QStringLiteral("电脑死机"));
        ExamClock::GrantExtraMinutes(CurrentDb(), Paper, std::nullopt, 5, QStringLiteral("王老师"),
                                     QStringLiteral("开考晚了"));
        // Minutes for one student and minutes for everyone add up: 60 + (10 + 5) * 60 = 960
        // seconds here, but 60 + 5 * 60 = 360 for the second student. Both grants were made before
        // either student opened the paper.
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent).totalSeconds, 60 + 15 * 60);
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, SecondStudent).totalSeconds, 60 + 5 * 60);
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{{Paper, FirstStudent, QStringLiteral("加时"), QStringLiteral("10"),
                                      QStringLiteral("王老师"), QStringLiteral("电脑死机"), QStringLiteral("time")},
                                     {Paper, QStringLiteral("NULL"), QStringLiteral("加时"), QStringLiteral("5"),
                                      QStringLiteral("王老师"), QStringLiteral("开考晚了"), QStringLiteral("time")}}));
    }

    void aRestartStartsTheTimeAgain()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        ExamFixture::MoveStartBack(folder, FirstStudent, 50);
        ExamClock::AllowRestart(CurrentDb(), Paper, FirstStudent, QStringLiteral("李老师"), QStringLiteral("换电脑"));
        // With 50 seconds gone only 10 would be left, so a full 60 shows that the old start no
        // longer counts.
        QCOMPARE(ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent).secondsLeft(), 60);
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{{Paper, FirstStudent, QStringLiteral("重新开始"), QStringLiteral("NULL"),
                                      QStringLiteral("李老师"), QStringLiteral("换电脑"), QStringLiteral("time")}}));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("student");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("message");
        // 0 and 601 lie just outside the accepted range of 1 to 600 at either end.
        QTest::newRow("no minutes") << "extra" << FirstStudent << 0 << "停电"
                                    << "加时须是1到600分钟。";
        QTest::newRow("too many") << "extra" << FirstStudent << 601 << "停电"
                                  << "加时须是1到600分钟。";
        QTest::newRow("no reason") << "extra" << FirstStudent << 5 << " "
                                   << "请写明调整时间的原因。";
        QTest::newRow("unknown student") << "extra"
                                         << "20249999" << 5 << "停电"
                                         << "没有考号为“20249999”的学生。";
        // The 0 is a filler, since a restart takes no minutes. The refusal comes from refusals()
        // not opening the paper for the student.
        QTest::newRow("restart before any start") << "restart" << FirstStudent << 0 << "停电"
                                                  << "考号为“202401010001”的学生还没有开始试卷“期末考试”。";
    }

    // A refused change records nothing.
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, student);
        QFETCH(int, minutes);
        QFETCH(QString, why);
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        try {
            if (change == QLatin1String("extra"))
                ExamClock::GrantExtraMinutes(CurrentDb(), Paper, student, minutes, QStringLiteral("王老师"), why);
            else
                ExamClock::AllowRestart(CurrentDb(), Paper, student, QStringLiteral("王老师"), why);
            // QFAIL leaves the test function, so a change that goes through ends the test here and
            // the checks below are not reached.
            QFAIL("the change was not refused");
        } catch (const AppError& error) {
            QTEST(error.description(), "message");
        }
        QCOMPARE(timeChanges(), QList<QStringList>{});
    }
};

QTEST_MAIN(tst_ExamClock)
#include "tst_ExamClock.moc"
