/*
 * Tests the main window as the user meets it: menus and their permissions, the paper list for each
 * role, deleting and writing papers, the busy panel, and the windows opened from it. A test makes
 * a MainWindowFolder, stores its rows, sets the signed-in level and then asks for the window,
 * whose list is filled from those rows and filled again on activation. Commands run to their end
 * inside trigger(), so scripted answers must be queued beforehand. Afterwards the recorded
 * prompts, the tables and the visible windows are compared with what is expected.
 */
#include "MainWindowFolder.h"
#include "core/DbError.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "main/ProgramStart.h"
#include "main/frmAbout.h"
#include "main/frmMain.h"
#include "signin/frmLogo.h"
#include "support/OtherCopy.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowHelpers.h"
#include "ui/MainWindowHost.h"
#include "ui/modFrmConfig.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using Listing = QList<QStringList>;

// This is the same window that RealMainWindow() refers to, so a test can drive it through the host
// and watch it through its widgets.
frmMain* mainWindow()
{
    return &RealMainWindow();
}

// The list is found by its object name. Callers use the result without a null check, so renaming
// the widget breaks nearly every test here.
QTreeWidget* list(QWidget* main)
{
    return main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
}

// The items of the list: name and category of each, in order.
Listing listed(QWidget* main)
{
    // The texts are copied out, so a listing taken earlier can still be compared after the list
    // has been refilled.
    Listing rows;
    QTreeWidget* lvw = list(main);
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        rows.append({lvw->topLevelItem(i)->text(0), lvw->topLevelItem(i)->text(1)});
    return rows;
}

// Adds one question to a paper. A paper is the set of rows sharing a name, so two calls with the
// same name make one paper of two questions.
void addPaperRow(TestFolder& folder, const QString& paper, const QString& kind, int id, const QString& category)
{
    folder.exec(
        QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, 5, ?)"),
        {paper, kind, id, category});
}

// Records one answered question for a student. The paper name is what ties it to the paper when
// that is deleted.
void addAnswer(TestFolder& folder, const QString& paper, const QString& student)
{
    folder.exec(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                               " VALUES (?, ?, '选择题', 1, 5, '全部', 'A', '5')"),
                {paper, student});
}

// Four papers: one for everybody, one per category, and one whose rows
// carry "全部" and "数学"; two students, one of each category.
void addPapers(TestFolder& folder)
{
    // The calls below add 2 + 1 + 1 + 2 = 6 rows to 试卷. Later tests count on that number.
    addPaperRow(folder, QStringLiteral("P全部"), QStringLiteral("选择题"), 1, QStringLiteral("全部"));
    addPaperRow(folder, QStringLiteral("P全部"), QStringLiteral("填空题"), 2, QStringLiteral("全部"));
    addPaperRow(folder, QStringLiteral("P计算"), QStringLiteral("选择题"), 1, QStringLiteral("计算机基础"));
    addPaperRow(folder, QStringLiteral("P数学"), QStringLiteral("选择题"), 3, QStringLiteral("数学"));
    // Its 全部 row puts this paper in everyone's list, while the 数学 row matters only to students of
    // that category.
    addPaperRow(folder, QStringLiteral("P混合"), QStringLiteral("选择题"), 4, QStringLiteral("数学"));
    addPaperRow(folder, QStringLiteral("P混合"), QStringLiteral("简答题"), 5, QStringLiteral("全部"));
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010001', '张伟', '数学')"));
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010002', '刘洋', '计算机基础')"));
}

// Call this before mainWindow(), because the list is filled for the level and identity found at
// that time.
void signInAs(const QString& level, const QString& identity = QString())
{
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = identity;
}

// Gives null for a paper that is not listed. setCurrentItem() then selects nothing, and
// doubleClick() falls back to a fixed point.
QTreeWidgetItem* itemNamed(QWidget* main, const QString& name)
{
    const QList<QTreeWidgetItem*> found = list(main)->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// As the mouse does it: a click, then the double-click.
void doubleClick(QWidget* main, QTreeWidgetItem* item)
{
    QTreeWidget* lvw = list(main);
    // visualItemRect() answers in viewport coordinates, and the viewport is also the widget that
    // takes the list's mouse events. Without an item, a point near the corner is used.
    const QPoint where = item ? lvw->visualItemRect(item).center() : QPoint(20, 20);
    QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(lvw->viewport(), Qt::LeftButton, {}, where);
}

// A table name cannot be bound as a parameter, so it is joined into the statement, while the
// paper's name is bound.
int paperRows(const QString& table, const QString& paper)
{
    return StoredValue(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 试卷名称=?"), {paper})
        .toInt();
}

void trigger(QWidget* main, const QString& action)
{
    QAction* found = main->findChild<QAction*>(action);
    // On a missing action the macro records the failure and leaves this helper before the null is
    // used. The calling test still goes on.
    QVERIFY2(found, qPrintable(action));
    found->trigger();
}

// topLevelWidgets() also lists hidden windows and menus, which are windows of their own in Qt.
// Both are left out, so what remains is what a command opened.
QList<QWidget*> visibleWindowsOtherThan(QWidget* main)
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible() && !qobject_cast<QMenu*>(window))
            windows.append(window);
    }
    return windows;
}

