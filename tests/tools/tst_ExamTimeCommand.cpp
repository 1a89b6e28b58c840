// examdb set-length, extra-time and restart, run as the real program on a
// database file the test reads afterwards.

#include "core/clsCurrentDb.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "support/TestFolder.h"

#include <QProcess>
#include <QTest>

namespace {

const QString Paper = QStringLiteral("期末考试");
const QString Student = QStringLiteral("202401010001");

// Gives only the exit status. A program that did not start, crashed or ran too long gives -1,
// which no test expects. The child works on the Data.mdb of the test's folder, and the tests read
// the outcome through CurrentDb().
int examdb(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(EXAMDB_PATH), arguments);
    if (!process.waitForFinished(300'000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every time change: 学生ID ("NULL" for every student), 调整, 分钟 and 原因.
QList<QStringList> timeChanges()
{
    // Ordering by rowid lists the changes as they were inserted, which the comparison in
    // extraTimeAndRestart relies on.
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 学生ID, 调整, 分钟, 原因, 操作人 FROM 时间调整 ORDER BY rowid"));
    QList<QStringList> rows;
    while (!rs->IsEOF()) {
        QStringList row;
        for (int column = 0; column < 4; ++column)
            row << (rs->Value(column).isNull() ? QStringLiteral("NULL") : rs->Value(column).toString());
        // Recorded as the user who ran examdb.
        if (!rs->Value(4).toString().startsWith(QLatin1String("examdb ")))
            row << rs->Value(4).toString();
        // A row normally has four values. A user name without the prefix "examdb " is added as a
        // fifth, so the comparison fails and shows the name, while the name itself may differ from
        // machine to machine.
        rows << row;
        rs->MoveNext();
    }
    return rows;
}

}

// The statuses tell two refusals apart: 2 for arguments that are wrong in themselves, 1 for a
// valid request that the stored data does not allow, such as restarting an unopened paper.
class tst_ExamTimeCommand : public QObject
{
    Q_OBJECT

private slots:
    void setLength_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("stored");
        QTest::newRow("forty-five minutes") << "45" << 0 << 45;
        // Removing the length has a word of its own: "none" succeeds and is read back as 0, while
        // the number 0 is refused below and leaves the 30 minutes in place.
        QTest::newRow("none") << "none" << 0 << 0;
        QTest::newRow("not a number") << "abc" << 2 << 30;
        QTest::newRow("too long") << "601" << 2 << 30;
        QTest::newRow("nothing") << "0" << 2 << 30;
    }

    // The length a paper had (30 minutes) is changed, or kept when refused.
    void setLength()
    {
        QFETCH(QString, minutes);
        QFETCH(int, stored);
        TestFolder folder;
        // Starting from 30 makes a refusal visible: a refused value leaves 30, whereas a wrongly
        // removed length would read as 0.
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 30);
        // QTEST compares the status with the column exitCode of the current data row.
        QTEST(examdb({QStringLiteral("set-length"), folder.file(QStringLiteral("Data.mdb")), Paper, minutes}),
              "exitCode");
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), Paper).value_or(0), stored);
    }

    void setFullScreen_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("on") << QStringList{QStringLiteral("on")} << 0 << true;
        // Turning it on first gives "off" something to undo. Alone, it would end in the same false
        // that a paper has without any setting, as the row "neither" shows.
        QTest::newRow("on, then off") << QStringList{QStringLiteral("on"), QStringLiteral("off")} << 0 << false;
        QTest::newRow("neither") << QStringList{QStringLiteral("yes")} << 2 << false;
    }

    // The paper's full-screen setting; its length stays.
    void setFullScreen()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, fullScreen);
        TestFolder folder;
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 30);
        int exitCode = 0;
        // Each setting is a separate run of examdb, and only the status of the last one is kept
        // and compared.
        for (const QString& setting : settings)
            exitCode =
                examdb({QStringLiteral("set-fullscreen"), folder.file(QStringLiteral("Data.mdb")), Paper, setting});
        QTEST(exitCode, "exitCode");
        QCOMPARE(ExamRoom::FullScreen(CurrentDb(), Paper), fullScreen);
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), Paper), std::optional<int>(30));
    }
    void extraTimeAndRestart()
    {
        TestFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称) VALUES (?, '学生')"), {Student});
        const QString database = folder.file(QStringLiteral("Data.mdb"));
        // Ten minutes for one student, then five for everybody: the second is stored as one row
        // with a null 学生ID, not as a row for each student.
        QCOMPARE(examdb({QStringLiteral("extra-time"), database, Paper, QStringLiteral("10"),
                         QStringLiteral("--student"), Student, QStringLiteral("--why"), QStringLiteral("电脑死机")}),
                 0);
        QCOMPARE(examdb({QStringLiteral("extra-time"), database, Paper, QStringLiteral("5"), QStringLiteral("--all"),
                         QStringLiteral("--why"), QStringLiteral("开考晚了")}),
                 0);
        // Without a reason, or for nobody in particular, nothing is recorded.
        QCOMPARE(examdb({QStringLiteral("extra-time"), database, Paper, QStringLiteral("5"), QStringLiteral("--all")}),
                 2);
        QCOMPARE(examdb({QStringLiteral("extra-time"), database, Paper, QStringLiteral("5"), QStringLiteral("--why"),
                         QStringLiteral("停电")}),
                 2);
        // A restart of a paper the student has not opened is refused.
        QCOMPARE(examdb({QStringLiteral("restart"), database, Paper, Student, QStringLiteral("--why"),
                         QStringLiteral("换电脑")}),
                 1);
        // The paper is opened from the test's own process. The restart below has the same
        // arguments as the refused one, so this call alone turns its status from 1 to 0.
        ExamClock::OpenPaper(CurrentDb(), Paper, Student);
        QCOMPARE(examdb({QStringLiteral("restart"), database, Paper, Student, QStringLiteral("--why"),
                         QStringLiteral("换电脑")}),
                 0);
        // Six runs leave three rows: the two extra times without a reason or a recipient and the
        // first restart recorded nothing. A restart has no minutes, hence its NULL.
        QCOMPARE(timeChanges(),
                 (QList<QStringList>{
                     {Student, QStringLiteral("加时"), QStringLiteral("10"), QStringLiteral("电脑死机")},
                     {QStringLiteral("NULL"), QStringLiteral("加时"), QStringLiteral("5"), QStringLiteral("开考晚了")},
                     {Student, QStringLiteral("重新开始"), QStringLiteral("NULL"), QStringLiteral("换电脑")}}));
        // After the restart no start may remain in 考试开始.
        QCOMPARE(CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM 考试开始"))->RecordCount(), 0);
    }
};

QTEST_MAIN(tst_ExamTimeCommand)
#include "tst_ExamTimeCommand.moc"
