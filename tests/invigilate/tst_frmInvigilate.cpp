// 考场监控: the console's table against what the database holds, its
// refresh, and its actions, recorded and honoured by an open examination
// window.

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "exam/ExamFixture.h"
#include "exam/frmExamLog.h"
#include "invigilate/frmInvigilate.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

using ExamFixture::FirstStudent;
using ExamFixture::Paper;
using ExamFixture::SecondStudent;

namespace {

// Signed in by init, and therefore expected as 操作人 in each recorded time change.
const QString Teacher = QStringLiteral("王芳");
// The fixed moment at which the scripted clock stands when a test begins.
const QDateTime OpenedAt(QDate(2025, 6, 16), QTime(9, 0));

// The console's table as shown, row by row.
QList<QStringList> shownRoom(const frmInvigilate& console)
{
    const QAbstractItemModel* model = console.findChild<QTableView*>(QStringLiteral("grdRoom"))->model();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

// Finds the row by exam number, so callers do not depend on the row order, and reads the table
// afresh at each call. A missing student gives a text that no test expects, so the comparison
// fails readably.
QString cell(const frmInvigilate& console, const QString& student, int column)
{
    for (const QStringList& row : shownRoom(console)) {
        if (row.at(frmInvigilate::ExamNumber) == student)
            return row.at(column);
    }
    return QStringLiteral("(not shown)");
}

void selectStudent(frmInvigilate& console, const QString& student)
{
    auto* table = console.findChild<QTableView*>(QStringLiteral("grdRoom"));
    const QList<QStringList> rows = shownRoom(console);
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).at(frmInvigilate::ExamNumber) == student) {
            // A real click at the middle of the cell, so the selection is made the way an
            // invigilator makes it. The rectangle is in the viewport's coordinates, which is why
            // the viewport receives the click.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 1)).center());
            return;
        }
    }
    // QFAIL leaves only this helper: the test is marked as failed, but its next lines still run.
    QFAIL("the student is not in the console");
}

// Every time change as 学生ID, 调整, 分钟, 操作人, 原因.
QList<QStringList> timeChanges()
{
    // Ordered by rowid, so the changes come in the order they were recorded.
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 学生ID, 调整, 分钟, 操作人, 原因 FROM 时间调整 ORDER BY rowid"));
    QList<QStringList> rows;
    while (!rs->IsEOF()) {
        QStringList row;
        // NULL gets a text of its own to tell it from an empty value: a change for everyone has no
        // 学生ID, and an ending or a restart has no 分钟.
        for (int column = 0; column < 5; ++column)
            row << (rs->Value(column).isNull() ? QStringLiteral("NULL") : rs->Value(column).toString());
        rows << row;
        rs->MoveNext();
    }
    return rows;
}

// The student's examination window, open in this process as on the
// student's PC.
std::unique_ptr<frmExamLog> openExamWindow(const QString& student)
{
    // Opening the window also starts the student's exam, so the student appears at the console's
    // next read. The caller must keep the pointer, since the window closes with it.
    auto window = std::make_unique<frmExamLog>(Paper, student);
    window->show();
    return window;
}

}

