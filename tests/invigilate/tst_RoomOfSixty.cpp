// A whole exam room: sixty real student processes open one paper, answer
// it and write their heartbeats at the same moment while the console reads
// the room again and again; on the file, or on the server with the students
// as the exam room's role, as the students' PCs connect.

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamRoom.h"
#include "invigilate/frmInvigilate.h"
#include "support/ScriptedServices.h"
#include "support/ServerTestDatabase.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The SELECT in storedRoom spells this name out in its own text, so the two must be changed
// together.
const QString Paper = QStringLiteral("全校统考");
constexpr int Students = 60;
// Also the expected answered count and total of each student, and the expected leaves, since a
// student reports one leave per question.
constexpr int Questions = 10;
// The room answers in a few seconds; the bound only stops a hang.
constexpr int RoomFinishesWithinMs = 120000;

// Turns a zero-based index into an exam number: 0 gives 202400000001 and 59 gives 202400000060.
// The zero padding keeps text order the same as index order, which matters because the test
// compares the console's row s with student s.
QString studentNumber(int student)
{
    return QStringLiteral("2024%1").arg(student + 1, 8, 10, QLatin1Char('0'));
}

// The PC name handed to the child process, which sends it back in its heartbeats: index 0 gives
// 学生机-01, index 59 gives 学生机-60.
QString computer(int student)
{
    return QStringLiteral("学生机-%1").arg(student + 1, 2, 10, QLatin1Char('0'));
}

void addPaperAndStudents(TestFolder& folder)
{
    const QStringList kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("简答题"),
                            QStringLiteral("计算题")};
    // The kinds take turns and the number rises after each full turn, so no kind and number pair
    // repeats: q = 4 gives 选择题 2, and q = 9 gives 填空题 3.
    for (int q = 0; q < Questions; ++q) {
        folder.exec(QStringLiteral(
                        "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, 5, '全部')"),
                    {Paper, kinds.at(q % kinds.size()), q / kinds.size() + 1});
    }
    for (int s = 0; s < Students; ++s) {
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, ?, ?, '全部')"),
                    {studentNumber(s), QStringLiteral("学生%1").arg(s + 1), QStringLiteral("%1班").arg(s % 3 + 1)});
    }
}

// What the database holds per student: answers, and the heartbeat's PC,
// answered, total and leaves.
QHash<QString, QStringList> storedRoom()
{
    QSqlQuery query(CurrentDb().database());
    // The subquery counts the stored answers themselves, so the heartbeat's own answered figure is
    // checked against a second source.
    query.exec(QStringLiteral("SELECT h.学生ID, h.计算机名, h.已答题数, h.总题数, h.离开次数,"
                              " (SELECT count(*) FROM 试卷Log l WHERE l.试卷名称 = h.试卷名称 AND l.学生ID = h.学生ID)"
                              " FROM 考场心跳 h WHERE h.试卷名称 = '全校统考'"));
    QHash<QString, QStringList> room;
    while (query.next()) {
        // The order of this list is the order in which the test builds its expected lists.
        // Answered and total are joined as "10/10" to match the console's cell.
        room.insert(query.value(0).toString(),
                    {query.value(1).toString(),
                     query.value(2).toString() + QLatin1Char('/') + query.value(3).toString(),
                     query.value(4).toString(), query.value(5).toString()});
    }
    return room;
}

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

}

