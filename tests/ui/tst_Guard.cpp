// The failure policies and the end of the program, as a handler connected
// under them meets them.

#include "core/AppError.h"
#include "core/AppServices.h"
#include "core/DbError.h"
#include "core/RecordsetModel.h"
#include "support/ScriptedServices.h"
#include "ui/DesktopServices.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <stdexcept>

namespace {

// The argument that makes this program the child of realEndOfTheProgramEndsTheProcess.
const char* const EndInAHandler = "--end-in-a-handler";

enum class Failure { Database, Busy, Locked, Report, Other };

void fail(Failure failure)
{
    switch (failure) {
    case Failure::Database:
        throw DbError(1, QStringLiteral("数据库已损坏"));
    case Failure::Busy:
        throw DbError(5, QStringLiteral("database is locked"));
    case Failure::Locked:
        throw DbError(6 | (1 << 8), QStringLiteral("database table is locked"));
    case Failure::Report:
        throw AppError(QStringLiteral("无法把试卷文档保存到临时文件夹"));
    case Failure::Other:
        throw std::runtime_error("磁盘已满");
    }
}

// The child: the real desktop services, a button whose guarded handler ends
// the program. What it prints shows how far it got.
int endInAHandler(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppServices::install(std::make_unique<DesktopServices>());
    QPushButton button;
    ConnectGuarded(&button, &QPushButton::clicked, &button, OnFailure::ReportAndCarryOn, [] {
        std::puts("handler");
        std::fflush(stdout);
        EndProgram(3);
    });
    button.click();
    std::puts("after the click");
    return 0;
}

}

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(OnFailure)

