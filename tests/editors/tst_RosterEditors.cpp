// The school, class, teacher and student windows: the combos kept in step
// with the record, the student's type, the exam-number check and the
// teacher's password.

#include "EditorTestSupport.h"
#include "core/AppServices.h"
#include "core/Passwords.h"
#include "core/clsCurrentDb.h"
#include "support/FixturePasswords.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QWindow>

using namespace EditorTest;

namespace {

// Works the roster windows as a user would and checks three things against each other: the stored
// row, what the window shows, and the prompts raised. Rows are inserted before a window is opened,
// so that its combos and first record have something to show. Two helpers matter for the
// exam-number check, which runs when focus moves: leave moves it by keyboard reason, and
// pressAndHold moves it with a real mouse press and lets queued work run before the release.
// Password tests compare stored text through Passwords, since the window shows a mask.
const QString ExamNumberMessage = QStringLiteral("考号长度不符合要求,例如 100120060001 为合法考号");

// Reads one value. The tests rely on a null result in two cases: the column is null, or no row is
// left to read.
QVariant stored(const QString& statement, const QVariantList& values = {})
{
    return StoredValue(statement, values);
}

// Gives both combos two entries in a known order. Most records below start on a value from these
// lists, so a pick of the other entry is a visible change.
void addSchoolsAndClasses(TestFolder& folder)
{
    folder.exec(QStringLiteral("insert into 学校 (名称) values ('一中'), ('二中')"));
    folder.exec(QStringLiteral("insert into 班级 (名称) values ('一班'), ('二班')"));
}

// Focus is put on the first widget so that the second call makes it lose focus, which is what
// triggers a check on leaving. Processing events then lets work that was posted in response finish
// before the caller looks at prompts or focus.
void leave(QWidget* from, QWidget* to)
{
    from->setFocus(Qt::TabFocusReason);
    to->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Presses a button with the mouse as a person does: the press, about 150 ms
// in which the program handles whatever it has queued, then the release.
// The events travel through the window, as the desktop delivers them.
void pressAndHold(QWidget* window, const char* name)
{
    QPushButton* target = button(window, name);
    QVERIFY2(target && target->isVisible() && target->isEnabled(), name);
    QWindow* handle = window->windowHandle();
    // Converts the button's centre to screen coordinates and from there to those of the native
    // window, which receives the events. For a button of 80 by 24 placed at (10, 200) in the
    // window, the centre is (39, 11) in the button and (49, 211) in the window.
    const QPoint at = handle->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    // qWait runs the event loop while the button is held down. Work queued by the focus change
    // therefore runs between press and release, the moment at which a stolen focus or a message
    // could cost the user the click.
    QTest::qWait(150);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}
}

class tst_RosterEditors : public QObject
{
    Q_OBJECT

private slots:
    void schoolsAndClassesAreMaintained_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("学校") << "学校";
        QTest::newRow("班级") << "班级";
    }

    // Takes one record through add, edit and delete in the same window. It is the sole row of the
    // table, so the select needs no condition and box 1, the name, belongs to it throughout.
    void schoolsAndClassesAreMaintained()
    {
        QFETCH(QString, table);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(table);
        press(window, "cmdAdd");
        typeField(window, 1, QStringLiteral("甲"));
        press(window, "cmdUpdate");
        press(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("乙"));
        press(window, "cmdUpdate");
        const QString select = QStringLiteral("select 名称 from %1").arg(table);
        QCOMPARE(stored(select).toString(), QStringLiteral("乙"));
        // Delete asks nothing in the roster windows.
        press(window, "cmdDelete");
        QVERIFY(folder.services().prompts().isEmpty());
        // Null here means that the table has no row left to give a 名称.
        QVERIFY(stored(select).isNull());
    }

