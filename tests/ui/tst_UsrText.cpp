/*
 * Drives a UsrText control as a user would, with keys, mouse clicks, input method events and focus
 * changes, and checks its text, colours, signals and prompts. Events go to the inner line edit
 * that box() returns, while results are read back through the control, so a test covers the
 * forwarding between the two as well. Tests that depend on focus build an EntryWindow and enter
 * the control through tabInto(). Where a prompt may appear, a WindowTestFolder is created first,
 * and its services record the prompt for the test to read.
 */
#include "support/ScriptedServices.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/UsrText.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The whole prompt text shown when a digits-only control refuses input, whether it was typed or
// composed.
const QString NumbersOnly = QStringLiteral("该控件只能允许输入数字");

// A window with three fields in tab order: a UsrText, the control under
// test and a plain box after it.
struct EntryWindow
{
    // Declared before the three pointers because their initialisers pass its address as parent. It
    // owns the fields and deletes them with itself.
    QWidget window;
    UsrText* before = new UsrText(&window);
    UsrText* control = new UsrText(&window);
    QLineEdit* after = new QLineEdit(&window);

    // The order in the layout matches the order of creation, which gives the tab order before,
    // control, after. The window has to be active before a test goes on, because focus set in an
    // inactive window does not reach the box.
    EntryWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Focus moved into a box as the window's tab order moves it.
void tabInto(UsrText* control)
{
    // The reason travels with the focus event, so the control can tell entry by tab from a window
    // coming back to the front. Pending events are then processed, so anything the control posts
    // on entry is done before the test looks.
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class tst_UsrText final : public QObject
{
    Q_OBJECT

private slots:
    void freshControlHasTheDefaults();
    void classicColoursAreConverted();
    void valueIsTheText();
    void boxPropertiesReachTheInnerBox();
    void digitsOnlyRefusesALetter();
    void digitsOnlyTakesPointsBackspaceAndEnter();
    void assignedTextIsNotFiltered();
    void digitsOnlyRefusesComposedText_data();
    void digitsOnlyRefusesComposedText();
    void keyPressHandlerChangesTheCharacter();
    void keyPressHandlerCanCancelTheCharacter();
    void keyDownHandlerCanSwallowAKey();
    void enterFollowsTheStyle_data();
    void enterFollowsTheStyle();
    void focusColourComesAndGoes();
    void focusColourSwitchedOff();
    void lostFocusIsReported();
    void comingBackToTheWindowIsNoNewEntry();
    void lowControlGrowsToMinimumHeight();
    void innerBoxFillsTheControl_data();
    void innerBoxFillsTheControl();
    void clickIsReportedWithTwips();
};

void tst_UsrText::freshControlHasTheDefaults()
{
    UsrText control;
    QCOMPARE(control.text(), QStringLiteral("Text1"));
    QCOMPARE(control.property("isStyle").toInt(), 2);
    // The same colour as the classic value 0xDEE7EC converted in the next test: 236, 231, 222 is
    // EC, E7, DE in hex.
    QCOMPARE(control.property("isColorGetFocus").value<QColor>(), QColor(236, 231, 222));
    QCOMPARE(control.property("isChangeColorGetFocus").toBool(), true);
    QCOMPARE(control.property("isNumber").toBool(), false);
    // Stored under the key "IsNumber", with a capital I.
    const QMetaObject* meta = control.metaObject();
    // Property names are case sensitive in Qt, so both spellings exist side by side. Exactly one
    // may be stored, or the setting would be saved twice.
    QVERIFY(meta->property(meta->indexOfProperty("IsNumber")).isStored());
    QVERIFY(!meta->property(meta->indexOfProperty("isNumber")).isStored());
    QCOMPARE(control.property("Enabled").toBool(), true);
    QCOMPARE(control.property("Appearance").toInt(), 1);
    QCOMPARE(control.property("Alignment").toInt(), 0);
    QCOMPARE(control.property("BackColor").value<QColor>(), QGuiApplication::palette().color(QPalette::Base));
    QCOMPARE(control.property("ForeColor").value<QColor>(), QGuiApplication::palette().color(QPalette::Text));
    QCOMPARE(control.box()->objectName(), QStringLiteral("txtText1"));
}

void tst_UsrText::classicColoursAreConverted()
{
    // Classic colours hold red in the lowest byte and blue in the third, the reverse of the usual
    // RGB order: 0xDEE7EC gives red EC, green E7, blue DE, and 0x0000FF is pure red.
    QCOMPARE(UsrText::fromClassicColor(0xDEE7EC), QColor(0xEC, 0xE7, 0xDE));
    QCOMPARE(UsrText::fromClassicColor(0x0000FF), QColor(Qt::red));
    // With the top bit set, the low part is an index into the system colours and not a colour
    // itself. Index 5 follows the palette's Base and 8 its Text; an index with no match, such as
    // 0xFF, gives an invalid QColor that callers can test for.
    QCOMPARE(UsrText::fromClassicColor(0x80000005), QGuiApplication::palette().color(QPalette::Base));
    QCOMPARE(UsrText::fromClassicColor(0x80000008), QGuiApplication::palette().color(QPalette::Text));
    QVERIFY(!UsrText::fromClassicColor(0x800000FF).isValid());
}

void tst_UsrText::valueIsTheText()
{
    UsrText control;
    control.setProperty("tag", QStringLiteral("1"));
    // Set on the inner box behind the control's back, so the reads below fail if the control keeps
    // a copy of its own.
    control.box()->setText(QStringLiteral("李明"));
    // The user property is the one Qt's generic code, such as item delegates and data mappers,
    // reads and writes as a widget's value. Here it has to be Text; the tag is a separate value
    // that a change of text leaves alone.
    const QMetaProperty value = control.metaObject()->userProperty();
    QCOMPARE(QString::fromLatin1(value.name()), QStringLiteral("Text"));
    QCOMPARE(value.read(&control).toString(), QStringLiteral("李明"));
    QCOMPARE(control.property("text").toString(), QStringLiteral("李明"));
    QCOMPARE(control.property("tag").toString(), QStringLiteral("1"));

    value.write(&control, QStringLiteral("王芳"));
    QCOMPARE(control.box()->text(), QStringLiteral("王芳"));
}

void tst_UsrText::boxPropertiesReachTheInnerBox()
{
    UsrText control;
    control.setProperty("Alignment", 1);
    control.setProperty("Appearance", 0);
    control.setProperty("Enabled", false);
    control.setProperty("ForeColor", QColor(Qt::blue));
    // Only the point size is compared below, so the test does not depend on this font family being
    // installed.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 14);
    control.setProperty("Font", font);

    QLineEdit* box = control.box();
    // The mask drops the vertical bits, which a line edit also carries in its alignment. Value 1
    // means right, and the default 0 would fail here.
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Appearance 0 takes the frame away; a fresh control has 1.
    QVERIFY(!box->hasFrame());
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::blue));
    QCOMPARE(box->font().pointSize(), 14);
    QCOMPARE(control.property("Alignment").toInt(), 1);
    QCOMPARE(control.property("Appearance").toInt(), 0);
}

