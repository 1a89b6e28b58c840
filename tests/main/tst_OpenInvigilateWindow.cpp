// The paper menu's 考场监控 opens the invigilator's console on the selected
// paper, or on the first paper, for teachers and system users, and refuses
// students.

#include "MainWindowFolder.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamClock.h"
#include "domain/ExamRoom.h"
#include "invigilate/frmInvigilate.h"
#include "main/frmMain.h"
#include "support/ScriptedServices.h"

#include <QAction>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// The window title checked below spells this name out as a literal, so renaming the paper means
// changing both.
const QString Paper = QStringLiteral("期中测验");
const QString Student = QStringLiteral("202401010001");

// The rows and the sign-in are in place before the main window is fetched, since no later step
// here refills its list. The caller must keep its MainWindowFolder alive meanwhile, because folder
// is a reference to it.
QWidget* openMainWindow(TestFolder& folder, const QString& level, const QString& identity)
{
    // Paper goes in second, so a console that ignored the selection and took 一月测验 would fail the
    // title check. The two names also give the chooser its count of 2.
    for (const QString& paper : {QStringLiteral("一月测验"), Paper}) {
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES (?, '选择题', 1, 5, '全部')"),
                    {paper});
    }
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, '张伟', '一班', '全部')"),
                {Student});
    // The student starts Paper and reports from 机房-07, which gives the console its one room row.
    // 一月测验 gets neither call.
    ExamClock::OpenPaper(CurrentDb(), Paper, Student);
    ExamRoom::WriteHeartbeat(CurrentDb(), Paper, Student, {QStringLiteral("机房-07"), 0, 0});
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = identity;
    QWidget* main = RealMainWindow().widget();
    main->show();
    return main;
}

// An empty paper leaves the list's selection as it is. Otherwise value(0) passes a null item when
// the name is not listed, so a misspelt name does not stop the test here. The action's handler has
// run when trigger() returns, and callers can check windows and messages at once.
void chooseConsole(QWidget* main, const QString& paper)
{
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    if (!paper.isEmpty())
        lvw->setCurrentItem(lvw->findItems(paper, Qt::MatchExactly).value(0));
    main->findChild<QAction*>(QStringLiteral("mnuInvigilate"))->trigger();
}

// Hidden children are left out, so a console that exists but is not shown does not count as
// opened.
QList<frmInvigilate*> openConsoles(QWidget* main)
{
    QList<frmInvigilate*> windows;
    for (frmInvigilate* window : main->findChildren<frmInvigilate*>()) {
        if (window->isVisible())
            windows.append(window);
    }
    return windows;
}

}

class tst_OpenInvigilateWindow : public QObject
{
    Q_OBJECT

private slots:
    void teachersAndSystemUsersSeeTheRoom_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("identity");
        QTest::newRow("teacher") << QStringLiteral("-2") << QStringLiteral("王芳");
        QTest::newRow("ordinary user") << QStringLiteral("3") << QStringLiteral("user");
        QTest::newRow("super administrator") << QStringLiteral("1") << QStringLiteral("admin");
    }
    void teachersAndSystemUsersSeeTheRoom()
    {
        QFETCH(QString, level);
        QFETCH(QString, identity);
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, level, identity);
        chooseConsole(main, Paper);
        QVERIFY(folder.services().prompts().isEmpty());
        const QList<frmInvigilate*> windows = openConsoles(main);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("考场监控-期中测验"));
        // Cells are read through the model, so the check does not depend on what the table has
        // painted.
        const QAbstractItemModel* room = windows.first()->findChild<QTableView*>(QStringLiteral("grdRoom"))->model();
        QCOMPARE(room->rowCount(), 1);
        QCOMPARE(room->index(0, frmInvigilate::Name).data().toString(), QStringLiteral("张伟"));
        QCOMPARE(room->index(0, frmInvigilate::Computer).data().toString(), QStringLiteral("机房-07"));
    }

    // The title is compared with whatever the chooser shows, so the case holds for either paper as
    // long as the two agree.
    void withoutASelectedPaperTheChooserDecides()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-2"), QStringLiteral("王芳"));
        chooseConsole(main, QString());
        const QList<frmInvigilate*> windows = openConsoles(main);
        QCOMPARE(windows.size(), 1);
        auto* chooser = windows.first()->findChild<QComboBox*>(QStringLiteral("cboPaper"));
        QCOMPARE(chooser->count(), 2);
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("考场监控-") + chooser->currentText());
    }

    // A paper is selected here, so the refusal comes from level -1 and not from a missing choice.
    // Comparing the whole message list also rules out a second message.
    void aStudentIsRefused()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-1"), Student);
        chooseConsole(main, Paper);
        QCOMPARE(folder.services().messages(), QStringList{LevelChecks::PermissionRefused});
        QVERIFY(openConsoles(main).isEmpty());
    }
};

QTEST_MAIN(tst_OpenInvigilateWindow)
#include "tst_OpenInvigilateWindow.moc"
