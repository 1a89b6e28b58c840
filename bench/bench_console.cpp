// The invigilator's console over one paper of 60 students in a school of
// 2,000 students and 20 papers being written (1,200 heartbeats, 24,000
// answers): a refresh of the real window (the grouped read of ExamRoom and
// the table filled), the read alone, and the bare statement over the same
// tables (the heartbeats joined to the starts and the students, no time
// changes, nothing computed), interleaved in one run.
#include "core/DbTransaction.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "domain/ExamClock.h"
#include "domain/ExamRoom.h"
#include "invigilate/frmInvigilate.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int SchoolStudents = 2000;
constexpr int Papers = 20;
// Papers * RoomStudents (20 * 60 = 1,200) must stay within SchoolStudents: prepare gives each
// paper its own students, and a number past the school's last one would have no row in 学生.
constexpr int RoomStudents = 60;
constexpr int Questions = 20;
// Must be a name prepare writes, 试卷0 to 试卷19. This one is written by students 600 to 659.
const QString Watched = QStringLiteral("试卷10");

// Set in main before the benchmarks run; the window belongs to main's unique_ptr, not to this
// pointer.
frmInvigilate* console = nullptr;

// The number counts from 0 and is padded to eight digits: student(600) is "202400000601". The
// equal length makes the text order of the 考号 the same as the numeric order.
QString student(int number)
{
    return QStringLiteral("2024%1").arg(number + 1, 8, 10, QLatin1Char('0'));
}

// Twenty papers, each written by sixty students of the school who have
// answered all questions and written a heartbeat; some extra minutes and an
// ended exam on each.
void prepare(clsCurrentDb& db)
{
    const QSqlDatabase database = db.database();
    DbTransaction transaction(database);
    const auto run = [&db](const QString& statement, const QVariantList& values) { db.ExeSql(statement, values); };
    for (int s = 0; s < SchoolStudents; ++s) {
        run(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, ?, ?, '全部')"),
            {student(s), QStringLiteral("学生%1").arg(s), QStringLiteral("%1班").arg(s % 30 + 1)});
    }
    // This is SQL text, so it is pasted into the statement below with arg; as a bound value it
    // would be stored as a string and not evaluated.
    const QString clock = ExamClock::ClockExpression(database);
    for (int p = 0; p < Papers; ++p) {
        const QString paper = QStringLiteral("试卷%1").arg(p);
        ExamRoom::SetFullScreen(db, paper, true);
        for (int q = 0; q < Questions; ++q) {
            run(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                               " VALUES (?, '选择题', ?, 5, '全部')"),
                {paper, q + 1});
        }
        for (int r = 0; r < RoomStudents; ++r) {
            // Each paper takes the next block of sixty, so no student writes two papers: p = 10, r
            // = 59 gives student 659.
            const QString number = student(p * RoomStudents + r);
            run(QStringLiteral("INSERT INTO 考试开始 (试卷名称, 学生ID, 开始时间) VALUES (?, ?, %1)").arg(clock),
                {paper, number});
            for (int q = 0; q < Questions; ++q) {
                run(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案)"
                                   " VALUES (?, ?, '选择题', ?, 5, '全部', 'B')"),
                    {paper, number, q + 1});
            }
            // The values vary with the student: r = 59 reports 机房-59, 59000 and 2.
            ExamRoom::WriteHeartbeat(db, paper, number, {QStringLiteral("机房-%1").arg(r), r * 1000, r % 3});
        }
        // The first grant names no student, the second names the first of the block; the exam
        // ended below is the second student's. For 试卷10 these are students 600 and 601.
        ExamClock::GrantExtraMinutes(db, paper, std::nullopt, 5, QStringLiteral("王芳"), QStringLiteral("开考晚了"));
        ExamClock::GrantExtraMinutes(db, paper, student(p * RoomStudents), 10, QStringLiteral("王芳"),
                                     QStringLiteral("电脑死机"));
        ExamClock::EndExam(db, paper, student(p * RoomStudents + 1), QStringLiteral("王芳"), QStringLiteral("作弊"));
    }
    // One commit for more than 28,000 rows; a commit for each statement would make the preparation
    // far slower.
    transaction.commit();
}

// click() runs the directly connected slots before it returns, so each iteration holds a whole
// refresh. The button is looked up before the loop and the rows are counted after it, which keeps
// both out of the time.
void ConsoleRefresh(benchmark::State& state)
{
    auto* refresh = console->findChild<QPushButton*>(QStringLiteral("cmdRefresh"));
    for (auto _ : state)
        refresh->click();
    if (console->findChild<QTableView*>(QStringLiteral("grdRoom"))->model()->rowCount() != RoomStudents)
        state.SkipWithError("the console does not show every student");
}

// Calls the domain's read with no widget involved, so the gap to ConsoleRefresh is what the window
// itself adds.
void RoomRead(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<ExamRoom::RoomStudent> room = ExamRoom::Students(CurrentDb(), Watched);
        if (room.size() != RoomStudents)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(room.constData());
    }
}

// The floor for RoomRead. The left joins keep a heartbeat even where no start or student matches
// it.
void BareGroupedQuery(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(CurrentDb().database());
        // Has to be set before the statement is executed; it lets the driver hand out rows without
        // caching them for moving backwards.
        query.setForwardOnly(true);
        ExecuteStatement(query,
                         QStringLiteral("SELECT h.学生ID, st.名称, st.班级, h.计算机名, s.开始时间, h.已答题数,"
                                        " h.总题数, h.最后活动, h.离开次数 FROM 考场心跳 h"
                                        " LEFT JOIN 考试开始 s ON s.试卷名称 = h.试卷名称 AND s.学生ID = h.学生ID"
                                        " LEFT JOIN 学生 st ON st.考号 = h.学生ID"
                                        " WHERE h.试卷名称 = ? ORDER BY h.学生ID"),
                         {Watched});
        int rows = 0;
        while (query.next()) {
            // Nine is the number of columns selected above. Reading each value makes the loop pay
            // for the conversion to QVariant, as a real reader would.
            for (int column = 0; column < 9; ++column)
                benchmark::DoNotOptimize(query.value(column));
            ++rows;
        }
        if (rows != RoomStudents)
            state.SkipWithError("wrong row count");
    }
}

}

BENCHMARK(ConsoleRefresh)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(RoomRead)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BareGroupedQuery)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SetAppFolder(folder.path());
    // The empty file gets its schema when CurrentDb() first opens it, so the folder must be set
    // and the file present before prepare.
    QFile(folder.filePath(QStringLiteral("Data.mdb"))).open(QIODevice::WriteOnly);
    prepare(CurrentDb());
    SignIn().CurrentLevel = QStringLiteral("-2");
    SignIn().CurrentIdentity = QStringLiteral("王芳");
    auto window = std::make_unique<frmInvigilate>(Watched);
    window->show();
    console = window.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes while the application and the database connection still exist; console
    // dangles from here on, so no benchmark may run later.
    window.reset();
    ResetCurrentDb();
    return 0;
}