void tst_UsrText::digitsOnlyRefusesALetter()
{
    // Created before the control, so the recording services are in place when the refusal prompts
    // and outlive the control at the end of the test.
    WindowTestFolder folder(TestFolder::Database::None);
    UsrText control;
    control.setIsNumber(true);
    control.setText(QStringLiteral("12"));

    QTest::keyClick(control.box(), Qt::Key_A);

    QCOMPARE(control.text(), QStringLiteral("12"));
    const auto& prompts = folder.services().prompts();
    // One refused key gives one prompt, and the text keeps what it had before the key.
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.first().text, NumbersOnly);
    QCOMPARE(prompts.first().flags, 0);
    QCOMPARE(prompts.first().title, QString());
}

void tst_UsrText::digitsOnlyTakesPointsBackspaceAndEnter()
{
    WindowTestFolder folder(TestFolder::Database::None);
    UsrText control;
    control.setIsNumber(true);
    control.setText(QString());
    QSignalSpy entered(&control, &UsrText::EnterClick);

    // The second point is taken too: the filter judges one character at a time and does not ask
    // whether the whole text is a number.
    QTest::keyClicks(control.box(), QStringLiteral("3.."));
    QCOMPARE(control.text(), QStringLiteral("3.."));
    // Backspace and Enter also arrive as characters, so a filter that let through digits and
    // points alone would block editing and leaving the field.
    QTest::keyClick(control.box(), Qt::Key_Backspace);
    QCOMPARE(control.text(), QStringLiteral("3."));
    QTest::keyClick(control.box(), Qt::Key_Return);

    QCOMPARE(control.text(), QStringLiteral("3."));
    QCOMPARE(entered.count(), 1);
    QVERIFY(folder.services().prompts().isEmpty());
}

