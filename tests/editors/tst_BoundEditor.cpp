// The edit cycle that all ten record editors share: buttons, navigation,
// status line, failures, keyboard, layout.

#include "EditorTestSupport.h"
#include "core/AppServices.h"
#include "core/DbError.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "editors/EditorDefinition.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <stdexcept>

using namespace EditorTest;

namespace {

// Inserts one school per name and leaves the number 编号 to the database. Tests rely on the order of
// the list being the order of the records, so the second name is the one shown at "Record: 2".
void addSchools(TestFolder& folder, const QStringList& names)
{
    for (const QString& name : names)
        folder.exec(QStringLiteral("insert into 学校 (名称) values (?)"), {name});
}

// Reads the table by SQL and not through the window, so a text that is only typed and not yet
// stored does not appear. The order by 编号 makes the result comparable with the list given to
// addSchools.
QStringList schoolNames()
{
    return StoredTexts(QStringLiteral("select 名称 from 学校 order by 编号"));
}

// Gives the names in the fixed order of the loop, whatever their place on the window, so the
// result can be compared directly with BrowseButtons or EditButtons. A button counts as visible
// only while its window is shown, which open() sees to.
QStringList visibleButtons(QWidget* window)
{
    QStringList names;
    for (const char* name : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdClose", "cmdUpdate", "cmdCancel"}) {
        if (button(window, name)->isVisible())
            names << QString::fromLatin1(name);
    }
    return names;
}

// The two states of a window share no button: five show while browsing, the other two while adding
// or editing. A comparison with one list therefore also proves that the buttons of the other are
// hidden.
const QStringList BrowseButtons{"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdClose"};
const QStringList EditButtons{"cmdUpdate", "cmdCancel"};

// True only when all four are enabled. Its negation says that at least one is disabled, not that
// all are.
bool navigationEnabled(QWidget* window)
{
    return button(window, "cmdFirst")->isEnabled() && button(window, "cmdPrevious")->isEnabled()
        && button(window, "cmdNext")->isEnabled() && button(window, "cmdLast")->isEnabled();
}

}

// Drives real editor windows the way a user does and compares four things: what the window shows,
// its adding and editing flags, the rows stored, and the beeps and prompts the scripted services
// recorded. A WindowTestFolder has to exist before a window is opened, since it supplies the
// database and those services. Most of the cycle is tried on 学校, which has just a number and a
// name. Windows are held in a QPointer, which turns null once the window is deleted.
class tst_BoundEditor : public QObject
{
    Q_OBJECT

private slots:
    void windowsShowTheirFieldsAndCaptions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("captions");
        // Positions count from zero in the list of captions: for 学生 the disabled box is 学生编号, the
        // fifth caption, hence 4.
        QTest::addColumn<QList<int>>("disabled");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<bool>("sizable");
        QTest::addColumn<bool>("pictures");
        // The designed size including the window frame, in twips. Only the width is compared
        // below.
        QTest::addColumn<QSize>("outerTwips");

