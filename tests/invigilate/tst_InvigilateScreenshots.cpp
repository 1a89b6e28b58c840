// Renders the invigilator's console on the demonstration school's paper,
// with a room of students in every state, and compares the picture with the
// README's copy (see Screenshot.h).

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "demo/DemoData.h"
#include "domain/ExamLength.h"
#include "invigilate/frmInvigilate.h"
#include "support/windows/Screenshot.h"
#include "support/windows/WindowTestFolder.h"

#include <QTest>

namespace {

const QString Paper = QStringLiteral("期中综合测试");

// A student of the room: the start, the heartbeat and what the
// invigilator did. The database's clock cannot be set, so the students
// still writing started at moments ahead of it: their time left is then
// their whole time, and the picture the same at every run.
struct Seat
{
    const char* started;
    const char* lastActivity;
    int answered;
    int leaves;
    int extraMinutes;
    bool ended;
};

constexpr Seat Seats[] = {
    {"2099-12-22 09:00:05.000", "2099-12-22 09:12:40.000", 6, 0, 0, false},
    {"2099-12-22 09:00:12.000", "2099-12-22 09:12:31.000", 5, 1, 0, false},
    {"2099-12-22 09:01:03.000", "2026-12-22 09:06:15.000", 2, 0, 0, false},
    {"2099-12-22 09:00:40.000", "2099-12-22 09:12:02.000", 4, 3, 10, false},
    {"2099-12-22 09:00:21.000", "2099-12-22 09:08:44.000", 3, 5, 0, true},
    {"2026-12-22 08:00:02.000", "2026-12-22 08:44:58.000", 7, 0, 0, false},
};

}

class tst_InvigilateScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void console()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 45);
        const QStringList students = DemoData::StudentNumbers();
        QVERIFY(students.size() >= int(std::size(Seats)));
        for (int seat = 0; seat < int(std::size(Seats)); ++seat) {
            const Seat& at = Seats[seat];
            const QString student = students.at(seat);
            folder.exec(QStringLiteral("INSERT INTO 考试开始 (试卷名称, 学生ID, 开始时间) VALUES (?, ?, ?)"),
                        {Paper, student, QString::fromLatin1(at.started)});
            folder.exec(QStringLiteral("INSERT INTO 考场心跳 (试卷名称, 学生ID, 计算机名, 最后活动, 已答题数, 总题数,"
                                       " 离开次数) VALUES (?, ?, ?, ?, ?, 8, ?)"),
                        {Paper, student, QStringLiteral("机房二-%1").arg(seat + 11),
                         QString::fromLatin1(at.lastActivity), at.answered, at.leaves});
            if (at.extraMinutes > 0) {
                folder.exec(QStringLiteral("INSERT INTO 时间调整 (试卷名称, 学生ID, 调整, 分钟, 操作人, 时间, 原因)"
                                           " VALUES (?, ?, '加时', ?, '王芳', '2026-12-22 09:05:00.000', '电脑死机')"),
                            {Paper, student, at.extraMinutes});
            }
            if (at.ended) {
                folder.exec(QStringLiteral("INSERT INTO 时间调整 (试卷名称, 学生ID, 调整, 操作人, 时间, 原因)"
                                           " VALUES (?, ?, '结束', '王芳', '2099-12-22 09:09:00.000', '违反考场纪律')"),
                            {Paper, student});
            }
        }
        SignIn().CurrentLevel = QStringLiteral("-2");
        SignIn().CurrentIdentity = DemoData::TeacherNames().first();
        frmInvigilate console(Paper);
        SaveScreenshot(&console, QStringLiteral("frmInvigilate"));
    }
};

QTEST_MAIN(tst_InvigilateScreenshots)
#include "tst_InvigilateScreenshots.moc"