void tst_UsrText::assignedTextIsNotFiltered()
{
    WindowTestFolder folder(TestFolder::Database::None);
    UsrText control;
    control.setIsNumber(true);
    // The filter sits on input from the user. Text set by the program goes in as it is, without a
    // prompt, even when it holds no digit.
    control.setText(QStringLiteral("abc"));
    QCOMPARE(control.text(), QStringLiteral("abc"));
    QVERIFY(folder.services().prompts().isEmpty());
}

// Each row starts from "12" with the cursor at its end. A commit is taken or refused as a whole:
// "3a" leaves "12" and not "123", while "3.4" gives "123.4".
void tst_UsrText::digitsOnlyRefusesComposedText_data()
{
    QTest::addColumn<bool>("numbersOnly");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits only, Chinese") << true << "三"
                                          << "12";
    QTest::newRow("digits only, digits and a letter") << true << "3a"
                                                      << "12";
    QTest::newRow("digits only, digits") << true << "3.4"
                                         << "123.4";
    QTest::newRow("any text") << false << "三"
                              << "12三";
}

void tst_UsrText::digitsOnlyRefusesComposedText()
{
    QFETCH(bool, numbersOnly);
    QFETCH(QString, committed);
    QFETCH(QString, text);

    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    w.control->setIsNumber(numbersOnly);
    w.control->setText(QStringLiteral("12"));
    tabInto(w.control);
    // Entry by tab selects the text under the default style, and a commit replaces the selection.
    // Without this step "3.4" would leave "3.4" and not "123.4".
    w.control->box()->end(false);

    // What an input method asks before it composes, and what it sends when
    // the user picks the text.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    // A digits-only control tells the input method that it is not wanted. The events below are
    // sent all the same, because the refusal must also hold if one arrives.
    QCOMPARE(query.value(Qt::ImEnabled).toBool(), !numbersOnly);
    QInputMethodEvent composing(QStringLiteral("san"), {});
    QApplication::sendEvent(QGuiApplication::focusObject(), &composing);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(QGuiApplication::focusObject(), &commit);

    QCOMPARE(w.control->text(), text);
    // Text still at "12" means the row expects a refusal. The comparison with a one-entry list
    // also shows that composing alone does not prompt, and that the commit prompts once.
    const bool refused = text == QStringLiteral("12");
    QCOMPARE(folder.services().messages(), refused ? QStringList{NumbersOnly} : QStringList{});
}

void tst_UsrText::keyPressHandlerChangesTheCharacter()
{
    WindowTestFolder folder(TestFolder::Database::None);
    UsrText control;
    control.setText(QString());
    control.setIsNumber(true);
    // The filter looks at the code the handler leaves behind.
    connect(&control, &UsrText::KeyPress, &control, [](int& keyAscii) {
        if (keyAscii == 'x')
            keyAscii = '5';
    });

    QTest::keyClicks(control.box(), QStringLiteral("1x"));

    QCOMPARE(control.text(), QStringLiteral("15"));
    QVERIFY(folder.services().prompts().isEmpty());
}