        QTest::newRow("选择题") << "选择题" << QStringList{"题目:", "答案:", "A:", "B:", "C:", "D:", "ID:"}
                                << QList<int>{6} << "GD" << false << true << QSize(5955, 6345);
        QTest::newRow("计算题") << "计算题" << QStringList{"题目:", "答案:", "公式文档名:", "ID:"} << QList<int>{3}
                                << "GD" << false << true << QSize(5835, 6510);
        QTest::newRow("简答题") << "简答题" << QStringList{"ID:", "题目:", "答案:"} << QList<int>{0} << "GD" << false
                                << true << QSize(6255, 6945);
        QTest::newRow("设计题") << "设计题" << QStringList{"ID:", "题目:", "答案:", "答案文档名:", "题目文档名:"}
                                << QList<int>{0} << "GD" << false << true << QSize(5850, 6675);
        QTest::newRow("填空题") << "填空题"
                                << QStringList{"ID:", "题目:", "实际应填空数:", "K1:", "K2:", "K3:", "K4:", "K5:"}
                                << QList<int>{0} << "GD" << false << true << QSize(5685, 7260);
        QTest::newRow("类型") << "类型" << QStringList{"ID:", "类型名称:"} << QList<int>{0} << "GD" << true << false
                              << QSize(5745, 2685);
        QTest::newRow("学校") << "学校" << QStringList{"编号:", "名称:"} << QList<int>{0} << "grdDataGrid" << true
                              << true << QSize(5745, 2685);
        QTest::newRow("班级") << "班级" << QStringList{"编号:", "名称:"} << QList<int>{0} << "grdDataGrid" << true
                              << true << QSize(5745, 2685);
        QTest::newRow("教师") << "教师"
                              << QStringList{"教师编号:", "教师口令:", "教师名称:", "教师年龄:", "学校:", "班级:"}
                              << QList<int>{0} << "grdDataGrid" << true << true << QSize(5745, 3960);
        QTest::newRow("学生") << "学生" << QStringList{"班级:", "考号:", "名称:", "年龄:", "学生编号:", "学校:"}
                              << QList<int>{4} << "grdDataGrid" << true << true << QSize(5745, 4485);
    }

    void windowsShowTheirFieldsAndCaptions()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, disabled);
        QFETCH(QString, gridName);
        QFETCH(bool, sizable);
        QFETCH(bool, pictures);
        QFETCH(QSize, outerTwips);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(table);
        QVERIFY(window);

        QCOMPARE(window->objectName(), QStringLiteral("frm") + table);
        QCOMPARE(window->windowTitle(), table + QLatin1Char('-') + AppTitle());
        for (int i = 0; i < captions.size(); ++i) {
            auto* label = window->findChild<QLabel*>(QStringLiteral("lblLabels_%1").arg(i));
            QVERIFY(label);
            QCOMPARE(label->text(), captions.at(i));
            QWidget* box = field(window, i);
            QVERIFY(box);
            QCOMPARE(box->isEnabled(), !disabled.contains(i));
            // The label names the box for assistive technology (or the combo lying over it).
            QVERIFY(label->buddy() == box || qobject_cast<QComboBox*>(label->buddy()));
        }
        // One index past the last caption must find no box, so a box added without a caption in
        // the table above is noticed.
        QVERIFY(!field(window, captions.size()));

        auto* grid = window->findChild<QTableView*>(gridName);
        QVERIFY(grid);
        // The grid is held against the record set, not the captions: it has a column for every
        // field, also for those edited in a combo, such as 类型 of 选择题.
        QCOMPARE(grid->model()->columnCount(), window->adoPrimaryRS()->FieldCount());
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(),
                     window->adoPrimaryRS()->FieldNames().at(c));

        // The frame takes 120 twips of the outer width and 15 twips make a pixel: 5955 for 选择题
        // gives (5955 - 120) / 15 = 389 pixels inside.
        QCOMPARE(window->width(), (outerTwips.width() - 120) / 15);
        // Equal minimum and maximum sizes are what fixes a window's size, so exactly the windows
        // marked sizable must have them differ.
        QCOMPARE(window->minimumSize() == window->maximumSize(), !sizable);

        QCOMPARE(button(window, "cmdAdd")->text(), QStringLiteral("添加(&A)"));
        QCOMPARE(button(window, "cmdEdit")->text(), QStringLiteral("编辑(&E)"));
        QCOMPARE(button(window, "cmdDelete")->text(), QStringLiteral("删除(&D)"));
        QCOMPARE(button(window, "cmdRefresh")->text(), QStringLiteral("刷新(&R)"));
        QCOMPARE(button(window, "cmdClose")->text(), QStringLiteral("关闭(&C)"));
        QCOMPARE(button(window, "cmdUpdate")->text(), QStringLiteral("更新(&U)"));
        // The same access key as 关闭 is no conflict, because the two buttons are never visible
        // together.
        QCOMPARE(button(window, "cmdCancel")->text(), QStringLiteral("取消(&C)"));
        QCOMPARE(visibleButtons(window), BrowseButtons);
        for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"}) {
            QVERIFY(button(window, name)->text().isEmpty());
            // The navigation buttons carry no text in any window. Only 类型 has them without
            // pictures too.
            QCOMPARE(!button(window, name)->icon().isNull(), pictures);
        }
        QCOMPARE(window->findChild<QWidget*>("picButtons")->height(), 20);
        QCOMPARE(window->findChild<QWidget*>("picStatBox")->height(), 20);
        QVERIFY(!window->AddingRecord());
        QVERIFY(!window->EditingRecord());
        // Nothing is remembered until the first Add, and cancel depends on that: see
        // cancelReturnsToTheRecordOfTheLastAdd.
        QVERIFY(window->SavedBookmark().isNull());
    }

    void theCategoryIdCaptionIsDisabled()
    {
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("类型"));
        // The general test above looks at the boxes only. In this window the caption of the
        // disabled ID box is disabled as well, while the caption of the name box is not.
        QVERIFY(!window->findChild<QLabel*>("lblLabels_0")->isEnabled());
        QVERIFY(window->findChild<QLabel*>("lblLabels_1")->isEnabled());
    }

    void nextAndPreviousBeepAtTheEnds()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        QCOMPARE(status(window), QStringLiteral("Record: 1"));

        press(window, "cmdLast");
        QCOMPARE(status(window), QStringLiteral("Record: 3"));
        // Jumping to the last record is an ordinary move and makes no sound. Only an attempt to go
        // beyond it beeps.
        QCOMPARE(folder.services().beeps(), 0);
        press(window, "cmdNext");
        QCOMPARE(folder.services().beeps(), 1);
        // The refused step leaves the third record current, and the boxes still show it.
        QCOMPARE(status(window), QStringLiteral("Record: 3"));
        QCOMPARE(fieldText(window, 1), QStringLiteral("三中"));

        press(window, "cmdFirst");
        press(window, "cmdPrevious");
        // The count runs on through the test: one beep from the end and one from the beginning.
        QCOMPARE(folder.services().beeps(), 2);
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
        QCOMPARE(fieldText(window, 1), QStringLiteral("一中"));

        press(window, "cmdNext");
        QCOMPARE(status(window), QStringLiteral("Record: 2"));
        QCOMPARE(fieldText(window, 1), QStringLiteral("二中"));
        QCOMPARE(folder.services().beeps(), 2);
        // The beep is the whole answer; no message box comes with it.
        QVERIFY(folder.services().messages().isEmpty());
    }

    void navigationOnAnEmptySet_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fails");
        // With no records, the single steps do nothing at all, not even the beep they give at the
        // ends of a filled set. The jumps to the first and last record report a failure instead.
        QTest::newRow("next does nothing") << "cmdNext" << false;
        QTest::newRow("previous does nothing") << "cmdPrevious" << false;
        QTest::newRow("first fails") << "cmdFirst" << true;
        QTest::newRow("last fails") << "cmdLast" << true;
    }

    void navigationOnAnEmptySet()
    {
        QFETCH(QString, command);
        QFETCH(bool, fails);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, qPrintable(command));
        QCOMPARE(folder.services().beeps(), 0);
        if (!fails) {
            QVERIFY(folder.services().prompts().isEmpty());
            return;
        }
        // The plain failure box: the record set's own text, OK only, no icon, default title.
        QCOMPARE(folder.services().prompts().size(), 1);
        const ScriptedServices::Prompt& prompt = folder.services().prompts().first();
        QCOMPARE(prompt.text, QStringLiteral("没有当前记录。"));
        QCOMPARE(prompt.flags, 0);
        QVERIFY(prompt.title.isEmpty());
        // The failure leaves the window browsing, ready for the next command.
        QCOMPARE(visibleButtons(window), BrowseButtons);
    }

    void addOnAnEmptySetThenCancel()
    {
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdAdd");
        QVERIFY(window->AddingRecord());
        // The set has no current record to remember, so the bookmark stays null even though Add
        // was pressed.
        QVERIFY(window->SavedBookmark().isNull());
        QCOMPARE(status(window), QStringLiteral("添加记录"));
        QCOMPARE(visibleButtons(window), EditButtons);
        QVERIFY(!navigationEnabled(window));
        // Gives Cancel something to discard: neither the record set, the box nor the table may
        // hold this name afterwards.
        typeField(window, 1, QStringLiteral("一中"));

        press(window, "cmdCancel");
        QVERIFY(!window->AddingRecord());
        QCOMPARE(window->adoPrimaryRS()->RecordCount(), 0);
        QCOMPARE(visibleButtons(window), BrowseButtons);
        QVERIFY(navigationEnabled(window));
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(fieldText(window, 1).isEmpty());
        QVERIFY(schoolNames().isEmpty());
    }

    void cancelReturnsToTheRecordOfTheLastAdd_data()
    {
        QTest::addColumn<bool>("addedBefore");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no add since opening: first record") << false << "Record: 1";
        QTest::newRow("after an add: the record current then") << true << "Record: 2";
    }

    // Cancel goes back to the record that was current at the latest Add, not to the one being
    // edited. Here the edit is on record 3 both times. Without an earlier Add the window returns
    // to record 1; when Add was pressed on record 2, it returns to record 2, although that Add was
    // itself cancelled.
    void cancelReturnsToTheRecordOfTheLastAdd()
    {
        QFETCH(bool, addedBefore);
        QFETCH(QString, expected);
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        if (addedBefore) {
            press(window, "cmdNext");
            press(window, "cmdAdd");
            // Add has remembered record 2 by its key, which is a positive number.
            QVERIFY(window->SavedBookmark().toInt() > 0);
            press(window, "cmdCancel");
            QCOMPARE(status(window), QStringLiteral("Record: 2"));
        }
        press(window, "cmdLast");
        press(window, "cmdEdit");
        QCOMPARE(status(window), QStringLiteral("编辑记录"));
        QVERIFY(window->EditingRecord());
        typeField(window, 1, QStringLiteral("改名"));
        press(window, "cmdCancel");
        QCOMPARE(status(window), expected);
        QVERIFY(!window->EditingRecord());
        // The edit was discarded.
        QCOMPARE(schoolNames(), (QStringList{"一中", "二中", "三中"}));
    }

    void cancelIgnoresOnlyDatabaseFailures_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a database failure is ignored") << true << QStringList{};
        QTest::newRow("a fault of the program is reported") << false << QStringList{"程序内部错误"};
    }

    // Cancel moves back to a record; a failure during that move is ignored
    // when it is the database's, and shown like any command's otherwise.
    void cancelIgnoresOnlyDatabaseFailures()
    {
        QFETCH(bool, database);
        QFETCH(QStringList, messages);
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdEdit");
        // Connected only after Edit was pressed, so that opening the window and entering the edit
        // run undisturbed. The move made by Cancel then emits the signal and the handler throws
        // into it.
        QObject::connect(window->adoPrimaryRS(), &Recordset::MoveComplete, window, [database] {
            if (database)
                throw DbError(DbError::NoCurrentRecord, QStringLiteral("没有当前记录。"));
            throw std::logic_error("程序内部错误");
        });
        press(window, "cmdCancel");
        // The whole list is compared, so the ignored failure must show nothing and the reported
        // one exactly one message.
        QCOMPARE(folder.services().messages(), messages);
        // The edit ends in both cases: a failure while moving back must not leave the window stuck
        // with the edit buttons.
        QVERIFY(!window->EditingRecord());
        QCOMPARE(visibleButtons(window), BrowseButtons);
    }

    void updateOfANewRecordShowsItsPosition()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdAdd");
        typeField(window, 1, QStringLiteral("三中"));
        press(window, "cmdUpdate");
        QCOMPARE(status(window), QStringLiteral("Record: 3"));
        QCOMPARE(fieldText(window, 1), QStringLiteral("三中"));
        // Box 0 shows 编号, which nobody typed. It is filled after the update because the database
        // gave the new row its number.
        QVERIFY(!fieldText(window, 0).isEmpty());
        QVERIFY(!window->AddingRecord());
        QCOMPARE(visibleButtons(window), BrowseButtons);
        QCOMPARE(schoolNames(), (QStringList{"一中", "二中", "三中"}));
        // The bookmark of the record current at Add stays.
        QVERIFY(window->SavedBookmark().toInt() > 0);
    }

    // After an edit the status line goes on saying 编辑记录 although the row is already stored and the
    // window browses again. The next move replaces it with the position. This differs from the
    // update of a new record, which shows its position at once.
    void updateAfterAnEditKeepsTheEditText()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdNext");
        press(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("二中分校"));
        press(window, "cmdUpdate");
        QCOMPARE(status(window), QStringLiteral("编辑记录"));
        QCOMPARE(schoolNames(), (QStringList{"一中", "二中分校"}));
        press(window, "cmdFirst");
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
    }

    void aFailedUpdateKeepsTheState_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("description");
        QTest::newRow("edit of a row changed by someone else") << false << "该记录已被其他用户更改,无法保存。";
        QTest::newRow("add of a value the database refuses") << true << "名称不合法";
    }

    // A refused update must lose nothing: the window stays in the state it was in, with the same
    // buttons and status text, so that the user can correct the value or cancel. One row fails on
    // an insert the database refuses, the other on an edit whose row has changed in the meantime.
    void aFailedUpdateKeepsTheState()
    {
        QFETCH(bool, adding);
        QFETCH(QString, description);
        WindowTestFolder folder;
        addSchools(folder, {"一中"});
        // The condition limits the refusal to the one name 坏, so the corrected name 好 can be
        // inserted later in the same test.
        folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("学校"), QStringLiteral("名称不合法"),
                            QStringLiteral("NEW.名称 = '坏'"));
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        if (adding) {
            press(window, "cmdAdd");
            typeField(window, 1, QStringLiteral("坏"));
        } else {
            press(window, "cmdEdit");
            typeField(window, 1, QStringLiteral("一中本部"));
            // Changes the stored row after the window has read it and while the edit is open. The
            // update then finds a row other than the one it started from.
            folder.exec(QStringLiteral("update 学校 set 名称 = ? where 名称 = ?"),
                        {QStringLiteral("别人改的"), QStringLiteral("一中")});
        }
        press(window, "cmdUpdate");
        QCOMPARE(folder.services().prompts().size(), 1);
        // Only a part of the message is compared, as the text may hold more than the description.
        QVERIFY2(folder.services().lastMessage().contains(description), qPrintable(folder.services().lastMessage()));
        QCOMPARE(folder.services().prompts().first().flags, 0);
        QCOMPARE(window->AddingRecord(), adding);
        QCOMPARE(window->EditingRecord(), !adding);
        QCOMPARE(visibleButtons(window), EditButtons);
        QCOMPARE(status(window), adding ? QStringLiteral("添加记录") : QStringLiteral("编辑记录"));

        // The user corrects the value and stores it, or gives up.
        if (adding) {
            // Add is not pressed again: the pending new record is still there and takes the
            // corrected name. It becomes the second record, after 一中.
            typeField(window, 1, QStringLiteral("好"));
            press(window, "cmdUpdate");
            QCOMPARE(schoolNames(), (QStringList{"一中", "好"}));
            QCOMPARE(status(window), QStringLiteral("Record: 2"));
        } else {
            press(window, "cmdCancel");
            // The other user's value survives. Neither the failed update nor Cancel may write 一中本部
            // or bring back 一中.
            QCOMPARE(schoolNames(), QStringList{"别人改的"});
        }
        QCOMPARE(visibleButtons(window), BrowseButtons);
    }

    void deletingTheOnlyRecord()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdDelete");
        // Deleting asks no question; the row is gone with the one press.
        QVERIFY(folder.services().prompts().isEmpty());
        QCOMPARE(window->adoPrimaryRS()->RecordCount(), 0);
        QVERIFY(schoolNames().isEmpty());
        // No record is left to move to, so the boxes are emptied and do not go on showing the
        // deleted school.
        QVERIFY(fieldText(window, 1).isEmpty());
    }

    void deleteMovesToTheNextOrTheLast_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("statusText");
        // With record 2 of 3 deleted, 三中 moves up from position 3 to 2 and is shown. With record 3
        // deleted there is no next one, so the window falls back to 二中, which also stands at
        // position 2.
        QTest::newRow("middle: the next") << 2 << QStringList{"一中", "三中"} << "三中"
                                          << "Record: 2";
        QTest::newRow("last: the new last") << 3 << QStringList{"一中", "二中"} << "二中"
                                            << "Record: 2";
    }

    void deleteMovesToTheNextOrTheLast()
    {
        QFETCH(int, position);
        QFETCH(QStringList, left);
        QFETCH(QString, shown);
        QFETCH(QString, statusText);
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        // The window opens on record 1, so position - 1 steps lead to the wanted record: two
        // presses for position 3.
        for (int i = 1; i < position; ++i)
            press(window, "cmdNext");
        press(window, "cmdDelete");
        QCOMPARE(schoolNames(), left);
        QCOMPARE(fieldText(window, 1), shown);
        QCOMPARE(status(window), statusText);
    }

    void gridAndBoxesFollowEachOther()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        auto* grid = window->findChild<QTableView*>("grdDataGrid");
        QCOMPARE(grid->currentIndex().row(), 0);
        // A click on the third row makes it the current record.
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        // The click goes to the viewport because that is the widget in which an item view receives
        // the mouse; visualRect gives its coordinates in the same system.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(fieldText(window, 1), QStringLiteral("三中"));
        QCOMPARE(status(window), QStringLiteral("Record: 3"));
        press(window, "cmdFirst");
        QCOMPARE(grid->currentIndex().row(), 0);
        // The current cell and the selection are separate things in a Qt view, so the highlighted
        // row is checked on its own.
        QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
    }

    void typingWhileBrowsingIsSavedOnTheMove()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        // Edit is not pressed first. The text typed while browsing is a pending change of the
        // record, and moving to the next one stores it.
        typeField(window, 1, QStringLiteral("一中新"));
        press(window, "cmdNext");
        QCOMPARE(schoolNames(), (QStringList{"一中新", "二中"}));
    }

    void keyboardNavigation_data()
    {
        QTest::addColumn<int>("key");
        // Kept as a plain number so that 0 can stand for no modifier; the test casts it back.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected"); // the position after the key, 0 for a closed window

        const int ctrl = Qt::ControlModifier;
        // Every row starts on record 3 of 5. That gives each outcome its own number: 4 for next, 2
        // for previous, 1 for first, 5 for last and 3 for no move.
        QTest::newRow("Down: next") << int(Qt::Key_Down) << 0 << 4;
        QTest::newRow("Ctrl+Down: last") << int(Qt::Key_Down) << ctrl << 5;
        // Only Ctrl by itself turns the step into a jump. Together with Shift or Alt, the key
        // moves one record as it does without modifiers.
        QTest::newRow("Ctrl+Shift+Down: next") << int(Qt::Key_Down) << int(ctrl | Qt::ShiftModifier) << 4;
        QTest::newRow("Ctrl+Alt+Down: next") << int(Qt::Key_Down) << int(ctrl | Qt::AltModifier) << 4;
        QTest::newRow("PageDown: next") << int(Qt::Key_PageDown) << 0 << 4;
        QTest::newRow("Ctrl+PageDown: last") << int(Qt::Key_PageDown) << ctrl << 5;
        QTest::newRow("Up: previous") << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("Ctrl+Up: first") << int(Qt::Key_Up) << ctrl << 1;
        QTest::newRow("Shift+Up: previous") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 2;
        QTest::newRow("PageUp: previous") << int(Qt::Key_PageUp) << 0 << 2;
        QTest::newRow("Ctrl+PageUp: first") << int(Qt::Key_PageUp) << ctrl << 1;
        QTest::newRow("Home: first") << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("Shift+Home: first") << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 1;
        QTest::newRow("End: last") << int(Qt::Key_End) << 0 << 5;
        QTest::newRow("Ctrl+End: last") << int(Qt::Key_End) << ctrl << 5;
        QTest::newRow("Escape: close") << int(Qt::Key_Escape) << 0 << 0;
        QTest::newRow("Ctrl+Escape: close") << int(Qt::Key_Escape) << ctrl << 0;
        // A key without a meaning for the window must leave both the window and the record alone.
        QTest::newRow("another key: nothing") << int(Qt::Key_F5) << 0 << 3;
    }

    void keyboardNavigation()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中", "四中", "五中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        // Two steps from record 1 to record 3, the middle of the five.
        press(window, "cmdNext");
        press(window, "cmdNext");
        QWidget* box = field(window, 1);
        box->setFocus(Qt::TabFocusReason);
        // The key is sent to the box, not to the window, so this makes sure the window handles it
        // while the user is in a box.
        QCOMPARE(QApplication::focusWidget(), box);

        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Closing leaves the deletion of the window to a posted event, and no event loop runs here
        // to deliver it. Without this line the pointer would not yet be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (expected == 0) {
            QVERIFY(!window);
            return;
        }
        QVERIFY(window);
        QCOMPARE(window->adoPrimaryRS()->AbsolutePosition(), expected);
        QCOMPARE(status(window), QStringLiteral("Record: %1").arg(expected));
    }

    void theKeyReachesTheFocusedBoxToo()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        auto* box = static_cast<QLineEdit*>(field(window, 1));
        box->setFocus(Qt::TabFocusReason);
        // Between the two characters, so that both End and Home have to move the cursor.
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(status(window), QStringLiteral("Record: 2"));
        QCOMPARE(box->text(), QStringLiteral("二中"));
        QCOMPARE(box->cursorPosition(), 2);
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
        // Setting the text of a line edit puts its cursor at the end. Position 0 therefore shows
        // that the box handled Home after the text of record 1 was loaded, not before.
        QCOMPARE(box->cursorPosition(), 0);
    }

    void keysAreIgnoredWhileAddingOrEditing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("adding") << "cmdAdd";
        QTest::newRow("editing") << "cmdEdit";
    }

    void keysAreIgnoredWhileAddingOrEditing()
    {
        QFETCH(QString, command);
        WindowTestFolder folder;
        addSchools(folder, {"一中", "二中", "三中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        // Record 2 of 3 leaves room in both directions, so a key that did move would have
        // somewhere to go.
        press(window, "cmdNext");
        press(window, qPrintable(command));
        // The text differs between adding and editing, so it is taken from the window and compared
        // after the keys.
        const QString shown = status(window);
        QWidget* box = field(window, 1);
        box->setFocus(Qt::TabFocusReason);
        for (Qt::Key key :
             {Qt::Key_Escape, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::keyClick(box, key);
        // Had Escape closed the window, its deletion would be carried out here and the next check
        // would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(status(window), shown);
        QCOMPARE(visibleButtons(window), EditButtons);
    }

    void questionWindowsHaveNoKeyboardNavigation()
    {
        WindowTestFolder folder;
        // Two categories, so that End would have a second record to move to if the window reacted
        // to it.
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values ('语文'), ('数学')"));
        QPointer<BoundEditor> window = open(QStringLiteral("类型"));
        QWidget* box = field(window, 1);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        // End did not move and Escape did not close: in this window the keys belong to the focused
        // box alone.
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
    }

    void closeNeitherSavesNorAsks()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        press(window, "cmdAdd");
        typeField(window, 1, QStringLiteral("二中"));
        // Closes in the middle of an Add with a name already typed. The new record is dropped
        // without a prompt, and only 一中 remains stored.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(folder.services().prompts().isEmpty());
        QCOMPARE(schoolNames(), QStringList{"一中"});
    }

    void closeButtonUnloadsTheWindow()
    {
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("班级"));
        press(window, "cmdClose");
        // Runs the deferred deletion, so that the check sees a window that is really gone and not
        // merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    void refreshShowsRowsAddedElsewhere_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        // The two rows stand for the two ways an editor refreshes. For the user the result has to
        // be the same.
        QTest::newRow("question window: requery") << "简答题"
                                                  << "insert into 简答题 (题目) values ('新题')";
        QTest::newRow("roster window: detach, requery, attach") << "学校"
                                                                << "insert into 学校 (名称) values ('新校')";
    }

    void refreshShowsRowsAddedElsewhere()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(table);
        QCOMPARE(window->adoPrimaryRS()->RecordCount(), 0);
        // The window is already open and has read an empty table, so only a refresh can bring this
        // row in.
        folder.exec(insert);
        press(window, "cmdRefresh");
        QCOMPARE(window->adoPrimaryRS()->RecordCount(), 1);
        // The grid is called GD in some windows and grdDataGrid in others, so the name comes from
        // the window's own definition.
        auto* grid = window->findChild<QTableView*>(window->definition().behaviour.gridName);
        // The record set and the grid are checked separately, since the grid could still show the
        // old, empty state after the record set was read again.
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
    }

    void resizeStretchesTheGridAndTheStatusLine_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(600, 400);
        QTest::newRow("smaller") << QSize(420, 200);
    }

    void resizeStretchesTheGridAndTheStatusLine()
    {
        QFETCH(QSize, size);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("类型"));
        auto* grid = window->findChild<QTableView*>("GD");
        // Taken before the resize, because the expected height below assumes that only the lower
        // edge of the grid moves.
        const int gridTop = grid->y();
        window->resize(size);
        QCOMPARE(window->size(), size);
        QCOMPARE(grid->width(), size.width());
        // Inner height - grid top - 30 twips - the two bars of 300 twips.
        QCOMPARE(grid->height(), size.height() - gridTop - 2 - 20 - 20);
        // The status line: outer width - 1500 twips; Next 700 twips after it, Last 340 after Next.
        auto* label = window->findChild<QLabel*>("lblStatus");
        // Turns the inner width back into the designed outer one, frame included: 600 pixels give
        // 600 * 15 + 120 = 9120 twips.
        const int outerTwips = size.width() * 15 + 120;
        QCOMPARE(label->x(), 46);
        // For the larger size (9120 - 1500) / 15 = 508 pixels.
        QCOMPARE(label->width(), qRound((outerTwips - 1500) / 15.0));
        // Positions are rounded only after the whole sum is made in twips: 8320 / 15 = 554.67
        // gives 555 here, and 8660 / 15 = 577.33 gives 577 for the last button.
        QCOMPARE(button(window, "cmdNext")->x(), qRound((outerTwips - 1500 + 700) / 15.0));
        QCOMPARE(button(window, "cmdLast")->x(), qRound((outerTwips - 1500 + 700 + 340) / 15.0));
        // The status bar takes the lowest 20 pixels and the buttons the 20 above it, both over the
        // full width.
        QCOMPARE(window->findChild<QWidget*>("picStatBox")->geometry(), QRect(0, size.height() - 20, size.width(), 20));
        QCOMPARE(window->findChild<QWidget*>("picButtons")->geometry(), QRect(0, size.height() - 40, size.width(), 20));
    }

    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<QString>("table");
        // The object name of the control that comes just before the grid in the tab order, where
        // Shift+Tab has to arrive.
        QTest::addColumn<QString>("before");
        QTest::newRow("选择题") << "选择题"
                                << "comStep";
        QTest::newRow("类型") << "类型"
                              << "txtFields_1";
        QTest::newRow("学生") << "学生"
                              << "comSection";
    }

    void tabLeavesTheGrid()
    {
        QFETCH(QString, table);
        QFETCH(QString, before);
        WindowTestFolder folder;
        // Ctrl+Tab from the last cell of a row needs a second row to go on to.
        for (int row = 0; row < 2; ++row)
            folder.exec(QStringLiteral("insert into %1 default values").arg(table));
        QPointer<BoundEditor> window = open(table);
        auto* grid = window->findChild<QTableView*>(window->definition().behaviour.gridName);
        grid->setFocus(Qt::TabFocusReason);
        // The last cell of the first row, so the next Ctrl+Tab has to wrap round to the start of
        // row 1, and Ctrl+Shift+Tab back again.
        grid->setCurrentIndex(grid->model()->index(0, grid->model()->columnCount() - 1));
        // Ctrl+Tab walks the cells, on into the next row.
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, grid->model()->columnCount() - 1));
        // Tab goes on to the buttons, Shift+Tab back to the boxes.
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(window, "cmdAdd"));
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), before);
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void theGridShowsFiveRowsAtTheStartingSize_data()
    {
        QTest::addColumn<QString>("table");
        // The rows are taken from the program's own definitions, so an editor added there is
        // measured without a change here.
        for (const EditorDefinition& definition : EditorDefinitions())
            QTest::newRow(qPrintable(definition.table)) << definition.table;
    }

    void theGridShowsFiveRowsAtTheStartingSize()
    {
        QFETCH(QString, table);
        WindowTestFolder folder;
        // One row more than has to fit, so the fifth is not the end of the list and the grid is
        // measured with more rows than required.
        for (int row = 0; row < 6; ++row)
            folder.exec(QStringLiteral("insert into %1 default values").arg(table));
        QPointer<BoundEditor> window = open(table);
        auto* grid = window->findChild<QTableView*>(window->definition().behaviour.gridName);
        const QRect fifth = grid->visualRect(grid->model()->index(4, 0));
        QVERIFY(fifth.isValid());
        // The whole rectangle must lie inside the viewport; a fifth row cut off at the bottom does
        // not count as shown.
        QVERIFY2(grid->viewport()->rect().contains(fifth),
                 qPrintable(QStringLiteral("fifth row %1..%2, grid shows %3")
                                .arg(fifth.top())
                                .arg(fifth.bottom())
                                .arg(grid->viewport()->height())));
        // Compact, yet a row still holds a line of text.
        QVERIFY(grid->rowHeight(0) >= grid->fontMetrics().height());
        // The buttons and the status bar stay below the grid.
        QVERIFY(grid->geometry().bottom() < window->findChild<QWidget*>("picButtons")->y());
    }

    void questionWindowsCannotBeResized()
    {
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(QStringLiteral("选择题"));
        const QSize designed = window->size();
        auto* grid = window->findChild<QTableView*>("GD");
        const QRect gridGeometry = grid->geometry();
        // A request for 100 pixels more each way must have no effect on the window or on the grid
        // inside it.
        window->resize(designed + QSize(100, 100));
        QCOMPARE(window->size(), designed);
        QCOMPARE(grid->geometry(), gridGeometry);
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

    // Characters that the database would not give back as typed are refused
    // in every box, combo and cell the moment they are typed: the plain
    // message, the box keeps its text and the focus, the record its value.
    void unstorableTextIsRefusedWhereTyped_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");
        // Half of a surrogate pair: a high one followed by an ordinary character, and below a low
        // one with nothing before it. Neither is a valid character, so neither can be written as
        // UTF-8.
        const QString loneHigh = QStringLiteral("新") + QChar(0xD800) + QStringLiteral("题");
        const QString loneLow = QStringLiteral("新") + QChar(0xDC00) + QStringLiteral("题");
        const QString fffe = QStringLiteral("新") + QChar(0xFFFE);
        const QString ffff = QStringLiteral("新") + QChar(0xFFFF);
        QTest::newRow("box, lone high surrogate") << "txtFields_0" << loneHigh;
        QTest::newRow("box, U+FFFF") << "txtFields_0" << ffff;
        QTest::newRow("multi-line box, lone low surrogate") << "txtFields_1" << loneLow;
        QTest::newRow("multi-line box, U+FFFE") << "txtFields_1" << fffe;
        QTest::newRow("combo, U+FFFE") << "comSection" << fffe;
        QTest::newRow("grid cell, lone high surrogate") << "GD" << loneHigh;
        QTest::newRow("grid cell, U+FFFF") << "GD" << ffff;
    }

    void unstorableTextIsRefusedWhereTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, text);
        WindowTestFolder folder;
        folder.exec(
            QStringLiteral("insert into 选择题 (题目, 答案, 类型, 难易度) values ('一加一', '二', '数学', '一般')"));
        QPointer<BoundEditor> window = open(QStringLiteral("选择题"));
        QWidget* box = nullptr;
        // Set only for a combo, where the text goes into the inner line edit while Qt reports the
        // combo itself as the widget with the focus.
        QWidget* focused = nullptr;
        QString before;
        if (place == QLatin1String("GD")) {
            auto* grid = window->findChild<QTableView*>(place);
            grid->setFocus(Qt::MouseFocusReason);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            // Opens the cell's editor, a line edit that exists only while the cell is edited and
            // takes the focus. That is how it is found on the next line.
            grid->edit(grid->currentIndex());
            box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // Makes sure the focused line edit belongs to the grid. One of the window's own boxes
            // would otherwise be tested by mistake.
            QVERIFY(box && grid->isAncestorOf(box));
            before = QStringLiteral("一加一");
        } else if (place.startsWith(QLatin1String("com"))) {
            box = combo(window, place)->lineEdit();
            focused = combo(window, place);
            before = QStringLiteral("数学");
        } else {
            box = window->findChild<QWidget*>(place);
            before = BoxText(box).value_or(QString());
        }
        type(box, text);
        // The text arrives as one key event, and exactly one message must answer it.
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QCOMPARE(QApplication::focusWidget(), focused ? focused : box);
        // All of the typed text is refused, not just the bad character: the selected old text
        // stands there again, without the 新 that was typed with it.
        QCOMPARE(BoxText(box).value_or(QString()), before);
        // What the box holds now is written with the next move: the stored values.
        QTest::keyClick(box, Qt::Key_Tab);
        press(window, "cmdNext");
        // The three columns are joined into one text, so a change to any of the tried places would
        // show in the single comparison.
        QCOMPARE(StoredTexts(QStringLiteral("select 题目 || '/' || 答案 || '/' || 类型 from 选择题")),
                 QStringList{QStringLiteral("一加一/二/数学")});
    }

    // The column of row numbers is as wide as designed for short numbers
    // and shows every digit of a six-digit one.
    void rowNumbersAreShownWhole()
    {
        WindowTestFolder folder;
        addSchools(folder, {"一中"});
        QPointer<BoundEditor> window = open(QStringLiteral("学校"));
        QCOMPARE(window->findChild<QTableView*>("grdDataGrid")->verticalHeader()->width(), px(300));
        // The first window is closed and deleted before the table is filled, so the second one
        // reads all the rows afresh when it opens.
        window->close();
        deleteClosedWindows();

        // Adds the numbers 2 to 100026, which are 100025 rows. With 一中 the table holds 100026
        // records, so the last row number has six digits.
        folder.exec(QStringLiteral("with recursive n(i) as (select 2 union all select i + 1 from n where i < 100026)"
                                   " insert into 学校 (名称) select '校' || i from n"));
        window = open(QStringLiteral("学校"));
        press(window, "cmdLast");
        QCOMPARE(status(window), QStringLiteral("Record: 100026"));
        QHeaderView* rows = window->findChild<QTableView*>("grdDataGrid")->verticalHeader();
        // Sections count from zero, so section 100025 carries the number 100026.
        QCOMPARE(rows->model()->headerData(100025, Qt::Vertical).toString(), QStringLiteral("100026"));
        const int digits = rows->fontMetrics().horizontalAdvance(QStringLiteral("100026"));
        // The header must be wider than the digits in its own font, so that none of them is cut
        // off.
        QVERIFY2(rows->width() > digits, qPrintable(QStringLiteral("%1 px for %2 px").arg(rows->width()).arg(digits)));
    }

    void everyTableHasOneEditor()
    {
        QCOMPARE(EditorDefinitions().size(), 10);
        WindowTestFolder folder;
        // 试卷 holds the papers and is no record editor's table. Asking for its editor gives null,
        // which open() passes on to its caller.
        QVERIFY(!CreateRecordEditor(QStringLiteral("试卷")));
    }
};

// The tests show real windows and need an application with widgets, unlike tests that only read
// the database.
QTEST_MAIN(tst_BoundEditor)
#include "tst_BoundEditor.moc"