QStringList visibleWindowNames(QWidget* main)
{
    QStringList names;
    for (const QWidget* window : visibleWindowsOtherThan(main))
        names.append(window->objectName());
    return names;
}

const QString Refused = QStringLiteral("权限不足,无法完成此动作!");

// The events of the given types a widget received, in order, the same type
// counted once in a row.
struct EventRecorder final : QObject
{
    EventRecorder(QWidget* widget, QList<QEvent::Type> types) : m_types(std::move(types))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Repeats in a row are merged because the number of paint events is not fixed: Show,
        // Paint, Paint, Hide is kept as Show, Paint, Hide. The same type is recorded again once
        // another has come between.
        if (m_types.contains(event->type()) && (seen.isEmpty() || seen.last() != event->type()))
            seen.append(event->type());
        // Returning false passes the event on, so watching the widget does not change how it
        // behaves.
        return false;
    }
    QList<QEvent::Type> seen;

private:
    QList<QEvent::Type> m_types;
};

}

class tst_frmMain : public QObject
{
    Q_OBJECT

    // The paper documents 生成试卷 writes stay in the temporary folder for
    // the word processor; the test's own folder takes them.
    QTemporaryDir m_temporary;

private slots:
    // Runs once before the first test. The variable holds for the whole class, and the folder is
    // deleted with the test object.
    void initTestCase()
    {
        QVERIFY(m_temporary.isValid());
        qputenv("TMPDIR", m_temporary.path().toUtf8());
    }
    void cleanupTestCase() { qunsetenv("TMPDIR"); }

    void menusCarryTheirCaptionsAndNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Each pair is an action's object name and its caption. The names are part of the
        // contract, since the tests find every action by them.
        const QList<std::pair<const char*, const char*>> items{{"mnuAdmin", "管理员设置"},
                                                               {"mnuManageSchool", "学校管理"},
                                                               {"mnuClass", "班级管理"},
                                                               {"mnuManage", "教师管理"},
                                                               {"mnuManageStudent", "考生管理"},
                                                               {"mnuStep", "类型录入"},
                                                               {"menLoadXZ", "选择题录入"},
                                                               {"menLoadTK", "填空题录入"},
                                                               {"menLoadJS", "计算题录入"},
                                                               {"menLoadJD", "简答题录入"},
                                                               {"menLoadDesign", "设计题录入"},
                                                               {"mnuNew", "新建随机试卷"},
                                                               {"mnuHandMake", "手动新建试卷"},
                                                               {"mnuMake", "生成试卷"},
                                                               {"mnuMakeAnswers", "生成答案"},
                                                               {"mnuSavePaper", "试卷另存为..."},
                                                               {"mnuResults", "成绩统计"},
                                                               {"mnuInvigilate", "考场监控"},
                                                               {"mnuVariants", "试卷变体..."},
                                                               {"mnuDel", "删除选中试卷"},
                                                               {"mnuAbout", "关于"},
                                                               {"mnuEnd", "退出"}};
        // The names are plain ASCII, while the captions are Chinese text in UTF-8, hence the two
        // conversions.
        for (const auto& [name, caption] : items)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    }

    void menusCarryTheirCaptionsAndNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        MainWindowFolder folder;
        auto* action = mainWindow()->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
    }

    void menusAreInTheirPlaces()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        // The lists are compared in full and in order, separator included. A new menu item has to
        // be added here as well as to the captions above.
        const QList<std::pair<const char*, QStringList>> menus{
            {"mnuBas", {"mnuAdmin", "mnuManageSchool", "mnuClass", "mnuManage", "mnuManageStudent"}},
            {"mnuProblem", {"mnuStep", "menLoadXZ", "menLoadTK", "menLoadJS", "menLoadJD", "menLoadDesign"}},
            {"mnuStart",
             {"mnuNew", "mnuHandMake", "mnuMake", "mnuMakeAnswers", "mnuSavePaper", "mnuResults", "mnuInvigilate",
              "mnuVariants", "mnuBar", "mnuDel"}}};
        for (const auto& [menuName, items] : menus) {
            auto* menu = main->findChild<QMenu*>(QString::fromLatin1(menuName));
            // The menu is checked before its actions are read, and the message names the one that
            // is missing.
            QVERIFY2(menu, menuName);
            QStringList names;
            for (const QAction* action : menu->actions())
                names.append(action->objectName());
            QCOMPARE(names, items);
        }
        QCOMPARE(main->findChild<QMenu*>(QStringLiteral("mnuBas"))->title(), QStringLiteral("基本设置"));
        QCOMPARE(main->findChild<QMenu*>(QStringLiteral("mnuProblem"))->title(), QStringLiteral("试题录入"));
        QCOMPARE(main->findChild<QMenu*>(QStringLiteral("mnuStart"))->title(), QStringLiteral("试卷"));
        QVERIFY(main->findChild<QAction*>(QStringLiteral("mnuBar"))->isSeparator());
    }

    void windowShowsListHeadingsAndMarkedCaption()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        QVERIFY(main->windowTitle().contains(AppTitle()));
        QVERIFY(!main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        auto* label1 = main->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label1->text(), QStringLiteral("双击选题"));
        QCOMPARE(label1->buddy(), list(main));
        QTreeWidgetItem* header = list(main)->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("考卷名称"));
        QCOMPARE(header->text(1), QStringLiteral("类型"));
        // The window has not been shown, so isVisible() would be false for every child. isHidden()
        // is true only for a widget that is itself hidden.
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
        QVERIFY(main->findChild<QProgressBar*>(QStringLiteral("pB"))->isHidden());
        QVERIFY(main->findChild<QLabel*>(QStringLiteral("lblPer"))->text().isEmpty());
    }

    void opensCentredOnTheScreenWithItsFrame()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const QRect screen = main->screen()->availableGeometry();
        // A frame must be there, or the position below would not show that it is counted in.
        QVERIFY(main->frameGeometry().size() != main->size());
        // The place is retried until the window manager has settled. Each half is rounded down
        // separately, so a frame 801 wide on a free width of 1920 is expected at 960 - 400 = 560.
        QTRY_COMPARE(main->frameGeometry().topLeft(),
                     QPoint(screen.width() / 2 + screen.left() - main->frameGeometry().width() / 2,
                            screen.height() / 2 + screen.top() - main->frameGeometry().height() / 2));
    }

    void paperListForEachRole_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<Listing>("expected");
        // By pinyin: 混合 (hun), 计算 (ji), 全部 (quan), 数学 (shu).
        const Listing everyone{{"P混合", "全部"}, {"P全部", "全部"}};
        // Only papers with at least one 全部 row are listed for anyone who is not a student, signed
        // in or not.
        QTest::newRow("nobody yet") << QString() << QString() << everyone;
        QTest::newRow("teacher") << "-2"
                                 << "王芳" << everyone;
        QTest::newRow("level 1") << "1" << QString() << everyone;
        QTest::newRow("level 2") << "2" << QString() << everyone;
        QTest::newRow("level 3") << "3" << QString() << everyone;
        // The paper of two categories is listed once, with the category
        // that comes last in the grouping order.
        QTest::newRow("student of 数学") << "-1"
                                         << "202401010001"
                                         << Listing{{"P混合", "数学"}, {"P全部", "全部"}, {"P数学", "数学"}};
        // For this student only the 全部 row of P混合 matches, so that is the category shown. For a
        // student of 数学 both rows match, and 数学 comes last.
        QTest::newRow("student of 计算机基础")
            << "-1"
            << "202401010002" << Listing{{"P混合", "全部"}, {"P计算", "计算机基础"}, {"P全部", "全部"}};
        // A number without a row in 学生 has no category, so only the papers for everybody remain.
        QTest::newRow("student not in 学生") << "-1"
                                             << "209900000000" << everyone;
    }

    void paperListForEachRole()
    {
        QFETCH(QString, level);
        QFETCH(QString, identity);
        QFETCH(Listing, expected);
        MainWindowFolder folder;
        addPapers(folder);
        signInAs(level, identity);
        // Rows and sign-in are in place before this call. The window is not shown here, so the
        // list must be filled without an activation.
        frmMain* main = mainWindow();
        QCOMPARE(listed(main), expected);
        for (int i = 0; i < list(main)->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list(main)->topLevelItem(i);
            // Each item carries the letter a and the paper's name as its data, for example aP全部.
            QCOMPARE(item->data(0, Qt::UserRole).toString(), QStringLiteral("a") + item->text(0));
            QVERIFY(!item->icon(0).isNull());
        }
    }

    void listIsRefilledWhenTheWindowBecomesActive()
    {
        MainWindowFolder folder;
        addPapers(folder);
        frmMain* main = mainWindow();
        main->show();
        // The refill depends on activation, so each change of the active window is waited for
        // before the list is read.
        QVERIFY(QTest::qWaitForWindowActive(main));
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P混合")));
        // A second window has to take the activation away. Activating a window that is already
        // active changes nothing and would refill nothing.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        addPaperRow(folder, QStringLiteral("A新卷"), QStringLiteral("选择题"), 7, QStringLiteral("全部"));
        // The row is stored but the list still shows two papers, so the growth seen later comes
        // from the activation alone.
        QCOMPARE(listed(main).size(), 2);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(listed(main).first(), QStringList({"A新卷", "全部"}));
        QCOMPARE(listed(main).size(), 3);
        // The paper the user had selected is still selected.
        const QList<QTreeWidgetItem*> selected = list(main)->selectedItems();
        // The selection is read back from the list by its text and not through an item kept from
        // before, since a refill may replace the items.
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first()->text(0), QStringLiteral("P混合"));
    }

    // The order a Chinese reader expects, as the word processor and the file
    // manager sort names: by pinyin, not by character code.
    void papersAreListedInPinyinOrder()
    {
        MainWindowFolder folder;
        // The names are given out of order and mix digits, Chinese and Latin letters, so neither
        // insertion order nor character codes would give the expected result.
        for (const char* paper :
             {"基础知识", "数学期末", "期中测验", "混合练习", "计算机基础", "Access入门", "2024春季"})
            addPaperRow(folder, QString::fromUtf8(paper), QStringLiteral("选择题"), 1, QStringLiteral("全部"));
        QStringList names;
        for (const QStringList& row : listed(mainWindow()))
            names << row.first();
        // Digits first, then Chinese by pinyin, then Latin letters, as zh_CN collates.
        QCOMPARE(names,
                 QStringList({"2024春季", "混合练习", "基础知识", "计算机基础", "期中测验", "数学期末", "Access入门"}));
    }

    // Another copy holds the database locked beyond the busy timeout: the
    // list refreshed on activation stays as it was, without a message; a
    // deletion says the database is busy and keeps the paper. Nothing ends
    // the program, and once the lock is gone all works again.
    void lockedDatabaseIsBusyNotBroken()
    {
        MainWindowFolder folder;
        addPapers(folder);
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Selected now because the deletion further down needs it, and the refresh that fails in
        // between must not lose it.
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P全部")));
        const Listing before = listed(main);
        // The test waits a tenth of a second for the lock, not ten.
        ShortenTheBusyWait();

        // Held by pointer so that the second connection can be closed in the middle of the test,
        // before the last refresh.
        auto other = std::make_unique<OtherCopy>();
        // This lock keeps readers out too, so even filling the list fails while it is held.
        other->holdWriteLock(OtherCopy::Lock::Everything);
        // The new row belongs to the open transaction and cannot be seen until it is committed.
        // Its appearance at the end shows that the list is read again.
        other->exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 类型) VALUES ('A新卷', '全部')"));

        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The refresh could not read the table. The old listing must stay, not an empty one.
        QCOMPARE(listed(main), before);
        QVERIFY(folder.services().prompts().isEmpty());

        // The confirmation comes before the database is touched, so it has to be answered even
        // though the deletion then fails.
        folder.services().queueAnswer(MsgBox::Yes);
        trigger(main, QStringLiteral("mnuDel"));
        // Only the last message is compared, because the confirmation was recorded before it.
        QCOMPARE(folder.services().lastMessage(), DatabaseBusyMessage);
        QCOMPARE(listed(main), before);
        QVERIFY(!folder.services().programEnded());

        // Committed before the connection is dropped, since an open transaction would be rolled
        // back and the new paper lost.
        other->commit();
        other.reset();
        // Both rows of P全部 are still there, so the refused deletion removed nothing.
        QCOMPARE(paperRows(QStringLiteral("试卷"), QStringLiteral("P全部")), 2);
        // The main window is active already, so another window is activated first to make its next
        // activation a change.
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(listed(main).first(), QStringList({"A新卷", "全部"}));
    }

    void doubleClickOnAnEmptyListDoesNothing()
    {
        MainWindowFolder folder;
        // No paper is stored, so the list is empty even for a student.
        signInAs(QStringLiteral("-1"), QStringLiteral("202401010001"));
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        doubleClick(main, nullptr);
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(visibleWindowsOtherThan(main).isEmpty());
    }

    void studentAnsweringNoOpensNothing()
    {
        MainWindowFolder folder;
        addPapers(folder);
        signInAs(QStringLiteral("-1"), QStringLiteral("202401010001"));
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Queued before the double-click, because the question is asked and answered while the
        // click is handled.
        folder.services().queueAnswer(MsgBox::No);
        doubleClick(main, itemNamed(main, QStringLiteral("P数学")));
        // The student's category is 数学, so P数学 is in their list and can be clicked. Exactly one
        // question may appear.
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("您确认要进行试卷名为 P数学的考试吗?")});
        QCOMPARE(folder.services().prompts().first().flags, 36);
        QVERIFY(visibleWindowsOtherThan(main).isEmpty());
    }

    void doubleClickAsTeacherOrSystemUserAsksNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("teacher") << "-2";
        QTest::newRow("level 1") << "1";
        QTest::newRow("level 3") << "3";
    }

    void doubleClickAsTeacherOrSystemUserAsksNothing()
    {
        QFETCH(QString, level);
        MainWindowFolder folder;
        addPapers(folder);
        signInAs(level);
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        doubleClick(main, itemNamed(main, QStringLiteral("P全部")));
        // Only the missing question is checked here, not what the double-click opens for these
        // levels.
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void rightButtonPopsUpThePaperMenu()
    {
        MainWindowFolder folder;
        addPapers(folder);
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* menu = main->findChild<QMenu*>(QStringLiteral("mnuStart"));
        QVERIFY(!menu->isVisible());
        QTreeWidget* lvw = list(main);
        const QPoint where = lvw->visualItemRect(lvw->topLevelItem(0)).center();
        // Only the release is sent, because the menu opens on the release of the right button and
        // needs no press before it.
        QTest::mouseRelease(lvw->viewport(), Qt::RightButton, {}, where);
        // The menu was hidden a moment ago, so its appearance is due to the click. It then has to
        // stand exactly at the pointer, in screen coordinates.
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), lvw->viewport()->mapToGlobal(where));
        // An open popup takes the mouse and keyboard, so it is closed before the next test.
        menu->hide();
    }

    void deletingAPaperRemovesItsAnswers()
    {
        MainWindowFolder folder;
        addPapers(folder);
        // Two answers belong to the paper to be deleted and one to another paper, so deleting too
        // much shows as well as deleting too little.
        addAnswer(folder, QStringLiteral("P全部"), QStringLiteral("202401010001"));
        addAnswer(folder, QStringLiteral("P全部"), QStringLiteral("202401010002"));
        addAnswer(folder, QStringLiteral("P混合"), QStringLiteral("202401010001"));
        frmMain* main = mainWindow();
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P全部")));
        folder.services().queueAnswer(MsgBox::Yes);
        trigger(main, QStringLiteral("mnuDel"));

        // The whole list of messages is compared: after the question, a successful deletion says
        // nothing more.
        QCOMPARE(folder.services().messages(),
                 QStringList{QStringLiteral("您确认要删除试卷名为 P全部对应的试卷文档吗?")});
        QCOMPARE(folder.services().prompts().first().flags, 36);
        QCOMPARE(paperRows(QStringLiteral("试卷"), QStringLiteral("P全部")), 0);
        QCOMPARE(paperRows(QStringLiteral("试卷Log"), QStringLiteral("P全部")), 0);
        // Other papers and their answers stay.
        QCOMPARE(TableRecordCount(QStringLiteral("试卷")), qint16(4));
        // Of the 6 paper rows 2 are gone, and of the 3 answers also 2. The expected values are
        // cast because QCOMPARE wants the same type on both sides.
        QCOMPARE(TableRecordCount(QStringLiteral("试卷Log")), qint16(1));
        // Nobody is signed in, so the list had only P混合 and P全部. It is up to date without a new
        // activation.
        QCOMPARE(listed(main), Listing({{"P混合", "全部"}}));
    }

    void aFailedDeleteOfTheAnswersKeepsThePaper()
    {
        MainWindowFolder folder;
        addPapers(folder);
        addAnswer(folder, QStringLiteral("P全部"), QStringLiteral("202401010001"));
        // The answers cannot be deleted: the paper's rows must stay with them.
        folder.refuseWrites(QStringLiteral("DELETE"), QStringLiteral("试卷Log"), QStringLiteral("答卷被锁定"));
        frmMain* main = mainWindow();
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P全部")));
        folder.services().queueAnswer(MsgBox::Yes);
        trigger(main, QStringLiteral("mnuDel"));

        // Unlike a busy database, a write that fails for another reason ends the program, with
        // exit code 1 and the database's text in the message.
        QVERIFY(folder.services().programEnded());
        QCOMPARE(folder.services().exitCode(), 1);
        QVERIFY(folder.services().lastMessage().contains(QStringLiteral("答卷被锁定")));
        // Both counts are as before. Paper and answers go together or not at all, so no answers
        // are left without their paper and no paper without its answers.
        QCOMPARE(paperRows(QStringLiteral("试卷"), QStringLiteral("P全部")), 2);
        QCOMPARE(paperRows(QStringLiteral("试卷Log"), QStringLiteral("P全部")), 1);
    }

    void deletingAnsweredNoKeepsThePaper()
    {
        MainWindowFolder folder;
        addPapers(folder);
        addAnswer(folder, QStringLiteral("P全部"), QStringLiteral("202401010001"));
        frmMain* main = mainWindow();
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P全部")));
        folder.services().queueAnswer(MsgBox::No);
        trigger(main, QStringLiteral("mnuDel"));
        // The question is the only message. Nothing is reported after a No, and both tables keep
        // all their rows.
        QCOMPARE(folder.services().messages().size(), 1);
        QCOMPARE(TableRecordCount(QStringLiteral("试卷")), qint16(6));
        QCOMPARE(TableRecordCount(QStringLiteral("试卷Log")), qint16(1));
        QCOMPARE(listed(main).size(), 2);
    }

    void paperActionsWithoutSelectionDoNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << "mnuDel";
        QTest::newRow("write document") << "mnuMake";
    }

    void paperActionsWithoutSelectionDoNothing()
    {
        QFETCH(QString, action);
        MainWindowFolder folder;
        addPapers(folder);
        frmMain* main = mainWindow();
        // Cleared explicitly, so that the test does not depend on whether a newly filled list
        // selects something.
        list(main)->clearSelection();
        trigger(main, action);
        // No answer is queued either: without a selection the command must stop before it asks.
        QVERIFY(folder.services().prompts().isEmpty());
        QCOMPARE(TableRecordCount(QStringLiteral("试卷")), qint16(6));
    }

    void writingTheDocumentAsksFirst()
    {
        MainWindowFolder folder;
        addPapers(folder);
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The focus is put elsewhere first. Otherwise finding it on the list after the command
        // would prove nothing.
        main->menuBar()->setFocus();
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P混合")));
        auto* panel = main->findChild<QWidget*>(QStringLiteral("Picture1"));
        // Installed before the command, because the panel is shown and hidden again inside the
        // single trigger() call and could not be seen from outside.
        EventRecorder panelEvents(panel, {QEvent::Show, QEvent::Paint, QEvent::Hide});
        folder.services().queueAnswer(MsgBox::Yes);
        trigger(main, QStringLiteral("mnuMake"));
        QCOMPARE(QApplication::focusWidget(), list(main));
        QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("您确认要生成试卷 P混合对应的试卷文档吗?")});
        QCOMPARE(folder.services().prompts().first().flags, 36);
        // Shown and painted before the writer runs, hidden again after it.
        QCOMPARE(panelEvents.seen, (QList<QEvent::Type>{QEvent::Show, QEvent::Paint, QEvent::Hide}));
        QVERIFY(panel->isHidden());
    }

    void logoSwitchesTheBusyPanel()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        main->show();
        auto* panel = main->findChild<QWidget*>(QStringLiteral("Picture1"));
        // The panel is switched through the host, as other code reaches it. The main window was
        // shown first, since isVisible() is false for any child of a hidden window.
        RealMainWindow().setBusy(true);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("正在处理数据,请等待..."));
        RealMainWindow().setBusy(false);
        QVERIFY(!panel->isVisible());
    }

    void progressBarIsDrivenThroughTheHost()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        auto* pB = main->findChild<QProgressBar*>(QStringLiteral("pB"));
        // The window itself stays unshown here, which is why the bar is checked with isHidden().
        RealMainWindow().setProgressVisible(true);
        RealMainWindow().setProgressMaximum(40);
        // 25 lies within the maximum of 40 set just before. A progress bar ignores a value outside
        // its range.
        RealMainWindow().setProgress(25);
        QVERIFY(!pB->isHidden());
        QCOMPARE(pB->maximum(), 40);
        QCOMPARE(pB->value(), 25);
        RealMainWindow().setProgressVisible(false);
        QVERIFY(pB->isHidden());
    }

    void administrationNeedsLevelOneOrTwo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("window");
        const QList<std::pair<QString, QString>> actions{{"mnuAdmin", "frmUser"},
                                                         {"mnuManageSchool", "frm学校"},
                                                         {"mnuClass", "frm班级"},
                                                         {"mnuManage", "frm教师"},
                                                         {"mnuManageStudent", "frm学生"}};
        // Levels 1 and 2 are let in. Students (-1), teachers (-2) and level 3 are refused.
        const QList<std::pair<QString, bool>> levels{
            {"-1", true}, {"-2", true}, {"1", false}, {"2", false}, {"3", true}};
        for (const auto& [action, window] : actions) {
            // Every action is paired with every level, 5 times 5, so 25 rows. Each row name holds
            // both, which keeps the names distinct.
            for (const auto& [level, refused] : levels)
                QTest::addRow("%s level %s", qPrintable(action), qPrintable(level))
                    << action << level << refused << window;
        }
    }

    void administrationNeedsLevelOneOrTwo()
    {
        QFETCH(QString, action);
        QFETCH(QString, level);
        QFETCH(bool, refused);
        QFETCH(QString, window);
        MainWindowFolder folder;
        signInAs(level);
        frmMain* main = mainWindow();
        trigger(main, action);
        // A refusal gives exactly one message and opens nothing. When the action is allowed it is
        // the other way round: the expected window and no message.
        if (refused) {
            QCOMPARE(folder.services().messages(), QStringList{Refused});
            QCOMPARE(folder.services().prompts().first().flags, 64);
            QVERIFY(visibleWindowsOtherThan(main).isEmpty());
        } else {
            QVERIFY(folder.services().prompts().isEmpty());
            QCOMPARE(visibleWindowNames(main), QStringList{window});
        }
    }

    void otherItemsAreOpenToLevelThree_data()
    {
        // What each item shows: a window, or the question before it acts.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("question");
        // Every row fills either the window or the question, and the empty one means that nothing
        // of that kind may appear.
        const QList<std::pair<const char*, const char*>> editors{
            {"mnuStep", "frm类型"},     {"menLoadXZ", "frm选择题"}, {"menLoadTK", "frm填空题"},
            {"menLoadJS", "frm计算题"}, {"menLoadJD", "frm简答题"}, {"menLoadDesign", "frm设计题"}};
        for (const auto& [action, window] : editors)
            QTest::newRow(action) << QString::fromLatin1(action) << QString::fromUtf8(window) << QString();
        QTest::newRow("mnuAbout") << "mnuAbout"
                                  << "frmAbout" << QString();
        QTest::newRow("mnuMake") << "mnuMake" << QString() << "您确认要生成试卷 P全部对应的试卷文档吗?";
        QTest::newRow("mnuDel") << "mnuDel" << QString() << "您确认要删除试卷名为 P全部对应的试卷文档吗?";
    }

    void otherItemsAreOpenToLevelThree()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, question);
        MainWindowFolder folder;
        addPapers(folder);
        signInAs(QStringLiteral("3"));
        frmMain* main = mainWindow();
        // The paper is selected for all rows. Only the two paper commands need it, and the others
        // must not be disturbed by it.
        list(main)->setCurrentItem(itemNamed(main, QStringLiteral("P全部")));
        // An answer is queued only for commands that ask.
        if (!question.isEmpty())
            folder.services().queueAnswer(MsgBox::Yes);
        trigger(main, action);
        QCOMPARE(folder.services().messages(), question.isEmpty() ? QStringList{} : QStringList{question});
        // For the paper commands this also shows that no window stays open when they are done.
        QCOMPARE(visibleWindowNames(main), window.isEmpty() ? QStringList{} : QStringList{window});
        // The question alone does not show that level 3 may act, so the paper's two rows must
        // really be gone.
        if (action == QLatin1String("mnuDel"))
            QCOMPARE(paperRows(QStringLiteral("试卷"), QStringLiteral("P全部")), 0);
    }

    void aboutOpensOnceWithoutBlocking()
    {
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        main->show();
        trigger(main, QStringLiteral("mnuAbout"));
        // Chosen a second time while the box is open: it must not be created twice.
        trigger(main, QStringLiteral("mnuAbout"));
        const QList<frmAbout*> boxes = main->findChildren<frmAbout*>();
        QCOMPARE(boxes.size(), 1);
        QPointer<frmAbout> about = boxes.first();
        QVERIFY(about->isVisible());
        // If the box were modal, its trigger() would not return until it was closed, and the user
        // could not go on working beside it.
        QVERIFY(!about->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        about->close();
        // Deferred deletions wait for an event loop that the test does not return to, so they are
        // carried out by hand. The guarded pointer turning null shows that the box was deleted and
        // not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about.isNull());
        trigger(main, QStringLiteral("mnuAbout"));
        // After the deletion a new box must be made. A stale pointer to the old one would show
        // here.
        QCOMPARE(main->findChildren<frmAbout*>().size(), 1);
    }

    void closingOrExitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("viaMenu");
        QTest::newRow("close") << false;
        QTest::newRow("退出") << true;
    }

    void closingOrExitEndsTheProgram()
    {
        QFETCH(bool, viaMenu);
        MainWindowFolder folder;
        frmMain* main = mainWindow();
        main->show();
        if (viaMenu)
            trigger(main, QStringLiteral("mnuEnd"));
        else
            main->close();
        // The services record the end of the program, so the test process keeps running. Both ways
        // out give exit code 0, against 1 after a failed write.
        QVERIFY(folder.services().programEnded());
        QCOMPARE(folder.services().exitCode(), 0);
    }

    void openedFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("opens");
        // The columns are action, window, level and whether it opens. The administration windows
        // need level 1 or 2, while the entry windows also open for teachers and level 3.
        QTest::newRow("管理员设置, level 1") << "mnuAdmin"
                                             << "frmUser"
                                             << "1" << true;
        QTest::newRow("管理员设置, level 3") << "mnuAdmin"
                                             << "frmUser"
                                             << "3" << false;
        QTest::newRow("学校管理, level 2") << "mnuManageSchool"
                                           << "frm学校"
                                           << "2" << true;
        QTest::newRow("学校管理, teacher") << "mnuManageSchool"
                                           << "frm学校"
                                           << "-2" << false;
        QTest::newRow("班级管理, level 1") << "mnuClass"
                                           << "frm班级"
                                           << "1" << true;
        QTest::newRow("教师管理, level 2") << "mnuManage"
                                           << "frm教师"
                                           << "2" << true;
        QTest::newRow("考生管理, level 1") << "mnuManageStudent"
                                           << "frm学生"
                                           << "1" << true;
        QTest::newRow("考生管理, level 3") << "mnuManageStudent"
                                           << "frm学生"
                                           << "3" << false;
        QTest::newRow("类型录入, teacher") << "mnuStep"
                                           << "frm类型"
                                           << "-2" << true;
        QTest::newRow("选择题录入") << "menLoadXZ"
                                    << "frm选择题"
                                    << "3" << true;
        QTest::newRow("填空题录入") << "menLoadTK"
                                    << "frm填空题"
                                    << "2" << true;
        QTest::newRow("计算题录入") << "menLoadJS"
                                    << "frm计算题"
                                    << "1" << true;
        QTest::newRow("简答题录入") << "menLoadJD"
                                    << "frm简答题"
                                    << "-2" << true;
        QTest::newRow("设计题录入") << "menLoadDesign"
                                    << "frm设计题"
                                    << "3" << true;
    }

    void openedFromTheMainWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, level);
        QFETCH(bool, opens);
        MainWindowFolder folder;
        SignIn().CurrentLevel = level;
        QWidget* main = RealMainWindow().widget();
        auto* item = main->findChild<QAction*>(action);
        QVERIFY(item);
        // The windows are looked up anew at every call. Only visible ones count, so a window that
        // is closed but not yet deleted is not taken for an open one.
        const auto openWindows = [&] {
            QList<QWidget*> found;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == window && w->isVisible())
                    found << w;
            }
            return found;
        };
        item->trigger();
        if (!opens) {
            QVERIFY(openWindows().isEmpty());
            QCOMPARE(folder.services().messages(), QStringList{"权限不足,无法完成此动作!"});
            // The refused rows end here, since there is no first window to go on with.
            return;
        }
        QCOMPARE(openWindows().size(), 1);
        // A guarded pointer, because the window is deleted further down and the test has to see
        // that happen.
        QPointer<QWidget> first = openWindows().first();
        // Chosen again: the same window comes forward, not a second one.
        item->trigger();
        // The pointer is compared as well as the count, so closing the window and opening a new
        // one would not pass.
        QCOMPARE(openWindows(), QList<QWidget*>{first.data()});
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        // Opened once more after the deletion: the main window must have forgotten the old one and
        // make another.
        item->trigger();
        QCOMPARE(openWindows().size(), 1);
        // Checked at the end, so it covers all three times the item was chosen.
        QVERIFY(folder.services().prompts().isEmpty());
    }

    // Signed in at the start screen, a student's list shows the papers of
    // their category too.
    void studentSeesTheirCategoryAfterSignIn()
    {
        MainWindowFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010001', '张伟', '数学')"));
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES ('P全部', '选择题', 1, 5, '全部'), ('P数学', '选择题', 2, 5, '数学'),"
                                   " ('P计算', '选择题', 3, 5, '计算机基础')"));
        // The pointer is guarded in case the start screen deletes itself once the sign-in is done.
        QPointer<frmLogo> logo = new frmLogo;
        logo->show();
        logo->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(logo));
        QWidget* main = RealMainWindow().widget();
        QTreeWidget* lvw = list(main);
        // Before the sign-in only the paper for everybody is listed. This is the starting point
        // for the change below.
        QCOMPARE(lvw->topLevelItemCount(), 1);
        logo->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QStringLiteral("202401010001"));
        // The student's row sets no password, and the code typed is the last eight digits of the
        // number: 202401010001 gives 01010001.
        logo->findChild<QLineEdit*>(QStringLiteral("txtCode"))->setText(QStringLiteral("01010001"));
        press(logo, "Command1");
        // A successful sign-in brings the main window forward, and that activation refills the
        // list for the student.
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(lvw->topLevelItemCount(), 2);
        // P数学 comes after P全部 in pinyin order, quan before shu. P计算 is of another category and
        // stays out, which makes two.
        QCOMPARE(lvw->topLevelItem(1)->text(0), QStringLiteral("P数学"));
    }

    void aMissingDatabaseIsAskedForBeforeTheStartScreenShows()
    {
        MainWindowFolder folder(TestFolder::Database::None);
        // The box asking for the database is cancelled, which leaves the program nothing to work
        // with.
        folder.services().queueInput(std::nullopt);
        // The end of the program reaches the test as an exception, so nothing after it in the
        // start sequence runs. The macro fails if nothing is thrown.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, StartExamSystem());
        QCOMPARE(folder.services().prompts().size(), 1);
        QCOMPARE(folder.services().prompts().first().kind, ScriptedServices::Prompt::Input);
        // Every top-level window is looked at, so neither the start screen nor the main window may
        // have appeared before the question.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"
