// The system user window: adding with its checks, deleting with its guard,
// the password column of the grid.

#include "core/AppServices.h"
#include "core/Passwords.h"
#include "core/Recordset.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "signin/frmUser.h"
#include "support/FixturePasswords.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"
#include "ui/UsrText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Whole message texts, compared character by character with what ScriptedServices recorded. When
// the window words a message differently, its constant here has to follow.
const QString PermissionRefused = QStringLiteral("权限不足,无法完成此动作!");
const QString NameTaken = QStringLiteral("库里已经有改用名,请输入新的用户名称!");
const QString LevelRefused = QStringLiteral("请选择合法的职位!");
const QString LastSuperUser = QStringLiteral("不能删除唯一一个超级管理员!");

// One row for addUsers. A level of 1 is a super administrator, 2 an administrator and 3 an
// ordinary user.
struct User
{
    QString name;
    int level;
};

// Writes the rows straight into the table, past the window's own checks, in the order of the list.
// Tests count on that order: the first user becomes grid row 0 and comes first in userNames().
// Everyone gets the password "pw".
void addUsers(TestFolder& folder, const QList<User>& users)
{
    for (const User& user : users) {
        // The level goes into userID as well, as the window itself stores it. Two super
        // administrators therefore share the userID 1, and the tests look users up by name.
        folder.exec(QStringLiteral("insert into tblUser (userID, UserName, Password, UserLevel) values (?, ?, ?, ?)"),
                    {user.level, user.name, FixturePasswords::Hashed(QStringLiteral("pw")), user.level});
    }
}

// Asks the database, not the grid, so a comparison shows what was really stored or deleted.
QStringList userNames()
{
    return StoredTexts(QStringLiteral("select UserName from tblUser order by rowid"));
}

// The result is read by position: 0 is userID, 1 the stored password, 2 the level.
QVariantList userRow(const QString& name)
{
    return StoredRow(QStringLiteral("select userID, Password, UserLevel from tblUser where UserName = ?"), {name});
}

// Opens the window and waits until it is active, because focus moves and
// QApplication::focusWidget() depend on an active window. If it doesn't become active there is
// only a warning, and the test goes on with the window.
frmUser* openUsers()
{
    auto* window = new frmUser;
    // The window deletes itself after closing, so callers keep it in a QPointer, which turns null
    // at that moment.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("frmUser not active");
    return window;
}

// Returns the composite control. The part that takes the keyboard focus is its inner box(), so
// focus is set and compared there, under the object name txtText1.
UsrText* nameBox(QWidget* w)
{
    return w->findChild<UsrText*>("UsrUserName");
}
// Index 0 is the password, index 1 its repetition.
QLineEdit* passwordBox(QWidget* w, int index)
{
    return w->findChild<QLineEdit*>(QStringLiteral("txtPws1_%1").arg(index));
}
QComboBox* levelBox(QWidget* w)
{
    return w->findChild<QComboBox*>("ComUserLevel");
}
QTableView* grid(QWidget* w)
{
    return w->findChild<QTableView*>("dgUser");
}

// Sets the texts without moving the focus, so filling a box does not count as leaving it. The
// level goes in as edit text and may be one the list doesn't offer, such as 管理员 or 经理.
void fill(QWidget* w, const QString& name, const QString& password, const QString& again, const QString& level)
{
    nameBox(w)->setText(name);
    passwordBox(w, 0)->setText(password);
    passwordBox(w, 1)->setText(again);
    levelBox(w)->setEditText(level);
}

// Presses a button and lets the checks it queued run.
void pressAndSettle(QWidget* w, const char* name)
{
    press(w, name);
    QCoreApplication::processEvents();
}

// Makes a grid row current as a click on it does.
void selectRow(QWidget* w, int row)
{
    QTableView* view = grid(w);
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the view. Column 1 has to be a visible column, or there would be no cell to hit.
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

}