class tst_frmInvigilate : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. The folder comes first because the later steps write to its database,
    // and the paper comes before the updates, which would change nothing if the students were not
    // there yet.
    void init()
    {
        m_folder = std::make_unique<WindowTestFolder>();
        ExamFixture::AddPaper(*m_folder);
        m_folder->exec(QStringLiteral("UPDATE 学生 SET 名称='张三', 班级='一班' WHERE 考号=?"), {FirstStudent});
        m_folder->exec(QStringLiteral("UPDATE 学生 SET 名称='李四', 班级='二班' WHERE 考号=?"), {SecondStudent});
        // The base of the times expected below: 5 minutes after the start leave 15:00, and 10
        // extra minutes at the start make 30:00.
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 20);
        m_folder->services().setNow(OpenedAt);
        SignIn().CurrentLevel = QStringLiteral("-2");
        SignIn().CurrentIdentity = Teacher;
    }
    // Runs after a failed test as well, so no rows reach the next one. The tests' windows are
    // local and are gone before the folder is.
    void cleanup() { m_folder.reset(); }

    // The figures of each student as the database holds them.
    void theTableShowsTheRoom()
    {
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        ExamClock::OpenPaper(CurrentDb(), Paper, SecondStudent);
        // The starts are moved instead of waiting: 5 of 20 minutes used leave 15:00, while 21
        // minutes are one too many, which must show as 00:00 and not as a negative time.
        ExamFixture::MoveStartBack(*m_folder, FirstStudent, 5 * 60);
        ExamFixture::MoveStartBack(*m_folder, SecondStudent, 21 * 60);
        ExamFixture::AddAnswer(*m_folder, FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        // The heartbeat carries the PC, the milliseconds without activity and the newly counted
        // leaves.
        ExamRoom::WriteHeartbeat(CurrentDb(), Paper, FirstStudent, {QStringLiteral("机房-01"), 0, 3});
        ExamRoom::WriteHeartbeat(CurrentDb(), Paper, SecondStudent, {QStringLiteral("机房-02"), 0, 0});

        frmInvigilate console(Paper);
        console.show();
        QCOMPARE(console.windowTitle(), QStringLiteral("考场监控-") + Paper);
        const QList<QStringList> rows = shownRoom(console);
        QCOMPARE(rows.size(), 2);
        // The test does not know the exact moments the database stored, so the expected times are
        // read back from it. Both lists must have the students in the same order.
        const QList<ExamRoom::RoomStudent> stored = ExamRoom::Students(CurrentDb(), Paper);
        const QStringList first = rows.at(0);
        QCOMPARE(
            first.mid(0, 4),
            (QStringList{FirstStudent, QStringLiteral("张三"), QStringLiteral("一班"), QStringLiteral("机房-01")}));
        QCOMPARE(first.at(frmInvigilate::Started), stored.at(0).started.toLocalTime().toString(u"HH:mm:ss"));
        // A second may pass between moving the start and reading the room, so both values are
        // right.
        QVERIFY2(first.at(frmInvigilate::TimeLeft) == QStringLiteral("15:00")
                     || first.at(frmInvigilate::TimeLeft) == QStringLiteral("14:59"),
                 qPrintable(first.at(frmInvigilate::TimeLeft)));
        // One answer was added above, and the fixture's paper has seven questions.
        QCOMPARE(first.at(frmInvigilate::Answered), QStringLiteral("1/7"));
        QCOMPARE(first.at(frmInvigilate::LastActivity), stored.at(0).lastActivity.toLocalTime().toString(u"HH:mm:ss"));
        QCOMPARE(first.at(frmInvigilate::Leaves), QStringLiteral("3"));
        QCOMPARE(first.at(frmInvigilate::Mark), QStringLiteral("答题中"));
        QCOMPARE(rows.at(1).at(frmInvigilate::TimeLeft), QStringLiteral("00:00"));
        QCOMPARE(rows.at(1).at(frmInvigilate::Mark), QStringLiteral("时间到"));

        // Two minutes without a heartbeat's activity mark the student.
        ExamRoom::WriteHeartbeat(CurrentDb(), Paper, FirstStudent,
                                 {QStringLiteral("机房-01"), (ExamRoom::IdleSeconds + 5) * 1000, 0});
        // The heartbeat above reports five seconds more than the idle limit. The table still shows
        // the earlier read until it is refreshed.
        press(&console, "cmdRefresh");
        QCOMPARE(cell(console, FirstStudent, frmInvigilate::Mark), QStringLiteral("两分钟无操作"));
        // Each student is counted under one state only, so the four figures add up to the total: 0
        // + 1 + 1 + 0 = 2.
        QCOMPARE(console.findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("共 2 名学生:答题中 0,两分钟无操作 1,时间到 1,已结束 0。"));
    }

    // The console reads the room again every three seconds: a student who
    // opens the paper appears without a press.
    void theTimerRefreshes()
    {
        frmInvigilate console(Paper);
        console.show();
        QVERIFY(shownRoom(console).isEmpty());
        auto exam = openExamWindow(FirstStudent);
        // The start is stored by now, but the table changes only when the console reads again.
        // This proves that the tick below brings the student in.
        QVERIFY(shownRoom(console).isEmpty());
        m_folder->services().tickTimers(1);
        QCOMPARE(shownRoom(console).size(), 1);
        // The examination window, not the test, wrote this name, so it is that of the machine
        // running the test.
        QCOMPARE(cell(console, FirstStudent, frmInvigilate::Computer), QSysInfo::machineHostName());
    }

    // The real timers: the console's refresh and the examination window's
    // heartbeat run on Qt's event loop, and extra minutes granted from the
    // console reach the open window within a few seconds.
    void theRealTimersCarryTheRoom()
    {
        // Replaces the hand-driven timers; the next line takes back the fixed moment set by init.
        m_folder->services().useEventLoopTimers();
        m_folder->services().setNow(QDateTime());
        frmInvigilate console(Paper);
        console.show();
        auto exam = std::make_unique<frmExamLog>(Paper, FirstStudent);
        exam->show();
        // Keeps the event loop running until the console's own timer has read the room. The row
        // must be there before it can be selected.
        QTRY_COMPARE_WITH_TIMEOUT(shownRoom(console).size(), 1, 20000);
        selectStudent(console, FirstStudent);
        // The answers are queued before the press, because the console asks during it. They are
        // used in order: first the minutes, then the reason.
        m_folder->services().queueInput(QStringLiteral("10"));
        m_folder->services().queueInput(QStringLiteral("电脑死机"));
        press(&console, "cmdExtraTime");
        auto* timeLeft = exam->findChild<QLabel*>(QStringLiteral("lblTime"));
        // 20 minutes and 10 extra make 30:00, which drops below 29:59 as the clock runs. Any
        // second of that minute is accepted, since real time passes at its own pace.
        QTRY_VERIFY_WITH_TIMEOUT(timeLeft->text().startsWith(QStringLiteral("29:")), 20000);
    }

    // Extra minutes for the selected student, recorded with who and why,
    // and counted by the student's open window at its next heartbeat.
    void extraMinutesForOneStudent()
    {
        // Opened before the console is made, so that the student is already in its first read and
        // can be selected.
        auto exam = openExamWindow(FirstStudent);
        frmInvigilate console(Paper);
        console.show();
        selectStudent(console, FirstStudent);
        m_folder->services().queueInput(QStringLiteral("10"));
        m_folder->services().queueInput(QStringLiteral("电脑死机"));
        press(&console, "cmdExtraTime");
        // The whole list is compared, so a second or a stray record would fail as well.
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{{FirstStudent, QStringLiteral("加时"), QStringLiteral("10"), Teacher,
                                      QStringLiteral("电脑死机")}}));
        // Read without pressing cmdRefresh: the console shows the new time by itself after the
        // action.
        const QString timeLeft = cell(console, FirstStudent, frmInvigilate::TimeLeft);
        QVERIFY2(timeLeft == QStringLiteral("30:00") || timeLeft == QStringLiteral("29:59"), qPrintable(timeLeft));
        PassSeconds(m_folder->services(), 5);
        // This window counts by the scripted clock, so the figure is exact: 30:00 less the 5
        // seconds passed. The console's cell above needs two accepted values.
        QCOMPARE(exam->findChild<QLabel*>(QStringLiteral("lblTime"))->text(), QStringLiteral("29:55"));
    }

    void extraMinutesForEveryone()
    {
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        frmInvigilate console(Paper);
        console.show();
        // No student is selected here, as this action does not need one.
        m_folder->services().queueInput(QStringLiteral("3"));
        m_folder->services().queueInput(QStringLiteral("开考晚了"));
        press(&console, "cmdExtraTimeAll");
        // One record without a student stands for the whole room, instead of one record per
        // student.
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{{QStringLiteral("NULL"), QStringLiteral("加时"), QStringLiteral("3"), Teacher,
                                      QStringLiteral("开考晚了")}}));
    }

    // Ending the selected student's exam: recorded, marked, and the open
    // window can no longer submit.
    void endingOneStudentsExam()
    {
        auto exam = openExamWindow(FirstStudent);
        // The second window is the control: ending one exam must leave it able to submit.
        auto other = openExamWindow(SecondStudent);
        frmInvigilate console(Paper);
        console.show();
        selectStudent(console, FirstStudent);
        // Ending asks for a reason only, so a single answer is queued.
        m_folder->services().queueInput(QStringLiteral("作弊"));
        press(&console, "cmdEnd");
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{
                     {FirstStudent, QStringLiteral("结束"), QStringLiteral("NULL"), Teacher, QStringLiteral("作弊")}}));
        QCOMPARE(cell(console, FirstStudent, frmInvigilate::Mark), QStringLiteral("已结束"));
        // The open window learns of the ending only while its own time runs, so it is given five
        // seconds before its button is checked.
        PassSeconds(m_folder->services(), 5);
        QVERIFY(!exam->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        QVERIFY(other->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    }

    void allowingARestart()
    {
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        // Gives the student a current heartbeat, so the mark expected below must come from the
        // restart and not from a lack of activity.
        ExamRoom::WriteHeartbeat(CurrentDb(), Paper, FirstStudent, {QStringLiteral("机房-01"), 0, 0});
        frmInvigilate console(Paper);
        console.show();
        selectStudent(console, FirstStudent);
        m_folder->services().queueInput(QStringLiteral("换电脑"));
        press(&console, "cmdRestart");
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{{FirstStudent, QStringLiteral("重新开始"), QStringLiteral("NULL"), Teacher,
                                      QStringLiteral("换电脑")}}));
        QCOMPARE(cell(console, FirstStudent, frmInvigilate::Mark), QStringLiteral("待重新开始"));
    }

    // A cancelled question records nothing; an action without a selected
    // student asks for one first.
    void cancelledOrWithoutAStudent()
    {
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        frmInvigilate console(Paper);
        console.show();
        press(&console, "cmdEnd");
        // The message comes instead of the questions, so no answer is queued for this press.
        QCOMPARE(m_folder->services().lastMessage(), QStringLiteral("请先选择学生。"));
        selectStudent(console, FirstStudent);
        m_folder->services().queueInput(QStringLiteral("5"));
        // An empty optional stands for a cancelled question. The minutes were already given, but
        // cancelling the reason must still drop the whole action.
        m_folder->services().queueInput(std::nullopt);
        press(&console, "cmdExtraTime");
        m_folder->services().queueInput(std::nullopt);
        press(&console, "cmdEnd");
        // Covers both cancelled actions and the press without a student.
        QVERIFY(timeChanges().isEmpty());
    }

    // The chooser shows another paper's room.
    void choosingAnotherPaper()
    {
        // Added before the console is made, so that its chooser can list the second paper.
        m_folder->exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                      " VALUES ('补考', '选择题', 1, 5, '全部')"));
        ExamClock::OpenPaper(CurrentDb(), Paper, FirstStudent);
        ExamClock::OpenPaper(CurrentDb(), QStringLiteral("补考"), SecondStudent);
        frmInvigilate console(Paper);
        auto* chooser = console.findChild<QComboBox*>(QStringLiteral("cboPaper"));
        // The window is not shown in this test: the table is already filled when the console has
        // been made.
        QCOMPARE(shownRoom(console).size(), 1);
        // If the paper were not listed, findText would give -1 and the chooser would be cleared,
        // which the title check below would catch.
        chooser->setCurrentIndex(chooser->findText(QStringLiteral("补考")));
        QCOMPARE(console.windowTitle(), QStringLiteral("考场监控-补考"));
        QCOMPARE(shownRoom(console).size(), 1);
        // Both rooms hold one student, so the row count alone could not tell them apart; the exam
        // number does.
        QCOMPARE(shownRoom(console).at(0).at(frmInvigilate::ExamNumber), SecondStudent);
    }

private:
    // Holds the test's database and scripted services, and exists only between init and cleanup.
    std::unique_ptr<WindowTestFolder> m_folder;
};

QTEST_MAIN(tst_frmInvigilate)
#include "tst_frmInvigilate.moc"
