// The paper menu's 成绩统计 opens the results of the selected paper for
// teachers and system users, and refuses students.

#include "MainWindowFolder.h"
#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "main/frmMain.h"
#include "results/frmResults.h"
#include "support/ScriptedServices.h"

#include <QAction>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString Paper = QStringLiteral("期中测验");

// The 试卷Log row carries the student's number but no name, so the 张伟 expected in the results has to
// come from the 学生 row. Keep the number the same in both statements, and insert before the main
// window is fetched so that its list holds the paper.
QWidget* openMainWindow(TestFolder& folder, const QString& level, const QString& identity)
{
    folder.exec(
        QStringLiteral(
            "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, '选择题', 1, 5, '全部')"),
        {Paper});
    folder.exec(
        QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES ('202401010001', '张伟', '一班', '全部')"));
    folder.exec(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                               " VALUES (?, '202401010001', '选择题', 1, 5, '全部', 'B', '5')"),
                {Paper});
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = identity;
    QWidget* main = RealMainWindow().widget();
    main->show();
    return main;
}

// With select false the list is left untouched and the action runs without a choice being made
// here. The lookup's value(0) gives null, not an error, if Paper is not listed.
void choosePaperAndResults(QWidget* main, bool select = true)
{
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    if (select)
        lvw->setCurrentItem(lvw->findItems(Paper, Qt::MatchExactly).value(0));
    main->findChild<QAction*>(QStringLiteral("mnuResults"))->trigger();
}

// Filtering by visibility lets an empty result mean that no results window is on screen, even if a
// hidden one exists.
QList<frmResults*> openResults(QWidget* main)
{
    QList<frmResults*> windows;
    for (frmResults* window : main->findChildren<frmResults*>()) {
        if (window->isVisible())
            windows.append(window);
    }
    return windows;
}

}

class tst_OpenResultsWindow : public QObject
{
    Q_OBJECT

private slots:
    // The plain literals become QString values when streamed into the row, matching the QString
    // columns and the QFETCH types.
    void teachersAndSystemUsersSeeTheSelectedPapersResults_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("identity");
        QTest::newRow("teacher") << "-2"
                                 << "王芳";
        QTest::newRow("ordinary user") << "3"
                                       << "user";
        QTest::newRow("super administrator") << "1"
                                             << "admin";
    }
    // One student with one logged answer must give one row, and column 1 of the students' model
    // holds the name.
    void teachersAndSystemUsersSeeTheSelectedPapersResults()
    {
        QFETCH(QString, level);
        QFETCH(QString, identity);
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, level, identity);
        choosePaperAndResults(main);
        QVERIFY(folder.services().prompts().isEmpty());
        const QList<frmResults*> windows = openResults(main);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("成绩统计-期中测验"));
        const QAbstractItemModel* students =
            windows.first()->findChild<QTableView*>(QStringLiteral("grdStudents"))->model();
        QCOMPARE(students->rowCount(), 1);
        QCOMPARE(students->index(0, 1).data().toString(), QStringLiteral("张伟"));
    }

    // The paper is selected first, so the level alone can cause the refusal. The list comparison
    // demands exactly one message.
    void aStudentIsRefused()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-1"), QStringLiteral("202401010001"));
        choosePaperAndResults(main);
        QCOMPARE(folder.services().messages(), QStringList{LevelChecks::PermissionRefused});
        QVERIFY(openResults(main).isEmpty());
    }

    // Level -2 is allowed to see results, which leaves the missing selection as the reason for the
    // message. Although the list holds a single paper, it must not be taken by default.
    void withoutASelectedPaperNothingOpens()
    {
        MainWindowFolder folder;
        QWidget* main = openMainWindow(folder, QStringLiteral("-2"), QStringLiteral("王芳"));
        choosePaperAndResults(main, false);
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("请先选择试卷。")});
        QVERIFY(openResults(main).isEmpty());
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a source file
// needs its generated code compiled in the same unit.
QTEST_MAIN(tst_OpenResultsWindow)
#include "tst_OpenResultsWindow.moc"