    void pickingASchoolOrClassWritesOnlyThatColumn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("comboName");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("klass");
        // In each row the picked entry returns as either school or klass, and the other one keeps
        // the value the record starts with. Here 二班 replaces 一班 while the school stays 一中.
        QTest::newRow("teacher, class") << "教师"
                                        << "comClass"
                                        << "二班"
                                        << "一中"
                                        << "二班";
        QTest::newRow("teacher, school") << "教师"
                                         << "comSchool"
                                         << "二中"
                                         << "二中"
                                         << "一班";
        QTest::newRow("student, class") << "学生"
                                        << "comClass"
                                        << "二班"
                                        << "一中"
                                        << "二班";
        QTest::newRow("student, school") << "学生"
                                         << "comSchool"
                                         << "二中"
                                         << "二中"
                                         << "一班";
    }

    // Changes one combo and reads both columns, so a pick written into the wrong column, or into
    // both, fails one of the last two comparisons.
    void pickingASchoolOrClassWritesOnlyThatColumn()
    {
        QFETCH(QString, table);
        QFETCH(QString, comboName);
        QFETCH(QString, entry);
        QFETCH(QString, school);
        QFETCH(QString, klass);
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        folder.exec(QStringLiteral("insert into %1 (学校, 班级) values ('一中', '一班')").arg(table));
        QPointer<BoundEditor> window = open(table);
        // The starting state is checked first: both combos must already show the record, or an
        // unchanged column at the end would prove little.
        QCOMPARE(combo(window, "comSchool")->currentText(), QStringLiteral("一中"));
        QCOMPARE(combo(window, "comClass")->currentText(), QStringLiteral("一班"));
        QCOMPARE(entries(combo(window, "comSchool")), (QStringList{"一中", "二中"}));
        QCOMPARE(entries(combo(window, "comClass")), (QStringList{"一班", "二班"}));

        press(window, "cmdEdit");
        pick(window, comboName, entry);
        press(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 学校 from %1").arg(table)).toString(), school);
        QCOMPARE(stored(QStringLiteral("select 班级 from %1").arg(table)).toString(), klass);
    }

    // 实验中学 is not among the schools inserted, so the column must receive the typed text and not an
    // entry of the list.
    void aTypedSchoolIsStoredAsTyped()
    {
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        folder.exec(QStringLiteral("insert into 教师 (教师名称, 学校) values ('王', '一中')"));
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        press(window, "cmdEdit");
        typeCombo(window, QStringLiteral("comSchool"), QStringLiteral("实验中学"));
        press(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 学校 from 教师")).toString(), QStringLiteral("实验中学"));
    }

    void movingShowsTheRecordsSchoolAndClass()
    {
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        // The second teacher has no school. Moving to that record must clear the school combo,
        // which still shows 二中 from the first, while the class combo changes to 一班.
        folder.exec(QStringLiteral(
            "insert into 教师 (教师名称, 学校, 班级) values ('王', '二中', '二班'), ('李', null, '一班')"));
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        QCOMPARE(combo(window, "comSchool")->currentText(), QStringLiteral("二中"));
        QCOMPARE(combo(window, "comClass")->currentText(), QStringLiteral("二班"));
        press(window, "cmdNext");
        QCOMPARE(fieldText(window, 2), QStringLiteral("李"));
        QVERIFY(combo(window, "comSchool")->currentText().isEmpty());
        QCOMPARE(combo(window, "comClass")->currentText(), QStringLiteral("一班"));
        // Showing a record wrote nothing into it.
        press(window, "cmdFirst");
        // The first record is current again by now, so a school written into 李 during the move
        // would have had its chance to be saved. 二中 carried over from the first record would show
        // here.
        QVERIFY(stored(QStringLiteral("select 学校 from 教师 where 教师名称 = '李'")).isNull());
        QCOMPARE(stored(QStringLiteral("select 学校 from 教师 where 教师名称 = '王'")).toString(),
                 QStringLiteral("二中"));
        // The hidden boxes lie under the combos and are out of the tab order.
        QCOMPARE(field(window, 4)->geometry(), combo(window, "comSchool")->geometry());
        QCOMPARE(field(window, 4)->focusPolicy(), Qt::NoFocus);
    }

    // A key the window navigates with moves one record, whichever list
    // control has the focus, and writes nothing into the record it reaches.
    void aNavigationKeyInAListMovesOneRecordOnly_data()
    {
        // Object name of the control. The test looks it up as a plain QWidget, the base that the
        // combos and the grid have in common.
        QTest::addColumn<QString>("control");
        QTest::newRow("class combo") << "comClass";
        QTest::newRow("school combo") << "comSchool";
        QTest::newRow("grid") << "grdDataGrid";
    }
    void aNavigationKeyInAListMovesOneRecordOnly()
    {
        QFETCH(QString, control);
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        // The three teachers share the same school and class, so a single stray write shows in the
        // count. If the key also moved the class combo from 一班 to 二班, one record would no longer
        // match and the count would be 2.
        folder.exec(QStringLiteral("insert into 教师 (教师名称, 学校, 班级) values ('王', '一中', '一班'), "
                                   "('李', '一中', '一班'), ('张', '一中', '一班')"));
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        auto* target = window->findChild<QWidget*>(control);
        target->setFocus(Qt::TabFocusReason);
        // The key matters only with the control focused, so the test makes sure that the focus
        // really arrived.
        QCOMPARE(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key_Down);
        // Exactly 2: position 1 would mean that the key was swallowed by the control, and 3 that
        // the control and the window had both acted on it.
        QCOMPARE(window->adoPrimaryRS()->AbsolutePosition(), 2);
        // Leaves the record the key reached before counting, so a change still pending in it would
        // not go unnoticed.
        press(window, "cmdFirst");
        QCOMPARE(stored(QStringLiteral("select count(*) from 教师 where 学校 = '一中' and 班级 = '一班'")).toInt(), 3);
    }

    // Two things are disturbed before Add is pressed: the window is moved off centre and a school
    // is inserted behind its back. The new position and the entry 三中 then show that Add placed the
    // window and read the list again.
    void addInTheTeacherWindowSetsUpTheWindowAgain()
    {
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        folder.exec(QStringLiteral("insert into 教师 (教师名称, 学校, 班级) values ('王', '二中', '二班')"));
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        window->move(window->pos() + QPoint(150, 90));
        folder.exec(QStringLiteral("insert into 学校 (名称) values ('三中')"));

        press(window, "cmdAdd");
        // Centred on the main window again.
        const QRect main = MainWindowHost::instance().widget()->frameGeometry();
        const QRect frame = window->frameGeometry();
        // The halves are taken separately and in whole numbers, so the expected corner has to be
        // worked out the same way. With a main frame 1001 wide at left 100 and an editor 401 wide,
        // it is 500 + 100 - 200 = 400.
        QCOMPARE(frame.topLeft(),
                 QPoint(main.width() / 2 + main.left() - frame.width() / 2,
                        main.height() / 2 + main.top() - frame.height() / 2));
        QCOMPARE(status(window), QStringLiteral("添加记录"));
        // The record shown before held 二中 and 二班. The combos must drop them, or the new teacher
        // would seem to have a school already.
        QVERIFY(combo(window, "comSchool")->currentText().isEmpty());
        QVERIFY(combo(window, "comClass")->currentText().isEmpty());
        QCOMPARE(entries(combo(window, "comSchool")), (QStringList{"一中", "二中", "三中"}));
        typeField(window, 2, QStringLiteral("赵"));
        press(window, "cmdUpdate");
        // Combos left alone during an add leave their columns null.
        QVERIFY(stored(QStringLiteral("select 学校 from 教师 where 教师名称 = '赵'")).isNull());
        QVERIFY(stored(QStringLiteral("select 班级 from 教师 where 教师名称 = '赵'")).isNull());
    }

    // Follows the type combo through a stored value, a null one, a pick and an emptied text.
    // Moving between the students in between shows that the combo is set from the record each
    // time.
    void theStudentsTypeIsMovedByCode()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values ('文科'), ('理科')"));
        folder.exec(QStringLiteral("insert into 学生 (名称, 类型) values ('甲', '文科'), ('乙', null)"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        QComboBox* type = combo(window, "comSection");
        QCOMPARE(window->findChild<QLabel*>("lblSection")->text(), QStringLiteral("类型:"));
        QCOMPARE(type->currentText(), QStringLiteral("文科"));
        press(window, "cmdNext");
        QVERIFY(type->currentText().isEmpty());
        press(window, "cmdEdit");
        pick(window, QStringLiteral("comSection"), QStringLiteral("理科"));
        press(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 类型 from 学生 where 名称 = '乙'")).toString(), QStringLiteral("理科"));
        press(window, "cmdFirst");
        QCOMPARE(type->currentText(), QStringLiteral("文科"));
        // Emptying the combo empties the column.
        press(window, "cmdEdit");
        typeCombo(window, QStringLiteral("comSection"), QString());
        press(window, "cmdUpdate");
        // Comparing with QString() accepts a null column as well as an empty text, because
        // toString gives an empty string for both.
        QCOMPARE(stored(QStringLiteral("select 类型 from 学生 where 名称 = '甲'")).toString(), QString());
    }

    // The list is checked after each Add and once more at the end. Entries appended on top of the
    // old ones would give 文科, 理科, 文科, 理科 and fail in one of the rounds.
    void addTwiceListsEachCategoryOnce()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values ('文科'), ('理科')"));
        folder.exec(QStringLiteral("insert into 学生 (名称, 类型) values ('甲', '文科')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        for (int round = 0; round < 2; ++round) {
            press(window, "cmdAdd");
            QCOMPARE(entries(combo(window, "comSection")), (QStringList{"文科", "理科"}));
            QVERIFY(combo(window, "comSection")->currentText().isEmpty());
            press(window, "cmdCancel");
        }
        QCOMPARE(entries(combo(window, "comSection")), (QStringList{"文科", "理科"}));
        // Cancel returns to the student who was current, and the count below shows that the two
        // abandoned adds left no row.
        QCOMPARE(combo(window, "comSection")->currentText(), QStringLiteral("文科"));
        QCOMPARE(stored(QStringLiteral("select count(*) from 学生")).toInt(), 1);
    }

    void theExamNumberLengthIsCheckedOnLeavingABox_data()
    {
        QTest::addColumn<QString>("examNumber");
        QTest::addColumn<bool>("refused");
        QTest::newRow("12 characters") << "100120060001" << false;
        // Fifteen characters as stored but twelve without the spaces, so the length is taken from
        // the trimmed text.
        QTest::newRow("12 characters with spaces around") << "  100120060001 " << false;
        // Accepted, so the check concerns length alone and not whether the characters are digits.
        QTest::newRow("twelve letters") << "abcdefghijkl" << false;
        QTest::newRow("11 characters") << "10012006000" << true;
        QTest::newRow("13 characters") << "1001200600011" << true;
        QTest::newRow("empty") << "" << true;
    }

    void theExamNumberLengthIsCheckedOnLeavingABox()
    {
        QFETCH(QString, examNumber);
        QFETCH(bool, refused);
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 学生 (考号, 名称) values (?, '甲')"), {examNumber});
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        // The box shows the number exactly as stored, surrounding spaces included; trimming is for
        // the check and not for display.
        QCOMPARE(fieldText(window, 1), examNumber);
        // Leaving the name box for the age box checks the 考号 too.
        leave(field(window, 2), field(window, 3));
        if (!refused) {
            QVERIFY(folder.services().prompts().isEmpty());
            // With a valid number, focus stays where the user put it.
            QCOMPARE(QApplication::focusWidget(), field(window, 3));
            return;
        }
        QCOMPARE(folder.services().messages(), QStringList{ExamNumberMessage});
        QCOMPARE(folder.services().prompts().first().flags, int(MsgBox::Information));
        // With a refused number, focus goes to the 考号 box and not back to the name box that was
        // left.
        QCOMPARE(QApplication::focusWidget(), field(window, 1));
        // Nothing else is blocked: the record keeps what it holds.
        QCOMPARE(stored(QStringLiteral("select 考号 from 学生")).toString(), examNumber);
    }

    // Here the number is typed and its own box is left. The length of 12345 is 5, so the message
    // appears and focus returns, yet the update that follows still stores the text.
    void aTypedExamNumberIsCheckedWhenItsBoxIsLeft()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 学生 (考号, 名称) values ('100120060001', '甲')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        press(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("12345"));
        leave(field(window, 1), field(window, 2));
        QCOMPARE(folder.services().messages(), QStringList{ExamNumberMessage});
        QCOMPARE(QApplication::focusWidget(), field(window, 1));
        // Update stores whatever the record holds.
        press(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 考号 from 学生")).toString(), QStringLiteral("12345"));
    }

    // Checks the order of events when a click takes the focus away from a bad number. The press
    // starts the focus change, the wait lets the check run, and the release must still complete
    // the click, so 123 is stored although the message was shown.
    void aMouseUserCanUpdateABadExamNumber()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 学生 (考号, 名称) values ('100120060001', '甲')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        pressAndHold(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("123"));
        // The press that moves the focus off the 考号 box is not lost to the check.
        pressAndHold(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 考号 from 学生")).toString(), QStringLiteral("123"));
        // The add button being visible again shows that the click on cmdUpdate ended the edit.
        QVERIFY(button(window, "cmdAdd")->isVisible());
        QCOMPARE(status(window), QStringLiteral("编辑记录"));
        // One message in all: holding the button and returning the focus must not make the check
        // report the same number twice.
        QCOMPARE(folder.services().messages(), QStringList{ExamNumberMessage});
        QCOMPARE(QApplication::focusWidget(), field(window, 1));
    }

    // Cancels an add whose 考号 is still empty, with the focus in that very box. The click has to
    // end the add, return to the existing student and raise no message about the abandoned record.
    void aMouseUserCanCancelAnAddWithoutExamNumber()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 学生 (考号, 名称) values ('100120060001', '甲')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        pressAndHold(window, "cmdAdd");
        typeField(window, 2, QStringLiteral("乙"));
        field(window, 1)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        // Drops any message raised while the add was being set up, so the check at the end counts
        // just those caused by the cancel.
        folder.services().clearPrompts();
        pressAndHold(window, "cmdCancel");
        QVERIFY(!window->AddingRecord());
        QVERIFY(button(window, "cmdAdd")->isVisible());
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
        QCOMPARE(stored(QStringLiteral("select count(*) from 学生")).toInt(), 1);
        // The check reads the 考号 the window shows once the press is done: the
        // student it returned to has a valid one.
        QVERIFY(folder.services().prompts().isEmpty());
    }

    // Covers a window with no current record: the combo and the status are empty, and nothing may
    // be written when a control is used.
    void anEmptyStudentTable()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values ('文科')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        QVERIFY(window);
        QVERIFY(combo(window, "comSection")->currentText().isEmpty());
        QVERIFY(status(window).isEmpty());
        // The 考号 box is empty here, so its length is 0 and the check complains even though there
        // is no student.
        leave(field(window, 2), field(window, 3));
        QCOMPARE(folder.services().messages(), QStringList{ExamNumberMessage});
        // A combo changed with no current record writes nothing and shows nothing.
        folder.services().clearPrompts();
        pick(window, QStringLiteral("comSection"), QStringLiteral("文科"));
        QVERIFY(folder.services().prompts().isEmpty());
        // A count of 0 shows that the pick did not create a record to hold its value.
        QCOMPARE(stored(QStringLiteral("select count(*) from 学生")).toInt(), 0);
    }

    // Mixes the order on purpose of coverage: a combo before the boxes and two after them, so
    // values from both kinds of control must survive until the same update.
    void aStudentIsAddedThroughTheWindow()
    {
        WindowTestFolder folder;
        addSchoolsAndClasses(folder);
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values ('文科')"));
        QPointer<BoundEditor> window = open(QStringLiteral("学生"));
        press(window, "cmdAdd");
        pick(window, QStringLiteral("comClass"), QStringLiteral("二班"));
        // This valid number is typed before the other boxes take the focus, so a check on leaving
        // them finds twelve characters and stays silent.
        typeField(window, 1, QStringLiteral("100120060001"));
        typeField(window, 2, QStringLiteral("张三"));
        typeField(window, 3, QStringLiteral("16"));
        pick(window, QStringLiteral("comSchool"), QStringLiteral("一中"));
        pick(window, QStringLiteral("comSection"), QStringLiteral("文科"));
        press(window, "cmdUpdate");
        // Lets a queued check run first; otherwise a message still on its way would be missed by
        // the next line.
        QCoreApplication::processEvents();
        QVERIFY2(folder.services().prompts().isEmpty(), qPrintable(folder.services().lastMessage()));
        // Reads the row with one select, so all six values come from the same record. The indexes
        // below follow the order of the columns in the statement.
        QSqlQuery query(CurrentDb().database());
        QVERIFY(query.exec(QStringLiteral("select 班级, 考号, 名称, 年龄, 学校, 类型 from 学生")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("二班"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("100120060001"));
        QCOMPARE(query.value(2).toString(), QStringLiteral("张三"));
        QCOMPARE(query.value(3).toString(), QStringLiteral("16"));
        QCOMPARE(query.value(4).toString(), QStringLiteral("一中"));
        QCOMPARE(query.value(5).toString(), QStringLiteral("文科"));
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
    }

    // Covers the box, the grid and the stored column together. Both teachers start with the same
    // hash: the first is given a new password, and the second shows when the stored hash must stay
    // as it is.
    void theTeachersPasswordIsNeverShownAndStoredHashed()
    {
        WindowTestFolder folder;
        const QString oldHash = FixturePasswords::Hashed(QStringLiteral("old"));
        folder.exec(QStringLiteral("insert into 教师 (教师口令, 教师名称) values (?, '王'), (?, '李')"),
                    {oldHash, oldHash});
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        auto* box = static_cast<QLineEdit*>(field(window, 1));
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        // The box is empty although a hash is stored; the placeholder is the sign that there is a
        // password.
        QVERIFY(box->text().isEmpty());
        QCOMPARE(box->placeholderText(), QStringLiteral("******"));
        auto* grid = window->findChild<QTableView*>("grdDataGrid");
        for (int row = 0; row < 2; ++row)
            QCOMPARE(grid->model()->index(row, 1).data().toString(), QStringLiteral("******"));

        // A new password typed into the box is stored as its hash.
        press(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("新口令"));
        press(window, "cmdUpdate");
        const QString first = stored(QStringLiteral("select 教师口令 from 教师 where 教师名称 = '王'")).toString();
        // Checked from three sides: the text has the form of a hash, it matches the new password,
        // and it no longer matches the old one.
        QVERIFY(Passwords::IsHashed(first));
        QVERIFY(Passwords::Matches(first, QStringLiteral("新口令")));
        QVERIFY(!Passwords::Matches(first, QStringLiteral("old")));

        // An untouched box keeps the stored value exactly.
        press(window, "cmdNext");
        QVERIFY(box->text().isEmpty());
        press(window, "cmdEdit");
        // Changing the name gives the update something to save and also provides the name by which
        // the row is found afterwards.
        typeField(window, 2, QStringLiteral("李四"));
        press(window, "cmdUpdate");
        // Compares the text itself and not through Matches, so a hash made anew from the same
        // password would not be taken for an untouched one.
        QCOMPARE(stored(QStringLiteral("select 教师口令 from 教师 where 教师名称 = '李四'")).toString(), oldHash);

        // So does a box typed into and emptied again.
        press(window, "cmdEdit");
        // The box ends up empty after holding text. Neither the half-typed password nor an empty
        // one may replace the stored hash.
        typeField(window, 1, QStringLiteral("半截"));
        typeField(window, 1, QString());
        typeField(window, 2, QStringLiteral("李五"));
        press(window, "cmdUpdate");
        QCOMPARE(stored(QStringLiteral("select 教师口令 from 教师 where 教师名称 = '李五'")).toString(), oldHash);
    }

    // The grid is a second way into the password column. The row starts with plain text, so a hash
    // in the column afterwards must come from this entry.
    void aPasswordTypedInTheTeacherGridIsStoredHashed()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("insert into 教师 (教师口令, 教师名称) values ('plain', '王')"));
        QPointer<BoundEditor> window = open(QStringLiteral("教师"));
        auto* grid = window->findChild<QTableView*>("grdDataGrid");
        // Writes through the grid's model without opening a cell editor. Column 1 is the password,
        // and setData must report that it took the value.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("格子口令")));
        press(window, "cmdRefresh");
        const QString value = stored(QStringLiteral("select 教师口令 from 教师")).toString();
        QVERIFY(Passwords::IsHashed(value));
        QVERIFY(Passwords::Matches(value, QStringLiteral("格子口令")));
        // The cell shows the mask after the refresh, neither the text just entered nor its hash.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("******"));
        // The key column cannot be edited in the grid.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    }
};

QTEST_MAIN(tst_RosterEditors)
#include "tst_RosterEditors.moc"
