/*
 * Presses the buttons of a usrBar and checks the events it emits, its state number, which buttons
 * are enabled, and the prompts it raises. Each test builds a WindowTestFolder without a database
 * first and the bar after it, so the bar is destroyed while the folder and its scripted prompts
 * still exist. State 0 goes with browsing, 1 with adding and 2 with editing, but state and buttons
 * are checked separately because they can disagree. A press emits the bar's event first, and the
 * bar changes itself only when the handlers have returned.
 */
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/modFrmConfig.h"
#include "ui/usrBar.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Finds a button by object name, not by caption. findChild gives null for an unknown name and the
// callers dereference the result directly, so the names here must match those set in the bar.
QPushButton* button(usrBar& bar, const char* name)
{
    return bar.findChild<QPushButton*>(QLatin1String(name));
}

// The enabled state of the six buttons in their order on the bar.
QString layout(usrBar& bar)
{
    QString states;
    for (const char* name : {"IsBAddNew", "IsBEdit", "IsBDelData", "IsBSave", "IsBCancel", "IsBClose"})
        states += button(bar, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// Digits follow the order used in layout(): here only the fourth, IsBSave, is off. In EditLayout
// the first three are off, and save, cancel and close are on.
const QString BrowseLayout = QStringLiteral("111011");
const QString EditLayout = QStringLiteral("000111");

} // namespace

// Qt Test runs the private slots in declaration order and feeds a test from the slot of the same
// name ending in _data, once per row.
class tst_usrBar final : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAtStart_data();
    void buttonsAtStart();
    void barKeepsItsOwnSize();
    void delInfoWithEmptyNameAsksNothing();
    void delInfoAsks_data();
    void delInfoAsks();
    void pressesChangeStateAndButtons_data();
    void pressesChangeStateAndButtons();
    void unconfirmedSaveKeepsTheEditButtons();
    void saveHandlerConfirmsBeforeTheBarLooks();
    void addNewOnceOnlyDisablesAddNew();
    void eventsComeBeforeTheBarChanges();
    void deleteRefusedBelowLevelOne_data();
    void deleteRefusedBelowLevelOne();
    void deleteByLevelOneRaisesDelData_data();
    void deleteByLevelOneRaisesDelData();
    void deleteDisablesSaveAfterTheEvent();
    void cancelIsNeverDisabled();
    void closeClosesTheHostWindow();
    void showingMarksTheCaptions();
};

void tst_usrBar::buttonsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Positions are in twips, 840 apart, and the test converts them to pixels.
    QTest::addColumn<int>("leftTwips");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("新增") << "IsBAddNew"
                          << "新增" << 0 << true;
    QTest::newRow("编辑") << "IsBEdit"
                          << "编辑" << 840 << true;
    QTest::newRow("删除") << "IsBDelData"
                          << "删除" << 1680 << true;
    QTest::newRow("保存") << "IsBSave"
                          << "保存" << 2520 << false;
    QTest::newRow("取消") << "IsBCancel"
                          << "取消" << 3360 << true;
    QTest::newRow("关闭") << "IsBClose"
                          << "关闭" << 4200 << true;
}

void tst_usrBar::buttonsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, leftTwips);
    QFETCH(bool, enabled);

    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    auto* b = bar.findChild<QPushButton*>(name);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    // 15 twips make one pixel here: the 编辑 row has left 840, so x is 56, and the button measures
    // 49 by 20 pixels.
    QCOMPARE(b->geometry(), QRect(leftTwips / 15, 0, 735 / 15, 300 / 15));
    QCOMPARE(b->isEnabled(), enabled);
    QCOMPARE(b->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(b->font().pointSizeF(), 8.25);
    QCOMPARE(bar.CurrentSate(), 0);
    QCOMPARE(bar.property("SaveConfirmed").toBool(), false);
    QCOMPARE(bar.property("AddNewOnce").toBool(), false);
}

void tst_usrBar::barKeepsItsOwnSize()
{
    WindowTestFolder folder(TestFolder::Database::None);
    QWidget host;
    // Declared after its parent so that it is destroyed first and detaches itself; in the other
    // order the host would delete a stack object.
    usrBar bar(&host);
    bar.resize(900, 120);
    // 4935 is the right edge of the last button, 4200 + 735, and gives 329 pixels. 305 / 15 is an
    // integer division, so the height is 20. The requested 900 by 120 must have no effect.
    QCOMPARE(bar.size(), QSize(4935 / 15, 305 / 15));
}

void tst_usrBar::delInfoWithEmptyNameAsksNothing()
{
    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    // An empty name counts as agreement: the result is true although nobody was asked.
    QVERIFY(bar.DelInfo(QString()));
    QVERIFY(folder.services().prompts().isEmpty());
}

void tst_usrBar::delInfoAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::newRow("Yes") << int(MsgBox::Yes) << true;
    QTest::newRow("No") << int(MsgBox::No) << false;
}

