// The real examsys as a child process on a display of its own (Xvfb), keys
// and clicks by xdotool: a student types an answer, the program is killed
// (kill -9, as a crash or a power cut would end it), and after a new sign-in
// the exam window brings the draft back into the answer box and resumes the
// time from the first opening.

#include "ExamFixture.h"
#include "core/clsCurrentDb.h"
#include "support/TestFolder.h"
#include "support/XServer.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

const QString StartScreen = QStringLiteral("校园考试-考务管理系统");
// Matched as a pattern: the window carries the application title too.
const QString ExamWindowTitle = QStringLiteral("考试窗体-期末考试.*");
// The fixture's first student signs in with the 考号 without its first four characters.
const QString Password = ExamFixture::FirstStudent.mid(4);

QStringList lines(const QByteArray& output)
{
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// examsys copied into the test's folder, which holds its Data.mdb and
// settings, on the display; what xdotool does there.
class StudentPc
{
public:
    StudentPc(const TestFolder& folder, const QString& display) : m_display(display)
    {
        m_program = folder.file(QStringLiteral("examsys"));
        QFile::copy(QStringLiteral(EXAMSYS_PATH), m_program);
        QFile::setPermissions(m_program, QFile::permissions(QStringLiteral(EXAMSYS_PATH)));
    }
    ~StudentPc() { crash(); }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        m_process.setProcessEnvironment(environment);
        m_process.start(m_program, {});
    }
    // Ends the program at once, without any of its own closing.
    void crash()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

    QByteArray xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(30000);
        return tool.readAllStandardOutput();
    }
    QString windowId(const QString& title) const
    {
        const QStringList ids = lines(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')}));
        return ids.isEmpty() ? QString() : ids.last();
    }
    // Waits until a window with the title is shown.
    bool waitForWindow(const QString& title) const
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (!windowId(title).isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    void pressKeys(const QString& title, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId(title)});
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys);
    }
    void typeText(const QString& title, const QString& text) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId(title)});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }

    // Signs the student in and opens the paper, the first of the list, with
    // a double click on it; false when the exam window did not show.
    bool openThePaper()
    {
        start();
        if (!waitForWindow(StartScreen))
            return false;
        typeText(StartScreen, ExamFixture::FirstStudent);
        pressKeys(StartScreen, {QStringLiteral("Tab")});
        typeText(StartScreen, Password);
        // Then the student's 登陆.
        pressKeys(StartScreen, {QStringLiteral("Tab"), QStringLiteral("space")});
        QThread::msleep(1000);
        // The list's first row lies below the menu, the caption and the
        // header: found by trying from the top down.
        const QString main = windowId(StartScreen);
        for (int y = 60; y <= 160 && windowId(ExamWindowTitle).isEmpty(); y += 8) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("60"),
                     QString::number(y), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
            QThread::msleep(400);
            // The question before the exam: 是.
            const QStringList boxes =
                lines(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QStringLiteral("^") + StartScreen + QStringLiteral("$")}));
            if (boxes.size() > 1) {
                xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.last()});
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                waitForWindow(ExamWindowTitle);
            }
        }
        if (waitForWindow(ExamWindowTitle))
            return true;
        qWarning() << "windows shown:" << shownWindows();
        return false;
    }

    QStringList shownWindows() const
    {
        QStringList titles;
        for (const QString& id : lines(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--class"), QStringLiteral("examsys")})))
            titles << QString::fromUtf8(xdotool({QStringLiteral("getwindowname"), id}).trimmed());
        return titles;
    }

    // In the exam window: the first kind, its first question, then a click
    // in the answer box (above 提交 at the bottom).
    void chooseTheFirstQuestion() const
    {
        // Each list has its first row current: space selects it.
        pressKeys(ExamWindowTitle, {QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("space")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId(ExamWindowTitle),
                 QStringLiteral("400"), QStringLiteral("428"), QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    QString m_display;
    QString m_program;
    QProcess m_process;
};

QString startOfThePaper()
{
    return CurrentDb().OpenRecordset(QStringLiteral("SELECT 开始时间 FROM 考试开始"))->Value(0).toString();
}

}

class tst_ExamCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QFAIL("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
    }

    void theDraftAndTheTimeSurviveAKill()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 考试分钟) VALUES (?, 30)"), {ExamFixture::Paper});
        XServer server;
        QVERIFY(!server.display().isEmpty());
        {
            StudentPc pc(folder, server.display());
            QVERIFY(pc.openThePaper());
            pc.chooseTheFirstQuestion();
            pc.typeText(ExamWindowTitle, QStringLiteral("gougu"));
            // The draft is kept a second after the last key; at most two may be lost.
            QThread::msleep(2500);
            pc.crash();
        }
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{QStringLiteral("选择题"), QStringLiteral("1"), QStringLiteral("gougu")}}));
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        const QString started = startOfThePaper();
        QVERIFY(!started.isEmpty());

        StudentPc again(folder, server.display());
        QVERIFY(again.openThePaper());
        // Selecting the question shows its draft: 提交 stores it.
        again.chooseTheFirstQuestion();
        again.pressKeys(ExamWindowTitle, {QStringLiteral("Tab"), QStringLiteral("space")});
        QTRY_COMPARE_WITH_TIMEOUT(ExamFixture::StoredAnswers().size(), 1, 20000);
        QCOMPARE(ExamFixture::StoredAnswers().first().at(3), QStringLiteral("gougu"));
        // The time runs on from the first opening.
        QCOMPARE(startOfThePaper(), started);
    }
};

QTEST_MAIN(tst_ExamCrash)
#include "tst_ExamCrash.moc"