void tst_UsrText::keyPressHandlerCanCancelTheCharacter()
{
    UsrText control;
    control.setText(QString());
    // A code set to 0 drops the character: "a" and "c" go in, "b" leaves no trace.
    connect(&control, &UsrText::KeyPress, &control, [](int& keyAscii) {
        if (keyAscii == 'b')
            keyAscii = 0;
    });

    QTest::keyClicks(control.box(), QStringLiteral("abc"));

    QCOMPARE(control.text(), QStringLiteral("ac"));
}

void tst_UsrText::keyDownHandlerCanSwallowAKey()
{
    UsrText control;
    control.setText(QStringLiteral("ab"));
    // At the start, Delete has an "a" to remove, so unchanged text proves that the key was
    // swallowed.
    control.box()->setCursorPosition(0);
    // No shift state is -1, so the value also shows whether the handler ran.
    int seenShift = -1;
    connect(&control, &UsrText::KeyDown, &control, [&](int& keyCode, int& shift) {
        seenShift = shift;
        if (keyCode == 46) // Delete
            keyCode = 0;
    });

    QTest::keyClick(control.box(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(control.text(), QStringLiteral("ab"));
    QCOMPARE(seenShift, 1);

    // Keys the handler leaves alone still work: Right moves past the "a" and Backspace removes it.
    QTest::keyClick(control.box(), Qt::Key_Right);
    QTest::keyClick(control.box(), Qt::Key_Backspace);
    QCOMPARE(control.text(), QStringLiteral("b"));
}

// The four styles are the combinations of two independent effects, selecting the text on entry and
// moving the focus on at Enter. Style 2 is the default.
void tst_UsrText::enterFollowsTheStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("selectsOnEntry");
    QTest::addColumn<bool>("movesOn");

    QTest::newRow("0 moves on only") << 0 << false << true;
    QTest::newRow("1 selects only") << 1 << true << false;
    QTest::newRow("2 selects and moves on") << 2 << true << true;
    QTest::newRow("3 neither") << 3 << false << false;
}

void tst_UsrText::enterFollowsTheStyle()
{
    QFETCH(int, style);
    QFETCH(bool, selectsOnEntry);
    QFETCH(bool, movesOn);

    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    w.control->setIsStyle(style);
    w.control->setText(QStringLiteral("试卷一"));
    QSignalSpy entered(w.control, &UsrText::EnterClick);

    // Enter in the field before moves the focus on into the control.
    tabInto(w.before);
    // The field before still has the default style 2, so its Enter moves on in each row, whatever
    // style the control under test has.
    QTest::keyClick(w.before->box(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.control->box());
    QCOMPARE(w.control->box()->selectedText(), selectsOnEntry ? QStringLiteral("试卷一") : QString());

    // Enter is reported once whether or not the focus moves, and it must not replace the text that
    // entry has selected.
    QTest::keyClick(w.control->box(), Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(QApplication::focusWidget(), movesOn ? static_cast<QWidget*>(w.after) : w.control->box());
    QCOMPARE(w.control->text(), QStringLiteral("试卷一"));
}

void tst_UsrText::focusColourComesAndGoes()
{
    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    // Yellow differs from both the focus colour and the default system colour, so the test can
    // tell which of the three is showing.
    w.control->setBackColor(Qt::yellow);

    tabInto(w.control);
    QCOMPARE(w.control->backColor(), QColor(236, 231, 222));

    tabInto(w.before);
    // Back to the system colour, not to the colour the control had.
    QCOMPARE(w.control->backColor(), QGuiApplication::palette().color(QPalette::Base));
}

void tst_UsrText::focusColourSwitchedOff()
{
    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    w.control->setBackColor(Qt::yellow);
    // With the switch off, neither entering nor leaving touches the colour, so yellow survives
    // both.
    w.control->setIsChangeColorGetFocus(false);

    tabInto(w.control);
    QCOMPARE(w.control->backColor(), QColor(Qt::yellow));
    tabInto(w.before);
    QCOMPARE(w.control->backColor(), QColor(Qt::yellow));
}

void tst_UsrText::lostFocusIsReported()
{
    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    QSignalSpy lost(w.control, &UsrText::LostFocus);

    tabInto(w.control);
    QCOMPARE(lost.count(), 0);
    // A mouse reason this time: the report depends on the focus leaving, not on the Tab key.
    w.after->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QCOMPARE(lost.count(), 1);
}

void tst_UsrText::comingBackToTheWindowIsNoNewEntry()
{
    WindowTestFolder folder(TestFolder::Database::None);
    EntryWindow w;
    QSignalSpy lost(w.control, &UsrText::LostFocus);
    tabInto(w.control);
    // Drops the selection made on entry and puts the cursor inside "Text1", at neither end. A
    // second entry would select the text again and move the cursor.
    w.control->box()->setCursorPosition(2);

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    // Switching windows takes the keyboard away for a while, but the box stays its window's focus
    // widget. So no loss is reported, and the focus colour and cursor stay as they were.
    QCOMPARE(QApplication::focusWidget(), w.control->box());
    QCOMPARE(lost.count(), 0);
    QCOMPARE(w.control->backColor(), w.control->isColorGetFocus());
    QVERIFY(!w.control->box()->hasSelectedText());
    QCOMPARE(w.control->box()->cursorPosition(), 2);
}

void tst_UsrText::lowControlGrowsToMinimumHeight()
{
    QWidget window;
    auto* control = new UsrText(&window);
    // Sizes are given in twips, 15 to a pixel. The division is on integers: 200 / 15 is 13 pixels,
    // below the minimum of 300 / 15 = 20, so the height grows to 20.
    control->resize(1500 / 15, 200 / 15);
    window.show();
    QApplication::processEvents();
    QCOMPARE(control->height(), 300 / 15);
    QCOMPARE(control->box()->geometry(), control->rect());
}

// The first size is exactly at the minimum height of 20 pixels, the second well above it.
void tst_UsrText::innerBoxFillsTheControl_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(240, 20);
    QTest::newRow("tall") << QSize(90, 60);
}

void tst_UsrText::innerBoxFillsTheControl()
{
    QFETCH(QSize, size);
    QWidget window;
    auto* control = new UsrText(&window);
    control->move(12, 7);
    control->resize(size);
    window.show();
    QApplication::processEvents();
    // The box's geometry is relative to the control, so moving the control to (12, 7) must not
    // show up in it.
    QCOMPARE(control->box()->geometry(), QRect(QPoint(0, 0), size));
}

void tst_UsrText::clickIsReportedWithTwips()
{
    UsrText control;
    control.resize(200, 30);
    QSignalSpy clicked(&control, &UsrText::Click);
    QSignalSpy pressed(&control, &UsrText::MouseDown);

    // Clicked on the inner box, which would otherwise keep the mouse event to itself; the control
    // has to pass it on as both MouseDown and Click.
    QTest::mouseClick(control.box(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 4));

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(pressed.count(), 1);
    const QList<QVariant> args = pressed.first();
    QCOMPARE(args.at(0).toInt(), 1);
    QCOMPARE(args.at(1).toInt(), 1);
    // Positions are reported in twips: 10 pixels * 15 = 150 and 4 * 15 = 60.
    QCOMPARE(args.at(2).toFloat(), 150.0f);
    QCOMPARE(args.at(3).toFloat(), 60.0f);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it, or the program does not link.
QTEST_MAIN(tst_UsrText)
#include "tst_UsrText.moc"