void tst_usrBar::delInfoAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, result);

    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    // The answer has to be queued before DelInfo runs, because the prompt is answered during that
    // call.
    folder.services().queueAnswer(answer);

    QCOMPARE(bar.DelInfo(QStringLiteral("张三")), result);

    const auto& prompts = folder.services().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.first().text, QStringLiteral("您确定要删除 张三 的信息?"));
    QCOMPARE(prompts.first().flags, 36);
    QCOMPARE(prompts.first().title, MessageTitle());
}

void tst_usrBar::pressesChangeStateAndButtons_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("buttons");

    QTest::newRow("新增") << QStringList{"IsBAddNew"} << 1 << EditLayout;
    QTest::newRow("编辑") << QStringList{"IsBEdit"} << 2 << EditLayout;
    QTest::newRow("新增, 取消") << QStringList{"IsBAddNew", "IsBCancel"} << 0 << BrowseLayout;
    QTest::newRow("编辑, 取消") << QStringList{"IsBEdit", "IsBCancel"} << 0 << BrowseLayout;
    // Cancelling with nothing to cancel leaves the bar as it started.
    QTest::newRow("取消 in browse") << QStringList{"IsBCancel"} << 0 << BrowseLayout;
}

void tst_usrBar::pressesChangeStateAndButtons()
{
    QFETCH(QStringList, presses);
    QFETCH(int, state);
    QFETCH(QString, buttons);

    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    for (const QString& name : presses)
        bar.findChild<QPushButton*>(name)->click();

    QCOMPARE(bar.CurrentSate(), state);
    QCOMPARE(layout(bar), buttons);
}

void tst_usrBar::unconfirmedSaveKeepsTheEditButtons()
{
    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    QSignalSpy saved(&bar, &usrBar::Save);
    button(bar, "IsBEdit")->click();
    button(bar, "IsBSave")->click();

    QCOMPARE(saved.count(), 1);
    // Save returns the state to 0 even without confirmation, while the buttons stay as they were
    // for editing. The user can then save again or cancel.
    QCOMPARE(bar.CurrentSate(), 0);
    QCOMPARE(layout(bar), EditLayout);
}

void tst_usrBar::saveHandlerConfirmsBeforeTheBarLooks()
{
    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    // The connection is direct, so SaveStatic(true) runs inside the emit and the bar finds the
    // flag set when it chooses the buttons. A queued connection would come too late.
    connect(&bar, &usrBar::Save, &bar, [&] { bar.SaveStatic(true); });
    button(bar, "IsBAddNew")->click();
    button(bar, "IsBSave")->click();

    QCOMPARE(bar.CurrentSate(), 0);
    QCOMPARE(layout(bar), BrowseLayout);
    // The confirmation stays set after the save; using it does not clear it.
    QCOMPARE(bar.property("SaveConfirmed").toBool(), true);
}

void tst_usrBar::addNewOnceOnlyDisablesAddNew()
{
    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    QSignalSpy added(&bar, &usrBar::AddNew);
    // After this call an add press still emits AddNew, but the state stays 0 and only the add
    // button goes off: 111011 becomes 011011.
    bar.AddNewEnable();
    button(bar, "IsBAddNew")->click();

    QCOMPARE(added.count(), 1);
    QCOMPARE(bar.CurrentSate(), 0);
    QCOMPARE(layout(bar), QStringLiteral("011011"));
}

void tst_usrBar::eventsComeBeforeTheBarChanges()
{
    WindowTestFolder folder(TestFolder::Database::None);
    usrBar bar;
    // What each handler saw of the bar: the state and the buttons.
    QStringList seen;
    auto record = [&](const char* event) {
        // The event name is captured by value because the parameter is gone once record returns;
        // the bar and the list outlive the handlers and are captured by reference.
        return [&, event] {
            seen << QStringLiteral("%1 %2 %3").arg(QLatin1String(event)).arg(bar.CurrentSate()).arg(layout(bar));
        };
    };
    connect(&bar, &usrBar::AddNew, &bar, record("AddNew"));
    connect(&bar, &usrBar::Edit, &bar, record("Edit"));
    connect(&bar, &usrBar::Save, &bar, record("Save"));
    connect(&bar, &usrBar::Cancel, &bar, record("Cancel"));

    button(bar, "IsBAddNew")->click();
    button(bar, "IsBCancel")->click();
    button(bar, "IsBEdit")->click();
    button(bar, "IsBSave")->click();
    button(bar, "IsBCancel")->click();

    // Each entry shows the bar as the previous press left it. "Save 2 000111" is still the edit
    // state, and the last Cancel sees state 0 with edit buttons because the save was not
    // confirmed.
    QCOMPARE(seen,
             (QStringList{
                 "AddNew 0 111011",
                 "Cancel 1 000111",
                 "Edit 0 111011",
                 "Save 2 000111",
                 "Cancel 0 000111",
             }));
}

