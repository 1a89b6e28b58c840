// The main window's double click on a paper opens the examination window for
// a student who confirms, and the grading window for a teacher.

#include "MainWindowFolder.h"
#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "exam/frmExamLog.h"
#include "exam/frmStudentLog.h"
#include "main/frmMain.h"
#include "support/ScriptedServices.h"
#include "ui/MainWindowHost.h"

#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString Paper = QStringLiteral("期中测验");

// The paper has a single question, which is why the examination window's lstTx must count 1. The
// student's 类型 is 数学 and the paper's is 全部, so the student case also shows that the two need not
// be equal.
QWidget* openMainWindow(TestFolder& folder, const QString& level, const QString& identity)
{
    folder.exec(
        QStringLiteral(
            "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, '选择题', 1, 5, '全部')"),
        {Paper});
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010001', '张伟', '数学')"));
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = identity;
    QWidget* main = RealMainWindow().widget();
    main->show();
    return main;
}

// visualItemRect() answers in viewport coordinates, so the clicks go to the viewport and not to
// the tree. A failed QVERIFY leaves just this helper: the calling test is marked failed but runs
// on.
void doubleClickPaper(QWidget* main)
{
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    QTreeWidgetItem* item = lvw->findItems(Paper, Qt::MatchExactly).value(0);
    QVERIFY(item);
    const QPoint where = lvw->visualItemRect(item).center();
    QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(lvw->viewport(), Qt::LeftButton, {}, where);
}

template <typename Window> QList<Window*> openWindows(QWidget* main)
{
    QList<Window*> windows;
    for (Window* window : main->findChildren<Window*>()) {
        if (window->isVisible())
            windows.append(window);
    }
    return windows;
}

}

class tst_OpenPaperWindows : public QObject
{
    Q_OBJECT

private slots:
    // The answer is queued before the double click because the question is asked while that click
    // is being handled. The single running timer is the countdown, and it must still be the single
    // one after the second opening.
    void studentWhoConfirmsGetsTheExaminationWindow()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-1"), QStringLiteral("202401010001"));
        folder.services().queueAnswer(MsgBox::Yes);
        doubleClickPaper(main);
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("您确认要进行试卷名为 期中测验的考试吗?")});
        const QList<frmExamLog*> exams = openWindows<frmExamLog>(main);
        QCOMPARE(exams.size(), 1);
        QCOMPARE(exams.first()->windowTitle(), QStringLiteral("考试窗体-期中测验"));
        QCOMPARE(exams.first()->findChild<QListWidget*>(QStringLiteral("lstTx"))->count(), 1);
        QCOMPARE(folder.services().runningTimers(), 1);

        // Opening it again brings the open window forward, its countdown running on.
        folder.services().tickTimers(5);
        // The first answer served the first question, so another is queued before clicking again.
        // The lists hold pointers: equality means the same window object, not a new one with the
        // same title.
        folder.services().queueAnswer(MsgBox::Yes);
        doubleClickPaper(main);
        QCOMPARE(openWindows<frmExamLog>(main), exams);
        QCOMPARE(folder.services().runningTimers(), 1);
    }

    // No answer is queued, as a teacher is asked nothing. The same double click that gives a
    // student the examination window must leave none open here.
    void teacherGetsTheGradingWindow()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-2"), QStringLiteral("王芳"));
        doubleClickPaper(main);
        QVERIFY(folder.services().prompts().isEmpty());
        const QList<frmStudentLog*> gradings = openWindows<frmStudentLog>(main);
        QCOMPARE(gradings.size(), 1);
        QCOMPARE(gradings.first()->windowTitle(), QStringLiteral("学生成绩查询窗体-期中测验"));
        QVERIFY(openWindows<frmExamLog>(main).isEmpty());
    }
};

QTEST_MAIN(tst_OpenPaperWindows)
#include "tst_OpenPaperWindows.moc"