class tst_Guard : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_services = &ScriptedServices::installFresh(); }

    void aFailureIsAnsweredByThePolicy_data()
    {
        QTest::addColumn<OnFailure>("policy");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ends");
        const QString busy = QStringLiteral("数据库正忙,请稍后再试。");
        QTest::newRow("end: database") << OnFailure::EndProgram << Failure::Database << "数据库已损坏" << true;
        QTest::newRow("end: report") << OnFailure::EndProgram << Failure::Report << "无法把试卷文档保存到临时文件夹"
                                     << true;
        QTest::newRow("end: other") << OnFailure::EndProgram << Failure::Other << "磁盘已满" << true;
        QTest::newRow("end: busy") << OnFailure::EndProgram << Failure::Busy << busy << false;
        QTest::newRow("end: locked") << OnFailure::EndProgram << Failure::Locked << busy << false;
        QTest::newRow("carry on: database")
            << OnFailure::ReportAndCarryOn << Failure::Database << "数据库已损坏" << false;
        QTest::newRow("carry on: report")
            << OnFailure::ReportAndCarryOn << Failure::Report << "无法把试卷文档保存到临时文件夹" << false;
        QTest::newRow("carry on: other") << OnFailure::ReportAndCarryOn << Failure::Other << "磁盘已满" << false;
        QTest::newRow("carry on: busy") << OnFailure::ReportAndCarryOn << Failure::Busy << busy << false;
    }

    // The handler's failure is shown, the program ends or carries on; when
    // it carries on, the window is put back (recover runs), and nothing of
    // the handler after the failure runs.
    void aFailureIsAnsweredByThePolicy()
    {
        QFETCH(OnFailure, policy);
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        QFETCH(bool, ends);
        QPushButton button;
        bool finished = false;
        bool recovered = false;
        ConnectGuarded(
            &button, &QPushButton::clicked, &button, policy,
            [&] {
                fail(failure);
                finished = true;
            },
            [&] { recovered = true; });
        button.click();
        QCOMPARE(m_services->messages(), QStringList{message});
        QCOMPARE(m_services->programEnded(), ends);
        if (ends)
            QCOMPARE(m_services->exitCode(), 1);
        QVERIFY(!finished);
        QCOMPARE(recovered, !ends);
    }

    void aHandlerThatSucceedsShowsNothing()
    {
        QPushButton button;
        bool recovered = false;
        int runs = 0;
        ConnectGuarded(
            &button, &QPushButton::clicked, &button, OnFailure::EndProgram, [&] { ++runs; }, [&] { recovered = true; });
        button.click();
        button.click();
        QCOMPARE(runs, 2);
        QVERIFY(!recovered);
        QVERIFY(m_services->prompts().isEmpty());
    }

    // The end of the program stops at the handler's connection: the signal
    // returns to Qt normally, nothing after the end runs, the end is recorded.
    void theEndOfTheProgramStopsAtTheConnection()
    {
        QPushButton button;
        bool after = false;
        ConnectGuarded(&button, &QPushButton::clicked, &button, OnFailure::ReportAndCarryOn, [&] {
            EndProgram(2);
            after = true;
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(m_services->programEnded());
        QCOMPARE(m_services->exitCode(), 2);
        QVERIFY(!after);
        QVERIFY(m_services->prompts().isEmpty());
    }

    // A window that could not be put back after a failure is in no known
    // state: the program ends.
    void aFailingRecoveryEndsTheProgram()
    {
        QPushButton button;
        ConnectGuarded(
            &button, &QPushButton::clicked, &button, OnFailure::ReportAndCarryOn, [] { fail(Failure::Database); },
            [] { fail(Failure::Other); });
        button.click();
        QCOMPARE(m_services->messages(), (QStringList{QStringLiteral("数据库已损坏"), QStringLiteral("磁盘已满")}));
        QVERIFY(m_services->programEnded());
        QCOMPARE(m_services->exitCode(), 1);
    }

    void theHandlerTakesTheSignalsArgumentsOrNone()
    {
        QLineEdit box;
        QStringList typed;
        int calls = 0;
        ConnectGuarded(&box, &QLineEdit::textEdited, &box, OnFailure::EndProgram,
                       [&](const QString& text) { typed << text; });
        ConnectGuarded(&box, &QLineEdit::textEdited, &box, OnFailure::EndProgram, [&] { ++calls; });
        QTest::keyClicks(&box, "ab");
        QCOMPARE(typed, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
        QCOMPARE(calls, 2);
    }

    // Later means after the event being handled, and never once the window is gone.
    void aLaterHandlerRunsOnceBackInTheEventLoop()
    {
        auto* context = new QObject;
        auto* gone = new QObject;
        bool ran = false;
        bool ranGone = false;
        RunGuardedLater(context, OnFailure::ReportAndCarryOn, [&] {
            ran = true;
            fail(Failure::Database);
        });
        RunGuardedLater(gone, OnFailure::EndProgram, [&] { ranGone = true; });
        delete gone;
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
        QCOMPARE(m_services->messages(), QStringList{QStringLiteral("数据库已损坏")});
        QVERIFY(!ranGone);
        QVERIFY(!m_services->programEnded());
        delete context;
    }

    // A failure caught where no exception may leave (a model's edit, called
    // by its view) reaches the same answers.
    void aReportedFailureIsAnsweredByThePolicy()
    {
        RecordsetModel model;
        ConnectFailureReport(&model, &RecordsetModel::editFailed, &model, OnFailure::ReportAndCarryOn);
        emit model.editFailed(DbError(1, QStringLiteral("只读")));
        emit model.editFailed(DbError(5, QStringLiteral("database is locked")));
        QCOMPARE(m_services->messages(),
                 (QStringList{QStringLiteral("只读"), QStringLiteral("数据库正忙,请稍后再试。")}));
        QVERIFY(!m_services->programEnded());

        RecordsetModel ending;
        ConnectFailureReport(&ending, &RecordsetModel::editFailed, &ending, OnFailure::EndProgram);
        emit ending.editFailed(DbError(1, QStringLiteral("坏了")));
        QCOMPARE(m_services->lastMessage(), QStringLiteral("坏了"));
        QVERIFY(m_services->programEnded());
    }

    // The real end of the program from a guarded handler ends the process
    // at once with its exit code: the guard does not swallow it.
    void realEndOfTheProgramEndsTheProcess()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(EndInAHandler)});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 3);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(output.contains(QLatin1String("handler")), qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("after the click")), qPrintable(output));
    }

private:
    ScriptedServices* m_services = nullptr;
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], EndInAHandler) == 0)
        return endInAHandler(argc, argv);
    QApplication application(argc, argv);
    tst_Guard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Guard.moc"