void tst_usrBar::deleteRefusedBelowLevelOne_data()
{
    // Values on both sides of 1 are refused, as is an empty level, so the check must be for
    // equality with 1 and not for a range.
    QTest::addColumn<QString>("level");
    QTest::newRow("管理员") << "2";
    QTest::newRow("普通用户") << "3";
    QTest::newRow("nobody") << "";
    QTest::newRow("student") << "-1";
}

void tst_usrBar::deleteRefusedBelowLevelOne()
{
    QFETCH(QString, level);

    WindowTestFolder folder(TestFolder::Database::None);
    SignIn().CurrentLevel = level;
    usrBar bar;
    QSignalSpy deleted(&bar, &usrBar::DelData);
    button(bar, "IsBDelData")->click();

    // A refusal shows one message, emits no DelData and leaves the buttons alone.
    QCOMPARE(deleted.count(), 0);
    const auto& prompts = folder.services().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.first().text, QStringLiteral("你没有权限删除"));
    QCOMPARE(prompts.first().flags, 64);
    QCOMPARE(layout(bar), BrowseLayout);
}

void tst_usrBar::deleteByLevelOneRaisesDelData_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("1") << "1";
    // The level is compared as a number.
    QTest::newRow("space before") << " 1";
    // A text comparison with "1" would refuse this row and the one before it.
    QTest::newRow("1.0") << "1.0";
}

void tst_usrBar::deleteByLevelOneRaisesDelData()
{
    QFETCH(QString, level);

    WindowTestFolder folder(TestFolder::Database::None);
    SignIn().CurrentLevel = level;
    usrBar bar;
    QSignalSpy deleted(&bar, &usrBar::DelData);
    button(bar, "IsBDelData")->click();

    QCOMPARE(deleted.count(), 1);
    QVERIFY(folder.services().prompts().isEmpty());
    QCOMPARE(layout(bar), BrowseLayout);
}

void tst_usrBar::deleteDisablesSaveAfterTheEvent()
{
    WindowTestFolder folder(TestFolder::Database::None);
    SignIn().CurrentLevel = QStringLiteral("1");
    usrBar bar;
    // A host that starts editing when asked to delete: the bar is in the
    // edit state, with 保存 enabled, when the event returns.
    connect(&bar, &usrBar::DelData, &bar, [&] { button(bar, "IsBEdit")->click(); });
    button(bar, "IsBDelData")->click();

    QCOMPARE(bar.CurrentSate(), 2);
    // The nested edit press gives 000111, then the rest of the delete press turns off save and
    // gives 000011. The state stays 2.
    QCOMPARE(layout(bar), QStringLiteral("000011"));
}

void tst_usrBar::cancelIsNeverDisabled()
{
    WindowTestFolder folder(TestFolder::Database::None);
    SignIn().CurrentLevel = QStringLiteral("1");
    usrBar bar;
    bar.AddNewEnable();
    // click() does nothing on a disabled button, so some presses have no effect, such as the first
    // IsBAddNew, which follows an unconfirmed save. Cancel is checked after every step all the
    // same.
    for (const char* name : {"IsBEdit", "IsBSave", "IsBAddNew", "IsBCancel", "IsBAddNew", "IsBDelData", "IsBSave"}) {
        button(bar, name)->click();
        QVERIFY2(button(bar, "IsBCancel")->isEnabled(), name);
    }
}

void tst_usrBar::closeClosesTheHostWindow()
{
    WindowTestFolder folder(TestFolder::Database::None);
    QWidget host;
    // The host owns this bar and deletes it.
    auto* bar = new usrBar(&host);
    // Starts false, so the test also fails if CloseForm is never emitted. The host must be shown
    // first, or isVisible() would be false in the handler too.
    bool hostOpenDuringEvent = false;
    connect(bar, &usrBar::CloseForm, bar, [&] { hostOpenDuringEvent = host.isVisible(); });
    host.show();

    button(*bar, "IsBClose")->click();

    QVERIFY(hostOpenDuringEvent);
    QVERIFY(!host.isVisible());
}

void tst_usrBar::showingMarksTheCaptions()
{
    WindowTestFolder folder(TestFolder::Database::None);
    QWidget other;
    other.setWindowTitle(QStringLiteral("学生"));
    QWidget host;
    host.setWindowTitle(QStringLiteral("编辑"));
    // The bar is only created, never called: showing its host is enough to trigger the captions.
    new usrBar(&host);

    host.show();

    QCOMPARE(host.windowTitle(), QStringLiteral("编辑-") + AppTitle());
    // The other window has no bar and is never shown, yet its title gets the same suffix, so the
    // marking reaches beyond the host.
    QCOMPARE(other.windowTitle(), QStringLiteral("学生-") + AppTitle());
}

// Supplies main() for the test program. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(tst_usrBar)
#include "tst_usrBar.moc"
