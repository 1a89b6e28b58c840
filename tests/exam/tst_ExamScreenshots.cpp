// Renders the examination and the grading window, on a paper of the
// demonstration school, and compares each picture with the README's copy
// (see Screenshot.h).

#include "ExamWindowHelpers.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "demo/DemoData.h"
#include "domain/ExamLength.h"
#include "exam/frmExamLog.h"
#include "exam/frmStudentLog.h"
#include "support/ScriptedServices.h"
#include "support/windows/Screenshot.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ExamWindowHelpers;

namespace {
// Every window below is opened on this paper, so the demonstration data has to contain one of
// exactly this name.
const QString Paper = QStringLiteral("期中综合测试");
}

// Each slot makes its own folder, fills the database and sets the sign-in again, so none relies on
// what another left behind.
class tst_ExamScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void examinationWindow()
    {
        // Declared before the window and therefore destroyed after it: the window never outlives
        // its folder and services.
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        SignIn().CurrentLevel = QStringLiteral("-1");
        SignIn().CurrentIdentity = DemoData::StudentNumbers().last();
        // Set before the window is built, so that the time it starts from is the same in every
        // run.
        folder.services().setNow(ScreenshotTime());
        frmExamLog exam(Paper, SignIn().CurrentIdentity);
        exam.show();
        // The kind comes first, since choosing it fills the list of questions. A failed check
        // inside choose returns only from choose: the test counts as failed, but the lines after
        // it still run.
        choose(exam.findChild<QListWidget*>(QStringLiteral("lstTx")), 0);
        choose(exam.findChild<QListWidget*>(QStringLiteral("lstTm")), 0);
        exam.findChild<QLineEdit*>(QStringLiteral("txtDN"))->setText(QStringLiteral("B"));
        PassSeconds(folder.services(), 17);
        SaveScreenshot(&exam, QStringLiteral("frmExamLog"));
    }

    // A paper of 45 minutes, 17 seconds after the student opened it.
    void examinationWindowOfMinutes()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        ExamLength::SetExamMinutes(CurrentDb(), Paper, 45);
        SignIn().CurrentLevel = QStringLiteral("-1");
        SignIn().CurrentIdentity = DemoData::StudentNumbers().last();
        folder.services().setNow(ScreenshotTime());
        frmExamLog exam(Paper, SignIn().CurrentIdentity);
        exam.show();
        choose(exam.findChild<QListWidget*>(QStringLiteral("lstTx")), 0);
        choose(exam.findChild<QListWidget*>(QStringLiteral("lstTm")), 0);
        exam.findChild<QLineEdit*>(QStringLiteral("txtDN"))->setText(QStringLiteral("B"));
        PassSeconds(folder.services(), 17);
        // 45 minutes are 2700 seconds; less the 17 passed, 2683 remain, which is 44 minutes and 43
        // seconds.
        QCOMPARE(exam.findChild<QLabel*>(QStringLiteral("lblTime"))->text(), QStringLiteral("44:43"));
        SaveScreenshot(&exam, QStringLiteral("frmExamLog-minutes"));
    }
    void gradingWindow()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        SignIn().CurrentLevel = QStringLiteral("-2");
        SignIn().CurrentIdentity = DemoData::TeacherNames().first();
        frmStudentLog grading(Paper);
        grading.show();
        auto* students = grading.findChild<QListWidget*>(QStringLiteral("lstStudent"));
        // Stops here on an empty list: the row below would be -1, which choose lets through
        // because it checks only the upper bound.
        QVERIFY(students->count() > 0);
        choose(students, students->count() - 1);
        choose(grading.findChild<QListWidget*>(QStringLiteral("lstTx")), 1);
        choose(grading.findChild<QListWidget*>(QStringLiteral("lstTm")), 0);
        grading.findChild<QLineEdit*>(QStringLiteral("txtDN"))->setText(QStringLiteral("4"));
        // Pressed before the picture is taken, which therefore shows the window after the mark 4
        // was entered and the button handled.
        press(&grading, "Command1");
        SaveScreenshot(&grading, QStringLiteral("frmStudentLog"));
    }
};

QTEST_MAIN(tst_ExamScreenshots)
#include "tst_ExamScreenshots.moc"