class tst_RoomOfSixty : public QObject
{
    Q_OBJECT

private slots:
    void theConsoleWatchesSixtyStudents()
    {
        // The paper and students must be stored before any child starts, because a child signs in
        // and reads its questions before it reports ready.
        WindowTestFolder folder;
        addPaperAndStudents(folder);
        SignIn().CurrentLevel = QStringLiteral("-2");
        SignIn().CurrentIdentity = QStringLiteral("王芳");
        frmInvigilate console(Paper);
        console.show();
        // The students sign in where the students' PCs do: on the server as
        // the exam room (this process stays connected as staff).
        if (folder.server())
            folder.server()->useAs(folder.server()->roles().examRoom);

        // A QProcess can be neither copied nor moved, hence the pointers. When a check fails and
        // the test returns early, their destruction also ends children that still run.
        std::vector<std::unique_ptr<QProcess>> students;
        // All children are started before any is waited for, so that their start-ups overlap.
        for (int s = 0; s < Students; ++s) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(QStringLiteral(EXAM_HEARTBEAT_STUDENT));
            process->setArguments({folder.path(), Paper, computer(s), studentNumber(s)});
            process->start();
            students.push_back(std::move(process));
        }
        for (auto& process : students) {
            QVERIFY(process->waitForStarted());
            // A read may bring only part of a line, so this waits for a whole one. A child that
            // has died ends the loop too; the check below then fails and shows its error output.
            while (!process->canReadLine() && process->state() == QProcess::Running)
                process->waitForReadyRead(30000);
            QVERIFY2(process->readLine().trimmed() == "ready", process->readAllStandardError().constData());
        }
        // Each child is blocked reading its input by now. Releasing them only after the last one
        // is ready makes their writes collide; the text of the line does not matter.
        for (auto& process : students)
            process->write("go\n");

        // The console reads the room again and again while they write, by
        // its timer and by 刷新, and is never refused.
        const QDeadlineTimer deadline(RoomFinishesWithinMs);
        int refreshes = 0;
        const auto running = [&] {
            return std::any_of(students.begin(), students.end(),
                               [](const auto& process) { return process->state() != QProcess::NotRunning; });
        };
        // The wait at the end of each round runs the event loop, which delivers the "go" lines and
        // lets QProcess notice that a child has ended. Without it the states would not change.
        while (running() && !deadline.hasExpired()) {
            folder.services().tickTimers(1);
            press(&console, "cmdRefresh");
            // One read by the timer and one by the button. The check after the loop proves that
            // the console read at least once while students were running.
            refreshes += 2;
            QTest::qWait(20);
        }
        QVERIFY2(!deadline.hasExpired(), "the room did not finish in time");
        QVERIFY(refreshes > 0);
        for (auto& process : students) {
            QVERIFY(process->state() == QProcess::NotRunning || process->waitForFinished(30000));
            // The exit code counts refused steps, so 0 means that none of the student's thirty
            // drafts, answers and heartbeats was refused.
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     process->readAllStandardError().constData());
        }
        // The console's message boxes are collected here, so an empty list means it reported no
        // trouble during the rush.
        QCOMPARE(folder.services().messages(), QStringList());

        // The last read in the loop may be older than the last heartbeats.
        press(&console, "cmdRefresh");
        const QHash<QString, QStringList> stored = storedRoom();
        QCOMPARE(stored.size(), Students);
        const QList<QStringList> shown = shownRoom(console);
        QCOMPARE(shown.size(), Students);
        // Both places take the same argument, which gives "10/10".
        const QString everyQuestion = QStringLiteral("%1/%1").arg(Questions);
        for (int s = 0; s < Students; ++s) {
            const QStringList& row = shown.at(s);
            QCOMPARE(row.at(frmInvigilate::ExamNumber), studentNumber(s));
            QCOMPARE(row.at(frmInvigilate::Name), QStringLiteral("学生%1").arg(s + 1));
            QCOMPARE(row.at(frmInvigilate::Mark), QStringLiteral("答题中"));
            const QStringList& held = stored.value(studentNumber(s));
            // Ten heartbeats with one leave each must add up to 10; a single lost update would
            // leave 9. The last figure is the number of stored answers.
            QCOMPARE(held,
                     (QStringList{computer(s), everyQuestion, QString::number(Questions), QString::number(Questions)}));
            // The row supplies three of the four figures; the answer count is filled in so that
            // the lists have the same shape.
            QCOMPARE((QStringList{row.at(frmInvigilate::Computer), row.at(frmInvigilate::Answered),
                                  row.at(frmInvigilate::Leaves), QString::number(Questions)}),
                     held);
        }
    }
};

QTEST_MAIN(tst_RoomOfSixty)
#include "tst_RoomOfSixty.moc"
