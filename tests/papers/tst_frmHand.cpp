#include "PaperTestSupport.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "papers/frmHand.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

using PaperTest::PaperRow;

namespace {

const QString NameExists = QStringLiteral("库中,已经含有该名称试卷,请使用其他试卷名称!");
const QString NameEmpty = QStringLiteral("试卷名称为空,请先输入试卷名称!");

// The kind buttons from left to right.
enum Kind { 计算题 = 0, 简答题 = 1, 设计题 = 2, 填空题 = 3, 选择题 = 4 };

// Choice questions 1 to 5 and calculation questions 1 and 2: of
// difficulty 一般 unless said otherwise, of category 数学 unless said
// otherwise; question 4 has no text.
void addBank()
{
    const QString choice = QStringLiteral("选择题");
    PaperTest::addQuestion(choice, 1, QStringLiteral("一加一"));
    PaperTest::addQuestion(choice, 2, QStringLiteral("二加二"), QStringLiteral("一般"), QStringLiteral("语文"));
    PaperTest::addQuestion(choice, 3, QStringLiteral("三加三"));
    CurrentDb().ExeSql(QStringLiteral("INSERT INTO 选择题 (ID, 难易度, 类型) VALUES (4, '一般', '数学')"));
    PaperTest::addQuestion(choice, 5, QStringLiteral("微积分"), QStringLiteral("困难"));
    PaperTest::addQuestion(QStringLiteral("计算题"), 1, QStringLiteral("算一"));
    PaperTest::addQuestion(QStringLiteral("计算题"), 2, QStringLiteral("算二"));
}

QLineEdit* nameBox(QWidget* window)
{
    return window->findChild<QLineEdit*>(QStringLiteral("Text1"));
}

QTreeWidget* list(QWidget* window)
{
    return window->findChild<QTreeWidget*>(QStringLiteral("lvw"));
}

QRadioButton* kindButton(QWidget* window, int index)
{
    return window->findChild<QRadioButton*>(QStringLiteral("Opt_%1").arg(index));
}

QComboBox* combo(QWidget* window, const char* name)
{
    return window->findChild<QComboBox*>(QString::fromLatin1(name));
}

frmHand* openWindow()
{
    auto* window = new frmHand(MainWindowHost::instance().widget());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
    return window;
}

// Types the name and leaves the box with Tab, as the user does; the check
// runs once the focus has moved on.
void enterName(QWidget* window, const QString& name)
{
    QLineEdit* box = nameBox(window);
    box->setFocus();
    box->clear();
    if (!name.isEmpty())
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, name, Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void chooseKind(QWidget* window, int index)
{
    QTest::mouseClick(kindButton(window, index), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The texts of the list, in order.
QStringList listed(QWidget* window)
{
    QStringList texts;
    for (int i = 0; i < list(window)->topLevelItemCount(); ++i)
        texts.append(list(window)->topLevelItem(i)->text(0));
    return texts;
}

// Clicks an entry of the list, with Ctrl to add it to the choice.
void clickEntry(QWidget* window, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTreeWidget* lvw = list(window);
    const QList<QTreeWidgetItem*> found = lvw->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    QTest::mouseClick(lvw->viewport(), Qt::LeftButton, modifiers, lvw->visualItemRect(found.first()).center());
}

QList<PaperRow> choiceRows(std::initializer_list<qint64> ids, const QString& category = QStringLiteral("全部"))
{
    QList<PaperRow> rows;
    for (const qint64 id : ids)
        rows.append({QStringLiteral("选择题"), id, 5, category});
    return rows;
}

// The desktop's message box runs its own event loop while it is open: what
// is queued then runs before the box returns. Stands in front of the
// scripted services for as long as it lives.
class ModalBoxes final : public AppServices
{
public:
    ModalBoxes() : m_scripted(AppServices::install(nullptr))
    {
        AppServices::install(std::unique_ptr<AppServices>(this));
    }
    // The scripted services go back in; this object goes with the swap.
    static void remove()
    {
        AppServices::install(std::move(static_cast<ModalBoxes&>(AppServices::instance()).m_scripted));
    }

    int messageBox(const QString& prompt, int flags, const QString& title) override
    {
        QCoreApplication::processEvents();
        return m_scripted->messageBox(prompt, flags, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& text) override
    {
        return m_scripted->inputBox(prompt, title, text);
    }
    [[noreturn]] void endProgram(int exitCode) override
    {
        m_scripted->endProgram(exitCode);
        // The scripted services throw; the compiler cannot see that through the call.
        std::abort();
    }
    void beep() override { m_scripted->beep(); }
    bool openDocument(const QString& path) override { return m_scripted->openDocument(path); }
    bool startProgram(const QString& path) override { return m_scripted->startProgram(path); }
    QDateTime now() override { return m_scripted->now(); }
    std::unique_ptr<RepeatingTimer> startRepeatingTimer(int intervalMs, std::function<void()> tick) override
    {
        return m_scripted->startRepeatingTimer(intervalMs, std::move(tick));
    }
    quint64 randomSeed() override { return m_scripted->randomSeed(); }

private:
    std::unique_ptr<AppServices> m_scripted;
};

QList<PaperRow> sorted(QList<PaperRow> rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const PaperRow& a, const PaperRow& b) { return std::tie(a.kind, a.id) < std::tie(b.kind, b.id); });
    return rows;
}

}

Q_DECLARE_METATYPE(QList<PaperRow>)

class tst_frmHand : public QObject
{
    Q_OBJECT

private slots:
    void opensReadyForAName()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 类型 (类型名称) VALUES ('数学'), ('语文')"));
        frmHand* window = openWindow();
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("手动输入")));
        QVERIFY(nameBox(window)->text().isEmpty());
        QVERIFY(nameBox(window)->isEnabled());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!kindButton(window, i)->isChecked());
        QStringList captions;
        for (int i = 0; i < 5; ++i)
            captions.append(kindButton(window, i)->text());
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("计算题"), QStringLiteral("简答题"), QStringLiteral("设计题"),
                              QStringLiteral("填空题"), QStringLiteral("选择题")}));
        QCOMPARE(list(window)->topLevelItemCount(), 0);
        QCOMPARE(list(window)->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(combo(window, "comSection")->currentText(), QStringLiteral("全部"));
        QCOMPARE(combo(window, "comSection")->count(), 3);
        QCOMPARE(combo(window, "comSection")->itemText(2), QStringLiteral("语文"));
        QCOMPARE(combo(window, "Combo2")->currentText(), QStringLiteral("一般"));
        QCOMPARE(combo(window, "Combo2")->count(), 3);
    }

    // Leaving the name box: a name in use is refused and the box stays
    // open; any other name, the empty one too, is accepted and locked.
    void theNameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("in use") << "期中" << false;
        QTest::newRow("new") << "期末" << true;
        QTest::newRow("empty") << "" << true;
    }

    void theNameCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        WindowTestFolder folder;
        PaperTest::addPaperRow(QStringLiteral("期中"), QStringLiteral("选择题"), 1, 5, QStringLiteral("全部"));
        frmHand* window = openWindow();
        enterName(window, name);
        QCOMPARE(folder.services().messages(), accepted ? QStringList() : QStringList{NameExists});
        QCOMPARE(nameBox(window)->isEnabled(), !accepted);
    }

    // Moving to another kind stores the choice in the list shown until then,
    // under that list's kind, 5 marks each, with the category shown; the
    // list then shows the new kind's questions of difficulty 一般 (a
    // question without text is not listed).
    void aKindChangeStoresTheChoice()
    {
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("手工卷"));
        chooseKind(window, 选择题);
        QCOMPARE(listed(window),
                 (QStringList{QStringLiteral("一加一"), QStringLiteral("二加二"), QStringLiteral("三加三")}));
        clickEntry(window, QStringLiteral("一加一"));
        clickEntry(window, QStringLiteral("三加三"), Qt::ControlModifier);
        chooseKind(window, 计算题);
        QCOMPARE(listed(window), (QStringList{QStringLiteral("算一"), QStringLiteral("算二")}));
        QCOMPARE(PaperTest::paperRows(QStringLiteral("手工卷")), choiceRows({1, 3}));
        // Nothing chosen in the new list: nothing more is stored.
        chooseKind(window, 简答题);
        QCOMPARE(PaperTest::paperRows(QStringLiteral("手工卷")), choiceRows({1, 3}));
        QVERIFY(folder.services().messages().isEmpty());
    }

    // A choice made with the keyboard alone counts like one of the mouse.
    void aKeyboardChoiceIsStored_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QList<PaperRow>>("stored");
        // Tabbing into the list puts the focus on its first entry without choosing it.
        QTest::newRow("Space") << QList<QKeyCombination>{Qt::Key_Space} << choiceRows({1});
        QTest::newRow("Down") << QList<QKeyCombination>{Qt::Key_Down} << choiceRows({2});
        QTest::newRow("Ctrl+A") << QList<QKeyCombination>{Qt::Key_A | Qt::ControlModifier} << choiceRows({1, 2, 3});
        QTest::newRow("Down, Ctrl+Down, Ctrl+Space")
            << QList<QKeyCombination>{Qt::Key_Down, Qt::Key_Down | Qt::ControlModifier,
                                      Qt::Key_Space | Qt::ControlModifier}
            << choiceRows({2, 3});
    }

    void aKeyboardChoiceIsStored()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QList<PaperRow>, stored);
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("键盘卷"));
        chooseKind(window, 选择题);
        list(window)->setFocus(Qt::TabFocusReason);
        for (const QKeyCombination key : keys)
            QTest::keyClick(list(window), key.key(), key.keyboardModifiers());
        chooseKind(window, 计算题);
        QCOMPARE(sorted(PaperTest::paperRows(QStringLiteral("键盘卷"))), stored);
    }

    // A question already on the paper is not stored again when it is chosen
    // in a later visit to its kind's list.
    void aQuestionIsStoredOnce()
    {
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("一加一"));
        chooseKind(window, 计算题);
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("一加一"));
        clickEntry(window, QStringLiteral("二加二"), Qt::ControlModifier);
        chooseKind(window, 计算题);
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")), choiceRows({1, 2}));
    }

    // Changing a filter stores the choice made so far (with the category
    // the box shows now) and lists the questions of the new filters.
    void aFilterChangeStoresFirst_data()
    {
        QTest::addColumn<QString>("comboName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listedAfter");
        QTest::addColumn<QString>("storedCategory");
        QTest::newRow("category") << "comSection"
                                  << "语文" << QStringList{QStringLiteral("二加二")} << QStringLiteral("语文");
        QTest::newRow("difficulty") << "Combo2"
                                    << "困难" << QStringList{QStringLiteral("微积分")} << QStringLiteral("全部");
    }

    void aFilterChangeStoresFirst()
    {
        QFETCH(QString, comboName);
        QFETCH(QString, text);
        QFETCH(QStringList, listedAfter);
        QFETCH(QString, storedCategory);
        WindowTestFolder folder;
        addBank();
        folder.exec(QStringLiteral("INSERT INTO 类型 (类型名称) VALUES ('数学'), ('语文')"));
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("三加三"));
        QComboBox* filter = combo(window, qPrintable(comboName));
        filter->setCurrentIndex(filter->findText(text));
        QCOMPARE(listed(window), listedAfter);
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")), choiceRows({3}, storedCategory));
    }

    // Clicking a kind button straight from the name box checks the name
    // once: a new name gets its list, a name in use its one message.
    void aKindClickedStraightFromTheNameBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("entries");
        QTest::newRow("new") << "期末" << QStringList() << 3;
        QTest::newRow("in use") << "期中" << QStringList{NameExists} << 0;
    }

    void aKindClickedStraightFromTheNameBox()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        QFETCH(int, entries);
        WindowTestFolder folder;
        addBank();
        PaperTest::addPaperRow(QStringLiteral("期中"), QStringLiteral("计算题"), 1, 5, QStringLiteral("全部"));
        frmHand* window = openWindow();
        nameBox(window)->setFocus();
        QTest::sendKeyEvent(QTest::KeyAction::Click, nameBox(window), Qt::Key_unknown, name, Qt::NoModifier);
        chooseKind(window, 选择题);
        QCoreApplication::processEvents();
        QCOMPARE(folder.services().messages(), messages);
        QCOMPARE(list(window)->topLevelItemCount(), entries);
        QCOMPARE(nameBox(window)->isEnabled(), entries == 0);
    }

    // However the click on a kind button reaches the window after the name
    // box, a name in use gets its message once.
    void aUsedNameIsReportedOncePerClick_data()
    {
        QTest::addColumn<QString>("click");
        QTest::newRow("press and release at once") << "click";
        QTest::newRow("release after a pause") << "slow";
        QTest::newRow("the message box runs the events") << "modal";
    }

    void aUsedNameIsReportedOncePerClick()
    {
        QFETCH(QString, click);
        WindowTestFolder folder;
        addBank();
        PaperTest::addPaperRow(QStringLiteral("期中"), QStringLiteral("计算题"), 1, 5, QStringLiteral("全部"));
        frmHand* window = openWindow();
        nameBox(window)->setFocus();
        QTest::sendKeyEvent(QTest::KeyAction::Click, nameBox(window), Qt::Key_unknown, QStringLiteral("期中"),
                            Qt::NoModifier);
        QRadioButton* kind = kindButton(window, 选择题);
        if (click == QLatin1String("slow")) {
            QTest::mousePress(kind, Qt::LeftButton);
            QCoreApplication::processEvents();
            QTest::mouseRelease(kind, Qt::LeftButton);
        } else if (click == QLatin1String("modal")) {
            new ModalBoxes;
            QTest::mouseClick(kind, Qt::LeftButton);
            ModalBoxes::remove();
        } else {
            QTest::mouseClick(kind, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(folder.services().messages(), QStringList{NameExists});
        QCOMPARE(list(window)->topLevelItemCount(), 0);
        QVERIFY(!kind->isChecked());
        QVERIFY(nameBox(window)->isEnabled());
    }

    // A name the database would not give back as typed is refused when the
    // box is left: the plain message, the box open with the focus, and a
    // kind button gets no list under it.
    // The category is refused as it is typed: the message, the focus in
    // the combo, and the text it had.
    void anUnstorableCategoryIsRefusedAsTyped()
    {
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        auto* section = window->findChild<QComboBox*>(QStringLiteral("comSection"));
        section->setFocus(Qt::TabFocusReason);
        section->lineEdit()->selectAll();
        QTest::sendKeyEvent(QTest::Click, section->lineEdit(), Qt::Key_unknown, QStringLiteral("数") + QChar(0xDC00),
                            Qt::NoModifier);
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(QApplication::focusWidget(), section);
        QCOMPARE(section->currentText(), QStringLiteral("全部"));
    }

    void anUnstorableNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lone high surrogate") << QStringLiteral("期") + QChar(0xD800) + QStringLiteral("末");
        QTest::newRow("U+FFFE") << QStringLiteral("期末") + QChar(0xFFFE);
    }

    void anUnstorableNameIsRefused()
    {
        QFETCH(QString, name);
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, name);
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QVERIFY(nameBox(window)->isEnabled());
        QCOMPARE(window->focusWidget(), nameBox(window));
        folder.services().clearPrompts();
        chooseKind(window, 选择题);
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(list(window)->topLevelItemCount(), 0);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), name), 0);
    }

    // Questions of two kinds that share an ID are two questions of the paper.
    void theSameIdOfTwoKindsIsStoredTwice()
    {
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("一加一"));
        chooseKind(window, 计算题);
        clickEntry(window, QStringLiteral("算一"));
        chooseKind(window, 简答题);
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")),
                 (QList<PaperRow>{{"选择题", 1, 5, "全部"}, {"计算题", 1, 5, "全部"}}));
    }

    // A choice is stored whole or not at all: the database refusing the
    // third of three chosen questions leaves none of them on the paper.
    void aRefusedQuestionStoresNoneOfTheChoice()
    {
        WindowTestFolder folder;
        addBank();
        folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("试卷"), QStringLiteral("磁盘已满"),
                            QStringLiteral("NEW.题目编号 = 3"));
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("一加一"));
        clickEntry(window, QStringLiteral("二加二"), Qt::ControlModifier);
        clickEntry(window, QStringLiteral("三加三"), Qt::ControlModifier);
        chooseKind(window, 计算题);
        QVERIFY(folder.services().lastMessage().contains(QStringLiteral("磁盘已满")));
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")), QList<PaperRow>());
    }

    // A kind button with no name: the message, the box open with the focus,
    // no kind button on, no list.
    void aKindWithoutAName()
    {
        WindowTestFolder folder;
        addBank();
        frmHand* window = openWindow();
        enterName(window, QString());
        chooseKind(window, 选择题);
        QCOMPARE(folder.services().messages(), QStringList{NameEmpty});
        QVERIFY(nameBox(window)->isEnabled());
        QCOMPARE(window->focusWidget(), nameBox(window));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!kindButton(window, i)->isChecked());
        QCOMPARE(list(window)->topLevelItemCount(), 0);
    }

    // Under a name refused as in use nothing can be chosen: a kind button
    // repeats the refusal and gives the box back; 重新输入 deletes nothing
    // of the other paper.
    void aRefusedNameGetsNoList()
    {
        WindowTestFolder folder;
        addBank();
        PaperTest::addPaperRow(QStringLiteral("期中"), QStringLiteral("计算题"), 1, 5, QStringLiteral("全部"));
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("期中"));
        folder.services().clearPrompts();
        chooseKind(window, 选择题);
        QCOMPARE(folder.services().messages(), QStringList{NameExists});
        QCOMPARE(list(window)->topLevelItemCount(), 0);
        QVERIFY(!kindButton(window, 选择题)->isChecked());
        QCOMPARE(window->focusWidget(), nameBox(window));
        press(window, "Command2");
        QCOMPARE(PaperTest::paperRows(QStringLiteral("期中")), (QList<PaperRow>{{"计算题", 1, 5, "全部"}}));
    }

    // 重新输入 deletes the rows stored under the accepted name and opens the
    // box again; the name then has to pass the check once more.
    void reenteringDeletesThePaperSoFar()
    {
        WindowTestFolder folder;
        addBank();
        PaperTest::addPaperRow(QStringLiteral("别的卷"), QStringLiteral("计算题"), 1, 5, QStringLiteral("全部"));
        frmHand* window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("一加一"));
        chooseKind(window, 计算题);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("卷")), 1);
        press(window, "Command2");
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("卷")), 0);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("别的卷")), 1);
        QVERIFY(nameBox(window)->isEnabled());
        QCOMPARE(window->focusWidget(), nameBox(window));
        enterName(window, QStringLiteral("卷"));
        QVERIFY(!nameBox(window)->isEnabled());
        QVERIFY(folder.services().messages().isEmpty());
    }

    // Closing, by 完成 or by the close box, stores the pending choice and
    // announces the change of papers; an empty list stores nothing.
    void closingStoresThePendingChoice_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("choose");
        QTest::newRow("完成") << true << true;
        QTest::newRow("close box") << false << true;
        QTest::newRow("完成 with an empty list") << true << false;
    }

    void closingStoresThePendingChoice()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, choose);
        WindowTestFolder folder;
        addBank();
        QPointer<frmHand> window = openWindow();
        const QSignalSpy papersChanged(window.data(), &frmHand::papersChanged);
        enterName(window, QStringLiteral("卷"));
        if (choose) {
            chooseKind(window, 选择题);
            clickEntry(window, QStringLiteral("二加二"));
        }
        QCOMPARE(papersChanged.count(), 0);
        if (byButton)
            press(window, "Command1");
        else
            window->close();
        deleteClosedWindows();
        QVERIFY(window.isNull());
        QCOMPARE(PaperTest::paperRows(QStringLiteral("卷")), choose ? choiceRows({2}) : QList<PaperRow>());
        QCOMPARE(papersChanged.count(), 1);
    }

    void closingStoresTheLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("stored");
        QTest::newRow("ninety minutes") << "90" << QStringList{} << 90;
        QTest::newRow("empty: the fixed minute") << "" << QStringList{} << 0;
        QTest::newRow("not a number") << "一小时"
                                      << QStringList{ExamLength::InvalidMinutesMessage()
                                                     + QStringLiteral("试卷的考试时间没有保存。")}
                                      << 0;
    }

    void closingStoresTheLength()
    {
        QFETCH(QString, typed);
        WindowTestFolder folder;
        addBank();
        QPointer<frmHand> window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("二加二"));
        window->findChild<QLineEdit*>(QStringLiteral("txtMinutes"))->setText(typed);
        press(window, "Command1");
        deleteClosedWindows();
        QTEST(folder.services().messages(), "messages");
        QTEST(ExamLength::ExamMinutes(CurrentDb(), QStringLiteral("卷")).value_or(0), "stored");
    }

    // 全屏考试 is stored with the length when the window closes.
    void closingStoresTheFullScreenSetting()
    {
        WindowTestFolder folder;
        addBank();
        QPointer<frmHand> window = openWindow();
        enterName(window, QStringLiteral("卷"));
        chooseKind(window, 选择题);
        clickEntry(window, QStringLiteral("二加二"));
        window->findChild<QCheckBox*>(QStringLiteral("chkFullScreen"))->setChecked(true);
        press(window, "Command1");
        deleteClosedWindows();
        QVERIFY(ExamRoom::FullScreen(CurrentDb(), QStringLiteral("卷")));
    }
};

QTEST_MAIN(tst_frmHand)
#include "tst_frmHand.moc"