// Each test makes its own WindowTestFolder, puts users in, sets the signed-in level where rights
// matter, and only then opens the window, which lists the users as it opens. It then works the
// controls and compares three things: the prompts the scripted services recorded, the focus, and
// the rows in the table. Slots ending in _data supply the rows for the test of the same name.
class tst_frmUser : public QObject
{
    Q_OBJECT

private slots:
    void theWindowShowsItsControlsAndUsers()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"张三", 3}});
        QPointer<frmUser> window = openUsers();
        QCOMPARE(window->windowTitle(), QStringLiteral("系统用户设置"));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(nameBox(window)->tag(), QStringLiteral("1"));
        QVERIFY(nameBox(window)->text().isEmpty());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(passwordBox(window, i)->echoMode(), QLineEdit::Password);
            QCOMPARE(passwordBox(window, i)->property("tag").toString(), QStringLiteral("1"));
            QVERIFY(passwordBox(window, i)->text().isEmpty());
        }
        // The list offers only two of the three levels. 管理员 is accepted too, but has to be typed,
        // as aSuperAdministratorAddsAUser shows.
        QCOMPARE(levelBox(window)->currentText(), QStringLiteral("普通用户"));
        QCOMPARE(levelBox(window)->count(), 2);
        QCOMPARE(levelBox(window)->itemText(0), QStringLiteral("普通用户"));
        QCOMPARE(levelBox(window)->itemText(1), QStringLiteral("超级管理员"));
        QCOMPARE(window->findChild<QPushButton*>("IsBAddUser")->text(), QStringLiteral("添加"));
        QCOMPARE(window->findChild<QPushButton*>("IsBDel")->text(), QStringLiteral("删除"));
        QCOMPARE(window->findChild<QPushButton*>("IsBCancel")->text(), QStringLiteral("取消"));
        QCOMPARE(window->findChild<QLabel*>("lblGridCaption")->text(), QStringLiteral("系统用户信息设置"));
        QCOMPARE(window->findChild<QLabel*>("lblNote")->text(),
                 QStringLiteral("您可以直接修改表格中的密码来更改对应用户的密码!"));
        // Compared line by line, so a failure names the line that differs.
        QCOMPARE(window->findChild<QLabel*>("lblExplain")->text().split(QLatin1Char('\n')),
                 (QStringList{"简单说明:", "  为保证数据的安全性,该系统采用三种用户级别来判定级别.", "",
                              "  超级管理员 : 添加删除用户,修改删除库中数据,查看数据!",
                              "  管理员     : 修改删除数据,查看数据!", "  普通用户   : 查看数据!", "",
                              "(由于系统功能不是很多所以没加入更多的权限设定)"}));

        // The grid: three visible columns under their captions, one row per user, passwords masked.
        QTableView* view = grid(window);
        QStringList headings;
        // Hidden columns are skipped: the model may carry fields the user doesn't see.
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (!view->isColumnHidden(c))
                headings << view->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(headings, (QStringList{"用户名", "密码", "用户级别"}));
        QCOMPARE(view->model()->rowCount(), 2);
        // Recordset fields and model columns share one numbering, so the field's index also serves
        // as the column.
        const int password = window->UserRecords()->FieldIndex("Password");
        for (int row = 0; row < 2; ++row)
            QCOMPARE(view->model()->index(row, password).data().toString(), QStringLiteral("******"));
        QCOMPARE(view->currentIndex().row(), 0);
    }

    // Pairs each level name with the number it is stored as, 1 to 3.
    void aSuperAdministratorAddsAUser_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("number");
        QTest::newRow("超级管理员") << "超级管理员" << 1;
        QTest::newRow("管理员 typed, not in the list") << "管理员" << 2;
        QTest::newRow("普通用户") << "普通用户" << 3;
    }

    // Follows one successful addition through all its results: no prompt, the stored row, the
    // level the window remembers, the emptied boxes and the grid.
    void aSuperAdministratorAddsAUser()
    {
        QFETCH(QString, level);
        QFETCH(int, number);
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        SignIn().CurrentLevel = QStringLiteral("1");
        QPointer<frmUser> window = openUsers();
        fill(window, QStringLiteral("李四"), QStringLiteral("秘密"), QStringLiteral("秘密"), level);
        pressAndSettle(window, "IsBAddUser");
        // Should a check refuse the input after all, the failure prints the message it gave.
        QVERIFY2(folder.services().prompts().isEmpty(), qPrintable(folder.services().lastMessage()));

        const QVariantList row = userRow(QStringLiteral("李四"));
        QCOMPARE(row.size(), 3);
        // userID carries the level as well.
        QCOMPARE(row.at(0).toInt(), number);
        QCOMPARE(row.at(2).toInt(), number);
        // Two separate facts: the stored text has the form of a hash, and it is the hash of what
        // was typed. The plain password must not reach the table.
        QVERIFY(Passwords::IsHashed(row.at(1).toString()));
        QVERIFY(Passwords::Matches(row.at(1), QStringLiteral("秘密")));
        // QCOMPARE needs both sides to be of one type, hence the cast to qint16.
        QCOMPARE(window->NewUserLevel(), qint16(number));

        // The boxes are emptied, the level stays, the grid shows the new user.
        QVERIFY(nameBox(window)->text().isEmpty());
        QVERIFY(passwordBox(window, 0)->text().isEmpty());
        QVERIFY(passwordBox(window, 1)->text().isEmpty());
        QCOMPARE(levelBox(window)->currentText(), level);
        // One user from the fixture and one just added.
        QCOMPARE(grid(window)->model()->rowCount(), 2);
    }

    // Each row is wrong in a chosen way and names the one message expected. An empty "focused"
    // means the row makes no claim about where the focus ends up.
    void addingRefusals_data()
    {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");

        // Everything typed here is valid, so only the signed-in level can cause the refusal.
        QTest::newRow("level 2 may not add") << "2"
                                             << "李四"
                                             << "a"
                                             << "a"
                                             << "普通用户" << PermissionRefused << "";
        // Breaks two rules at once, an empty name and unequal passwords. Expecting the password
        // message pins the order of the checks.
        QTest::newRow("passwords differ, before the required check") << "1"
                                                                     << ""
                                                                     << "a"
                                                                     << "b"
                                                                     << "普通用户"
                                                                     << "输入的密码二次不一致,请确认!"
                                                                     << "txtPws1_0";
        QTest::newRow("empty name") << "1"
                                    << ""
                                    << "a"
                                    << "a"
                                    << "普通用户"
                                    << "必填项,不允许为空!"
                                    << "txtText1";
        // Two empty passwords are equal and so pass the comparison; it is the required check that
        // stops them.
        QTest::newRow("empty passwords") << "1"
                                         << "李四"
                                         << ""
                                         << ""
                                         << "普通用户"
                                         << "必填项,不允许为空!"
                                         << "txtPws1_0";
        QTest::newRow("invalid level") << "1"
                                       << "李四"
                                       << "a"
                                       << "a"
                                       << "经理" << LevelRefused << "ComUserLevel";
        // The name is the one the test's fixture has already stored.
        QTest::newRow("taken name") << "1"
                                    << "admin"
                                    << "a"
                                    << "a"
                                    << "普通用户" << NameTaken << "txtText1";
    }

    void addingRefusals()
    {
        QFETCH(QString, signedIn);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, level);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        SignIn().CurrentLevel = signedIn;
        QPointer<frmUser> window = openUsers();
        // Parks the focus on a button, so that finding it in an input box later proves the refusal
        // put it there. Processing events lets anything queued by this focus change run before the
        // boxes are filled.
        window->findChild<QPushButton*>("IsBCancel")->setFocus();
        QCoreApplication::processEvents();
        fill(window, name, password, again, level);
        pressAndSettle(window, "IsBAddUser");
        // Comparing the whole list also proves that no second message followed the first. It must
        // come before the next line, which takes the first prompt and needs one to be there.
        QCOMPARE(folder.services().messages(), QStringList{message});
        QCOMPARE(folder.services().prompts().first().flags, int(MsgBox::Information));
        if (!focused.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // Whatever the reason for the refusal, the table still holds the fixture's user alone.
        QCOMPARE(userNames(), QStringList{"admin"});
    }

    void leavingTheLevelBox_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("number");
        QTest::newRow("超级管理员") << "超级管理员" << 1;
        QTest::newRow("管理员") << "管理员" << 2;
        QTest::newRow("普通用户") << "普通用户" << 3;
        // The trailing space is the point: the text is matched exactly, without trimming, so this
        // is no legal level and gives 0.
        QTest::newRow("anything else") << "管理员 " << 0;
    }

    // Checks the level as the focus leaves its box, without pressing any button.
    void leavingTheLevelBox()
    {
        QFETCH(QString, level);
        QFETCH(int, number);
        WindowTestFolder folder;
        QPointer<frmUser> window = openUsers();
        // The box must have the focus first, or moving on to the password box would not be leaving
        // it. The check runs from the event queue, so its outcome shows only after
        // processEvents().
        levelBox(window)->setFocus(Qt::TabFocusReason);
        levelBox(window)->setEditText(level);
        passwordBox(window, 0)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(window->NewUserLevel(), qint16(number));
        // A legal level passes silently. The number 0 marks the refused one, which goes on to the
        // message and focus checks below.
        if (number != 0) {
            QVERIFY(folder.services().prompts().isEmpty());
            return;
        }
        QCOMPARE(folder.services().messages(), QStringList{LevelRefused});
        // The password box had taken the focus; the refusal brings it back.
        QCOMPARE(QApplication::focusWidget(), levelBox(window));
    }

    // Leaves the name box twice, first with a taken name and then with a free one, and follows
    // UserNameAccepted() from false to true.
    void leavingTheNameBoxWithATakenName()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"张三", 3}});
        QPointer<frmUser> window = openUsers();
        // Moves the current row to the second user. Without this, finding the first row current at
        // the end would prove nothing about the grid having been bound again.
        selectRow(window, 1);
        QCoreApplication::processEvents();
        nameBox(window)->box()->setFocus(Qt::TabFocusReason);
        nameBox(window)->setText(QStringLiteral("张三"));
        passwordBox(window, 0)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(folder.services().messages(), QStringList{NameTaken});
        QVERIFY(!window->UserNameAccepted());
        QCOMPARE(QApplication::focusWidget(), nameBox(window)->box());
        // The grid lists every user again, its first row current.
        QCOMPARE(grid(window)->model()->rowCount(), 2);
        QCOMPARE(grid(window)->currentIndex().row(), 0);

        // Forgets the first refusal, so the empty list below speaks only for the second attempt.
        // The focus is already back in the name box, so moving to the password box leaves it
        // again.
        folder.services().clearPrompts();
        nameBox(window)->setText(QStringLiteral("王五"));
        passwordBox(window, 0)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(window->UserNameAccepted());
    }

    // Both the taken name and the invalid level would bring up a message if they were checked.
    // Cancelling has to get past them without any.
    void cancelClosesWithoutChecks()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        QPointer<frmUser> window = openUsers();
        nameBox(window)->box()->setFocus(Qt::TabFocusReason);
        nameBox(window)->setText(QStringLiteral("admin"));
        levelBox(window)->setEditText(QStringLiteral("无效"));
        QTest::mouseClick(window->findChild<QPushButton*>("IsBCancel"), Qt::LeftButton);
        // Deletion on close is deferred, so the window object still exists here, although it
        // already reports closing and has closed its recordset.
        QVERIFY(window);
        QVERIFY(window->Closing());
        QVERIFY(!window->UserRecords()->IsOpen());
        // Gives queued checks the chance to run while the window is closing; they must stay
        // silent. processEvents() alone doesn't deliver deferred deletions, so these are sent
        // explicitly before the pointer is expected to be null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void escapeDoesNotCloseTheWindow()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        QPointer<frmUser> window = openUsers();
        nameBox(window)->setText(QStringLiteral("王五"));
        QTest::keyClick(passwordBox(window, 0), Qt::Key_Escape);
        // Had Escape closed the window, its deferred deletion would take effect here and the
        // pointer would be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(nameBox(window)->text(), QStringLiteral("王五"));
    }

    // With two super administrators one may go; after that the other is the last and is refused.
    void deletingWithTwoSuperAdministrators()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"boss", 1}, {"张三", 3}});
        SignIn().CurrentLevel = QStringLiteral("1");
        QPointer<frmUser> window = openUsers();
        selectRow(window, 1);
        // The answer has to be queued before the button is pressed, because the scripted message
        // box returns within the press. An unscripted question fails the test.
        folder.services().queueAnswer(MsgBox::Ok);
        pressAndSettle(window, "IsBDel");
        QCOMPARE(folder.services().messages(), QStringList{"您确认要删除 用户:boss的相关信息?"});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkCancel | MsgBox::Question);
        QCOMPARE(userNames(), (QStringList{"admin", "张三"}));
        // Three users less the deleted one; the grid has followed the table.
        QCOMPARE(grid(window)->model()->rowCount(), 2);

        folder.services().clearPrompts();
        // Row 0 is admin, now the only super administrator. No answer is queued, so asking for
        // confirmation instead of refusing would fail the test.
        selectRow(window, 0);
        pressAndSettle(window, "IsBDel");
        QCOMPARE(folder.services().messages(), QStringList{LastSuperUser});
        QCOMPARE(userNames(), (QStringList{"admin", "张三"}));
    }

    // The question is the same in both rows; only the answer decides which users are left.
    void deletingAnOrdinaryUser_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("OK deletes") << int(MsgBox::Ok) << QStringList{"admin"};
        QTest::newRow("Cancel keeps") << int(MsgBox::Cancel) << QStringList{"admin", "张三"};
    }

    void deletingAnOrdinaryUser()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"张三", 3}});
        SignIn().CurrentLevel = QStringLiteral("1");
        QPointer<frmUser> window = openUsers();
        selectRow(window, 1);
        folder.services().queueAnswer(answer);
        pressAndSettle(window, "IsBDel");
        QCOMPARE(folder.services().messages(), QStringList{"您确认要删除 用户:张三的相关信息?"});
        QCOMPARE(userNames(), left);
    }

    // The refusal is the only message, so the right to delete is checked before the confirmation
    // is asked for.
    void level2MayNotDelete()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"张三", 3}});
        SignIn().CurrentLevel = QStringLiteral("2");
        QPointer<frmUser> window = openUsers();
        selectRow(window, 1);
        pressAndSettle(window, "IsBDel");
        QCOMPARE(folder.services().messages(), QStringList{PermissionRefused});
        QCOMPARE(userNames(), (QStringList{"admin", "张三"}));
    }

    // The signed-in level would allow deleting, but there is no row to delete. Neither a question
    // nor a refusal may appear.
    void deleteWithoutUsersDoesNothing()
    {
        WindowTestFolder folder;
        SignIn().CurrentLevel = QStringLiteral("1");
        QPointer<frmUser> window = openUsers();
        pressAndSettle(window, "IsBDel");
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(window);
    }

    // Tests two barriers: the flags, which keep the view from opening an editor, and setData(),
    // which refuses a write made directly on the model. The table is read afterwards to show that
    // nothing got through.
    void onlyThePasswordCellsAreEditable()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        QPointer<frmUser> window = openUsers();
        QAbstractItemModel* model = grid(window)->model();
        const Recordset* records = window->UserRecords();
        for (const char* column : {"UserName", "UserLevel"}) {
            const QModelIndex cell = model->index(0, records->FieldIndex(column));
            QVERIFY(!(model->flags(cell) & Qt::ItemIsEditable));
            QVERIFY(!model->setData(cell, QStringLiteral("3")));
        }
        QCOMPARE(userNames(), QStringList{"admin"});
        QCOMPARE(userRow("admin").at(2).toInt(), 1);
    }

    // A name or password the database would not give back as typed: the
    // plain message, the focus in its box, no user added.
    void anUnstorableTextIsRefused_data()
    {
        // The number is the index into the test's list of texts: 0 the name, 1 the password, 2 its
        // repetition.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("focused");
        QTest::newRow("name") << 0 << "txtText1";
        QTest::newRow("password") << 1 << "txtPws1_0";
        QTest::newRow("password again") << 2 << "txtPws1_1";
    }

    void anUnstorableTextIsRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, focused);
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        SignIn().CurrentLevel = QStringLiteral("1");
        QPointer<frmUser> window = openUsers();
        window->findChild<QPushButton*>("IsBCancel")->setFocus();
        QCoreApplication::processEvents();
        QStringList texts{QStringLiteral("李四"), QStringLiteral("a"), QStringLiteral("a")};
        // Half of a surrogate pair on its own, which is not valid Unicode text. In the password
        // rows it also makes the two passwords differ, yet the storage message is expected, so
        // that check comes before the comparison.
        texts[box] += QChar(0xD834);
        fill(window, texts[0], texts[1], texts[2], QStringLiteral("普通用户"));
        pressAndSettle(window, "IsBAddUser");
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        // A plain OK box, where the refusals in addingRefusals carry the information flag.
        QCOMPARE(folder.services().prompts().first().flags, int(MsgBox::OkOnly));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(userNames(), QStringList{"admin"});
    }

    // In the grid's password cell such characters are refused as they are
    // typed: the cell keeps its editor and the stored password stays.
    void anUnstorablePasswordIsRefusedInTheGrid()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}});
        QPointer<frmUser> window = openUsers();
        QTableView* view = grid(window);
        const QModelIndex cell = view->model()->index(0, window->UserRecords()->FieldIndex("Password"));
        // Taking the focus to the grid first lets the check of the box being left run before the
        // editor opens, so it cannot disturb the editing.
        view->setFocus();
        QCoreApplication::processEvents();
        view->setCurrentIndex(cell);
        view->edit(cell);
        // An item view creates its cell editor as a child of the viewport. None is found if the
        // cell did not open for editing.
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        // Sends the text as a single key event, since these characters have no key codes of their
        // own. The first character is an ordinary one, the second a Unicode noncharacter.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("新") + QChar(0xFFFE),
                            Qt::NoModifier);
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(QApplication::focusWidget(), editor);
        // Enter would store whatever the editor had accepted. The old password still matching
        // shows that not even the ordinary character was taken.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(Passwords::Matches(userRow(QStringLiteral("admin")).at(1), QStringLiteral("pw")));
    }

    void aPasswordTypedIntoTheGridIsStoredHashed()
    {
        WindowTestFolder folder;
        addUsers(folder, {{"admin", 1}, {"张三", 3}});
        QPointer<frmUser> window = openUsers();
        QTableView* view = grid(window);
        const int password = window->UserRecords()->FieldIndex("Password");
        const QModelIndex cell = view->model()->index(1, password);
        QVERIFY(view->model()->flags(cell) & Qt::ItemIsEditable);
        // The user opens the cell's editor, types and leaves it with Enter.
        view->setFocus();
        // Leaving the name box for the grid has run its check (which binds the grid again).
        QCoreApplication::processEvents();
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selects the present content, so the typed text replaces it instead of being added to it.
        editor->selectAll();
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("新密码"), Qt::NoModifier);
        // Enter commits the editor's text to the model, which is what writes the password.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();

        const QString stored = userRow(QStringLiteral("张三")).at(1).toString();
        QVERIFY(Passwords::IsHashed(stored));
        QVERIFY(Passwords::Matches(stored, QStringLiteral("新密码")));
        // The other user's password must be untouched: the write concerns one row only.
        QVERIFY(Passwords::Matches(userRow(QStringLiteral("admin")).at(1), QStringLiteral("pw")));
        // After the edit the cell shows the mask again, neither the typed text nor the hash.
        QCOMPARE(cell.data().toString(), QStringLiteral("******"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_frmUser)
#include "tst_frmUser.moc"
