/*
 * Drives the random paper window through its own boxes, tables and buttons, and checks the outcome
 * in the database and in the scripted messages. A typical test makes a temporary folder, fills the
 * question bank, opens the window, fills its boxes, presses Command1 and then reads the 试卷 rows
 * back. The bank has to be filled before the press, and the answer to a question has to be queued
 * before the button that asks it. Refusals are checked from three sides: the message, the box that
 * has the focus, and the absence of rows. The helpers at the top find widgets by object name, so
 * renaming a widget in the window breaks them.
 */
#include "PaperTestSupport.h"
#include "core/DbError.h"
#include "core/SqlDialect.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "papers/frmExam.h"
#include "support/OtherCopy.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"
#include "ui/UsrText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>
#include <tuple>

using PaperTest::PaperRow;

namespace {

// The paper's name is appended directly, so the blank at the end is part of the message.
const QString Success = QStringLiteral("成功生成试卷 ");
const QString NameExists = QStringLiteral("库中,已经含有该名称试卷,请使用其他试卷名称!");
const QString Required = QStringLiteral("必填项,不允许为空!");

// The count and mark boxes of the kinds, in their order on the window.
const QStringList CountBoxes{QStringLiteral("UsrXZ"), QStringLiteral("UsrTK"), QStringLiteral("UsrSJ"),
                             QStringLiteral("UsrJD"), QStringLiteral("UsrJS")};
// Runs parallel to CountBoxes: index i is the same kind in both lists. The tests also expect the
// bank check and the blueprint's rows in this order, whereas a paper's rows are written in a
// different one.
const QStringList KindsOnWindow{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("设计题"),
                                QStringLiteral("简答题"), QStringLiteral("计算题")};

// Gives nullptr when no UsrText of that name exists below the window. The callers use the result
// unchecked, so the names must match the window's.
UsrText* box(QWidget* window, const QString& name)
{
    return window->findChild<UsrText*>(name);
}

// The category box is editable: the tests type into it as well as reading its entries.
QComboBox* section(QWidget* window)
{
    return window->findChild<QComboBox*>(QStringLiteral("comSection"));
}

// Fills the name, the category and the count and mark of each kind, in
// the order of the window: 选择题, 填空题, 设计题, 简答题, 计算题.
void fill(QWidget* window, const QString& name, const QString& category, const QList<QPair<QString, QString>>& kinds)
{
    // Sets the texts from code, without key events, so checks made on key presses are not
    // exercised here. That also lets a test put in texts such as "abc".
    box(window, QStringLiteral("usrExamName"))->setText(name);
    // setEditText changes only the edit line, so a category that is not among the entries, or one
    // with blanks around it, can be given.
    section(window)->setEditText(category);
    for (int i = 0; i < CountBoxes.size(); ++i) {
        // value(i) yields a pair of empty texts beyond the end of the list, so a shorter list
        // leaves the remaining boxes empty.
        box(window, CountBoxes[i])->setText(kinds.value(i).first);
        // A mark box bears the name of its count box plus "Value": UsrXZ goes with UsrXZValue.
        box(window, CountBoxes[i] + QStringLiteral("Value"))->setText(kinds.value(i).second);
    }
}

// Ten questions of each kind, IDs 1..10.
void addBank()
{
    // Category and difficulty come from the defaults of addQuestion, 数学 and 一般. Tests that need
    // other values add their own questions.
    for (const QString& kind : KindsOnWindow)
        PaperTest::addQuestions(kind, 10);
}

// An empty paper name opens the window for a new paper, a given name opens it on that paper. The
// window deletes itself once closed, so a test that closes it must hold it in a QPointer.
frmExam* openWindow(const QString& paper = QString())
{
    auto* window = new frmExam(paper, MainWindowHost::instance().widget());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// focusWidget() tells which child the window has given the focus, even while the window is not the
// active one, so the result does not hang on the desktop's window activation.
QWidget* focused(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    // A UsrText hands its focus to its inner box.
    return focus && qobject_cast<UsrText*>(focus->parentWidget()) ? focus->parentWidget() : focus;
}

// Keeps the order of the rows, so comparing two results compares the drawing order as well as the
// questions.
QList<qint64> idsOf(const QList<PaperRow>& rows)
{
    QList<qint64> ids;
    for (const PaperRow& row : rows)
        ids.append(row.id);
    return ids;
}

// Gives nullptr when the window has no table of that name; the tests of the blueprint and the
// counts check for this before the first use.
QTableWidget* table(QWidget* window, const QString& name)
{
    return window->findChild<QTableWidget*>(name);
}

// The cell of a table under the row and column headers given.
QTableWidgetItem* cell(QTableWidget* table, const QString& row, const QString& column)
{
    // Searching by header text keeps the tests independent of column positions, which shift with
    // the category. Every row and column must have a header item, since the loop reads them
    // unchecked.
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->verticalHeaderItem(r)->text() == row && table->horizontalHeaderItem(c)->text() == column)
                return table->item(r, c);
        }
    }
    // No such row or column. countsStayWithTheirDifficulty relies on this to show that a
    // difficulty's column is gone.
    return nullptr;
}

// Choice questions of 数学: 3 容易, 1 一般, 2 困难; of 语文: 1 容易 and 1 of
// the bank's own difficulty 较难; calculation questions of 数学: 2 一般.
void addBankOfDifficulties()
{
    // IDs count up separately for each kind, in list order. The choice questions get 1 to 3 容易, 4
    // 一般, 5 and 6 困难 (all 数学), 7 容易 and 8 较难 (both 语文); the calculation questions get 1 and 2.
    // Tests name these IDs, so reordering the list changes what they expect.
    const QList<std::tuple<QString, QString, QString>> questions{
        {"选择题", "容易", "数学"}, {"选择题", "容易", "数学"}, {"选择题", "容易", "数学"}, {"选择题", "一般", "数学"},
        {"选择题", "困难", "数学"}, {"选择题", "困难", "数学"}, {"选择题", "容易", "语文"}, {"选择题", "较难", "语文"},
        {"计算题", "一般", "数学"}, {"计算题", "一般", "数学"}};
    // A kind not seen yet starts from 0, so the pre-increment gives its first question the ID 1.
    QHash<QString, qint64> ids;
    for (const auto& [kind, difficulty, category] : questions)
        PaperTest::addQuestion(kind, ++ids[kind], QStringLiteral("题"), difficulty, category);
}

}

// Each slot makes a folder of its own and fills the bank it needs, so no slot builds on the rows
// of another. A slot ending in _data supplies the rows for the slot of the same name.
class tst_frmExam : public QObject
{
    Q_OBJECT

private slots:
    void opensEmptyWithEveryCategory()
    {
        WindowTestFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 类型 (类型名称) VALUES ('数学'), ('语文')"));
        QPointer<frmExam> window = openWindow();
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("试卷设定")));
        QCOMPARE(section(window)->currentText(), QStringLiteral("全部"));
        QStringList entries;
        for (int i = 0; i < section(window)->count(); ++i)
            entries.append(section(window)->itemText(i));
        // 全部 is not among the inserted names, so the window itself must put it in front of the
        // categories.
        QCOMPARE(entries, (QStringList{QStringLiteral("全部"), QStringLiteral("数学"), QStringLiteral("语文")}));
        for (UsrText* usr : window->findChildren<UsrText*>()) {
            QVERIFY2(usr->text().isEmpty(), qPrintable(usr->objectName()));
            QCOMPARE(usr->tag(), QStringLiteral("1"));
        }
        // Every label but the help text names its box.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->objectName() != QLatin1String("Label1"))
                QVERIFY2(label->buddy(), qPrintable(label->text()));
        }
    }

    // The kinds are written in the order 选择题, 计算题, 简答题, 设计题, 填空题,
    // each with its own mark, the category without its blanks, every
    // question once and from any category.
    void writesThePaper()
    {
        // The marks and counts below differ from kind to kind, so a mix-up between two kinds would
        // show in the checks.
        WindowTestFolder folder;
        addBank();
        // Questions of other categories and difficulties are drawn too.
        PaperTest::addQuestion(QStringLiteral("设计题"), 11, QStringLiteral("难"), QStringLiteral("困难"),
                               QStringLiteral("语文"));
        frmExam* window = openWindow();
        // The pairs stand in window order: 3 choice, no fill-in, 11 design, 2 short-answer and 1
        // calculation question. The bank has ten design questions of 数学, so asking for 11 forces
        // in the one of 语文 with ID 11.
        fill(window, QStringLiteral("期中"), QStringLiteral("  数学 "),
             {{"3", "2"}, {"0", "4"}, {"11", "10"}, {"2", "5"}, {"1", "8"}});
        press(window, "Command1");
        QCOMPARE(folder.services().lastMessage(), Success + QStringLiteral("期中"));
        const QList<PaperRow> rows = PaperTest::paperRows(QStringLiteral("期中"));
        QStringList kinds;
        // A kind is noted only when it differs from the row before. A kind whose rows were not all
        // together would appear twice and fail the comparison.
        for (const PaperRow& row : rows) {
            if (kinds.isEmpty() || kinds.last() != row.kind)
                kinds.append(row.kind);
            // The rows carry the category of the paper, trimmed, even for the design question that
            // itself belongs to 语文.
            QCOMPARE(row.category, QStringLiteral("数学"));
        }
        QCOMPARE(kinds,
                 (QStringList{QStringLiteral("选择题"), QStringLiteral("计算题"), QStringLiteral("简答题"),
                              QStringLiteral("设计题")}));
        // Sets drop repeats: three rows with three distinct IDs prove that no question was drawn
        // twice, and a set with a single mark proves that every row of the kind has it.
        QHash<QString, QSet<qint64>> idsByKind;
        QHash<QString, QSet<int>> marksByKind;
        for (const PaperRow& row : rows) {
            idsByKind[row.kind].insert(row.id);
            marksByKind[row.kind].insert(row.mark);
        }
        QCOMPARE(rows.size(), 3 + 11 + 2 + 1);
        QCOMPARE(idsByKind[QStringLiteral("选择题")].size(), 3);
        QCOMPARE(idsByKind[QStringLiteral("设计题")].size(), 11);
        QVERIFY(idsByKind[QStringLiteral("设计题")].contains(11));
        QCOMPARE(marksByKind[QStringLiteral("选择题")], QSet<int>{2});
        QCOMPARE(marksByKind[QStringLiteral("设计题")], QSet<int>{10});
        QCOMPARE(marksByKind[QStringLiteral("简答题")], QSet<int>{5});
        QCOMPARE(marksByKind[QStringLiteral("计算题")], QSet<int>{8});
        // The window must be usable again after the run, as a second paper can be written from it.
        QVERIFY(window->isEnabled());
    }

    void theLengthIsStoredWithThePaper_data()
    {
        // stored is what the database should hold afterwards: a number of minutes, 0 for a paper
        // without a length of its own, -1 for a refusal that writes no paper.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // The explicit QString gives the value exactly the type of the column, whatever type the +
        // yields; a test data column accepts no other type.
        QTest::newRow("forty-five minutes") << " 45 " << QString(Success + QStringLiteral("期中")) << 45;
        QTest::newRow("empty: the fixed minute") << "" << QString(Success + QStringLiteral("期中")) << 0;
        QTest::newRow("not a number") << "半小时" << ExamLength::InvalidMinutesMessage() << -1;
        // Ten hours are 600 minutes, so 601 is the first value over the limit.
        QTest::newRow("over ten hours") << "601" << ExamLength::InvalidMinutesMessage() << -1;
    }

    // 考试分钟 is the paper's length; a length it cannot be writes no paper.
    void theLengthIsStoredWithThePaper()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        fill(window, QStringLiteral("期中"), QStringLiteral("数学"),
             {{"1", "2"}, {"0", "4"}, {"0", "10"}, {"0", "5"}, {"0", "8"}});
        window->findChild<QLineEdit*>(QStringLiteral("txtMinutes"))->setText(typed);
        press(window, "Command1");
        // QTEST compares with the message column of the current data row, which is why that column
        // is not fetched above.
        QTEST(folder.services().lastMessage(), "message");
        QCOMPARE(PaperTest::paperRows(QStringLiteral("期中")).isEmpty(), stored < 0);
        // Without a stored length the fallback takes over: -1 for a refused row, 0 for an empty
        // box. Either way the comparison fails if a length was stored that should not be.
        QCOMPARE(ExamLength::ExamMinutes(CurrentDb(), QStringLiteral("期中")).value_or(stored < 0 ? -1 : 0), stored);
        // A second window on the same paper shows that the length is read back from the database
        // and not kept by the first window.
        if (stored > 0) {
            frmExam* again = openWindow(QStringLiteral("期中"));
            QCOMPARE(again->findChild<QLineEdit*>(QStringLiteral("txtMinutes"))->text(), QString::number(stored));
        }
    }

    // 全屏考试 is stored with the written paper and shown when it is opened
    // again.
    void theFullScreenSettingIsStoredWithThePaper_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("full screen") << true;
        QTest::newRow("a window") << false;
    }
    void theFullScreenSettingIsStoredWithThePaper()
    {
        QFETCH(bool, checked);
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        // A new paper starts without full screen, so the checked row really changes the setting.
        QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("chkFullScreen"))->isChecked());
        fill(window, QStringLiteral("期中"), QStringLiteral("数学"),
             {{"1", "2"}, {"0", "4"}, {"0", "10"}, {"0", "5"}, {"0", "8"}});
        window->findChild<QCheckBox*>(QStringLiteral("chkFullScreen"))->setChecked(checked);
        press(window, "Command1");
        QCOMPARE(folder.services().lastMessage(), Success + QStringLiteral("期中"));
        // Read once through ExamRoom and once through a reopened window, so both storing and
        // showing are covered.
        QCOMPARE(ExamRoom::FullScreen(CurrentDb(), QStringLiteral("期中")), checked);
        frmExam* again = openWindow(QStringLiteral("期中"));
        QCOMPARE(again->findChild<QCheckBox*>(QStringLiteral("chkFullScreen"))->isChecked(), checked);
    }
    // A written paper is announced at once, for the lists of papers.
    void writingReloadsTheMainWindowList()
    {
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        // The spy must exist before the button is pressed, as it counts only signals sent after it
        // was connected.
        const QSignalSpy papersChanged(window, &frmExam::papersChanged);
        fill(window, QStringLiteral("P1"), QStringLiteral("全部"),
             {{"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}});
        // Filling the boxes announces nothing; the single signal counted at the end comes from
        // writing the paper.
        QCOMPARE(papersChanged.count(), 0);
        press(window, "Command1");
        QCOMPARE(folder.services().lastMessage(), Success + QStringLiteral("P1"));
        QCOMPARE(papersChanged.count(), 1);
    }

    // The first kind, in the bank check's order, whose table holds fewer
    // questions than asked is reported with its row count; nothing is written.
    void theBankCheckNamesTheFirstKindTooSmall_data()
    {
        // Every kind takes a turn as the only one too small. The two pairs are listed against
        // window order on purpose: 计算题 before 填空题 still has to name 填空题, because the check goes by
        // its own order.
        QTest::addColumn<QStringList>("tooSmall");
        QTest::addColumn<QString>("message");
        for (const QString& kind : KindsOnWindow)
            QTest::newRow(qPrintable(kind)) << QStringList{kind} << kind + QStringLiteral("的数据总数只有 10");
        QTest::newRow("计算题 and 填空题") << QStringList{QStringLiteral("计算题"), QStringLiteral("填空题")}
                                           << QStringLiteral("填空题的数据总数只有 10");
        QTest::newRow("简答题 and 设计题") << QStringList{QStringLiteral("简答题"), QStringLiteral("设计题")}
                                           << QStringLiteral("设计题的数据总数只有 10");
    }

    void theBankCheckNamesTheFirstKindTooSmall()
    {
        QFETCH(QStringList, tooSmall);
        QFETCH(QString, message);
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        QList<QPair<QString, QString>> kinds;
        // The bank holds ten of each kind: 11 is one too many, while 10 just passes, so the limit
        // itself is tested for the kinds not under suspicion.
        for (const QString& kind : KindsOnWindow)
            kinds.append({tooSmall.contains(kind) ? QStringLiteral("11") : QStringLiteral("10"), QStringLiteral("1")});
        fill(window, QStringLiteral("P"), QStringLiteral("全部"), kinds);
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{message});
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("P")), 0);
    }

    // A count of 0 passes the bank check of an empty table.
    void aCountOfZeroNeedsNoQuestions()
    {
        // Only choice questions exist here; the tables of the other four kinds stay empty. Their
        // marks of 0 are accepted as well.
        WindowTestFolder folder;
        PaperTest::addQuestions(QStringLiteral("选择题"), 2);
        frmExam* window = openWindow();
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"2", "3"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}});
        press(window, "Command1");
        QCOMPARE(folder.services().lastMessage(), Success + QStringLiteral("P"));
        QCOMPARE(PaperTest::paperRows(QStringLiteral("P")).size(), 2);
    }

    // A count equal to the table's row count takes every question, IDs with gaps too.
    void aCountEqualToTheBankTakesEveryQuestion()
    {
        WindowTestFolder folder;
        // Five questions with IDs up to 41: picking numbers from 1 to the row count would hit only
        // 2 and 3, so the draw has to work from the IDs that exist.
        for (const qint64 id : {2, 3, 9, 40, 41})
            PaperTest::addQuestion(QStringLiteral("计算题"), id);
        frmExam* window = openWindow();
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"5", "6"}});
        press(window, "Command1");
        QList<qint64> ids = idsOf(PaperTest::paperRows(QStringLiteral("P")));
        // The draw puts the questions in random order, so they are sorted before the comparison.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<qint64>{2, 3, 9, 40, 41}));
    }

    // A text becomes the nearest whole number, a half going to the even
    // neighbour; what is no number of 0..32767 is refused with the box's
    // name, the focus goes there and nothing is written.
    void numbersOfTheBoxes_data()
    {
        // questions and mark describe the rows expected in the paper. In the rows with a refusal
        // both are 0 and are not looked at.
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("mark");
        const QString countRefused = QStringLiteral("选择题题数必须是0到32767之间的数字!");
        const QString markRefused = QStringLiteral("选择题分值必须是0到32767之间的数字!");
        // 2.5 lies halfway and goes to the even 2, while 3.5 goes to the even 4. Rounding halves
        // upwards would give 3 here.
        QTest::newRow("count 2.5 gives 2") << "UsrXZ"
                                           << "2.5" << QString() << 2 << 1;
        QTest::newRow("count 3.5 gives 4") << "UsrXZ"
                                           << "3.5" << QString() << 4 << 1;
        // A count that rounds to 0 writes a paper without rows, so the mark of 1 is never
        // compared.
        QTest::newRow("count .4 gives 0") << "UsrXZ"
                                          << ".4" << QString() << 0 << 1;
        // The largest value accepted, tried on the mark because a count this high would fail the
        // bank check first.
        QTest::newRow("mark 32767") << "UsrXZValue"
                                    << "32767" << QString() << 1 << 32767;
        QTest::newRow("mark 0.5 gives 0") << "UsrXZValue"
                                          << "0.5" << QString() << 1 << 0;
        QTest::newRow("negative count") << "UsrXZ"
                                        << "-1" << countRefused << 0 << 0;
        QTest::newRow("count of two points") << "UsrXZ"
                                             << "1.2.3" << countRefused << 0 << 0;
        QTest::newRow("count of a point") << "UsrXZ"
                                          << "." << countRefused << 0 << 0;
        // One above the upper limit. It must be refused as a number, before the ten questions of
        // the bank come into it.
        QTest::newRow("count 32768") << "UsrXZ"
                                     << "32768" << countRefused << 0 << 0;
        QTest::newRow("count pasted as letters") << "UsrXZ"
                                                 << "abc" << countRefused << 0 << 0;
        QTest::newRow("negative mark") << "UsrXZValue"
                                       << "-5" << markRefused << 0 << 0;
        QTest::newRow("mark 40000") << "UsrXZValue"
                                    << "40000" << markRefused << 0 << 0;
    }

    void numbersOfTheBoxes()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(int, questions);
        QFETCH(int, mark);
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        // Starts from a valid paper of one choice question with mark 1. Only the box under test is
        // then overwritten, so any refusal is due to that box.
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"1", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}});
        box(window, boxName)->setText(text);
        press(window, "Command1");
        const QList<PaperRow> rows = PaperTest::paperRows(QStringLiteral("P"));
        // Comparing the whole message list also shows that nothing else was reported, neither a
        // success nor a second refusal.
        if (!refusal.isEmpty()) {
            QCOMPARE(folder.services().messages(), QStringList{refusal});
            QCOMPARE(focused(window), box(window, boxName));
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), questions);
        for (const PaperRow& row : rows)
            QCOMPARE(row.mark, mark);
    }

    void anEmptyBoxIsReportedFirst()
    {
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        // Two boxes are wrong: the mark of 设计题 is empty and the count of 简答题 is -1. Only the empty
        // one may be reported, and the focus goes to it.
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"1", "1"}, {"1", "1"}, {"1", ""}, {"-1", "1"}, {"1", "1"}});
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{Required});
        QCOMPARE(focused(window), box(window, QStringLiteral("UsrSJValue")));
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("P")), 0);
    }

    // A name the database would not give back as typed: the plain message,
    // the focus in the name box, nothing written.
    void anUnstorableNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        // A low surrogate without its high half is no complete character and has no valid UTF-8
        // form, so it could not come back from storage unchanged.
        QTest::newRow("lone low surrogate") << QStringLiteral("期末") + QChar(0xDC01);
        QTest::newRow("U+FFFF") << QStringLiteral("期") + QChar(0xFFFF) + QStringLiteral("末");
    }

    void anUnstorableNameIsRefused()
    {
        QFETCH(QString, name);
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        const QSignalSpy papersChanged(window, &frmExam::papersChanged);
        // All counts and marks are valid, so the name is the only reason for a refusal.
        fill(window, name, QStringLiteral("全部"), {{"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}});
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::OkOnly);
        QCOMPARE(focused(window), box(window, QStringLiteral("usrExamName")));
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), name), 0);
        // A refused paper must not make the lists of papers reload.
        QCOMPARE(papersChanged.count(), 0);
    }

    // The category is refused as it is typed: the message, the focus in
    // the combo, and the text it had.
    void anUnstorableCategoryIsRefusedAsTyped()
    {
        WindowTestFolder folder;
        frmExam* window = openWindow();
        auto* section = window->findChild<QComboBox*>(QStringLiteral("comSection"));
        section->setFocus(Qt::TabFocusReason);
        // With everything selected, the typed text would replace 全部. Getting 全部 back at the end
        // therefore shows that the old text was restored, not merely that nothing was added.
        section->lineEdit()->selectAll();
        // Key_unknown with a text delivers both characters in one key event. U+FFFE is a
        // noncharacter, and the harmless 数 in front of it must be refused along with it.
        QTest::sendKeyEvent(QTest::Click, section->lineEdit(), Qt::Key_unknown, QStringLiteral("数") + QChar(0xFFFE),
                            Qt::NoModifier);
        QCOMPARE(folder.services().messages(), QStringList{UnstorableTextMessage()});
        // An editable combo box takes the focus on behalf of its edit line, so the combo is the
        // widget to expect.
        QCOMPARE(window->focusWidget(), section);
        QCOMPARE(section->currentText(), QStringLiteral("全部"));
    }

    void aNameInUseIsRefused()
    {
        WindowTestFolder folder;
        addBank();
        // One row is enough for the name to count as used.
        PaperTest::addPaperRow(QStringLiteral("P"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        frmExam* window = openWindow();
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"2", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}});
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{NameExists});
        // Two questions were asked for, so a count still at 1 shows that nothing was added to the
        // existing paper or replaced in it.
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("P")), 1);
    }

    // Opened on a paper: its name, the number of rows of each kind, the mark
    // of each kind's last row and the category of the last row; a kind
    // without rows leaves its mark box empty, which generating reports;
    // with every box filled, the name is in use.
    void opensAnExistingPaper_data()
    {
        // counts and marks are in window order, not in the order of rows. generating is the
        // message expected when Command1 is pressed on the freshly opened paper.
        QTest::addColumn<QList<PaperRow>>("rows");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("generating");
        // The choice questions have marks 2 and then 3, so 3 is shown; the calculation questions
        // have 9 and then 7, so 7. The last row of all gives 语文. Kinds without rows show the count
        // 0 but no mark, which is why generating stops at the required box.
        QTest::newRow("two kinds") << QList<PaperRow>{{"选择题", 1, 2, "全部"},
                                                      {"计算题", 4, 9, "数学"},
                                                      {"选择题", 2, 3, "数学"},
                                                      {"计算题", 5, 7, "语文"}}
                                   << QStringList{"2", "0", "0", "0", "2"} << QStringList{"3", "", "", "", "7"}
                                   << QStringLiteral("语文") << Required;
        // The marks 1 to 5 follow the order of writing. In window order, with 选择题 first, they read
        // 5, 1, 2, 3, 4. With no box empty, generating gets as far as the name check.
        QTest::newRow("every kind") << QList<PaperRow>{{"填空题", 1, 1, "全部"},
                                                       {"设计题", 1, 2, "全部"},
                                                       {"简答题", 1, 3, "全部"},
                                                       {"计算题", 1, 4, "全部"},
                                                       {"选择题", 1, 5, "数学"}}
                                    << QStringList{"1", "1", "1", "1", "1"} << QStringList{"5", "1", "2", "3", "4"}
                                    << QStringLiteral("数学") << NameExists;
        // The database returns these rows by category; they count in the
        // order they were written, as in the paper's document.
        QTest::newRow("categories out of written order")
            << QList<PaperRow>{{"选择题", 1, 3, "数学"}, {"选择题", 2, 5, "全部"}}
            << QStringList{"2", "0", "0", "0", "0"} << QStringList{"5", "", "", "", ""} << QStringLiteral("全部")
            << Required;
    }

    void opensAnExistingPaper()
    {
        QFETCH(QList<PaperRow>, rows);
        QFETCH(QStringList, counts);
        QFETCH(QStringList, marks);
        QFETCH(QString, category);
        QFETCH(QString, generating);
        WindowTestFolder folder;
        // Gives every kind enough questions, so the bank check cannot be what stops generating.
        addBank();
        for (const PaperRow& row : rows)
            PaperTest::addPaperRow(QStringLiteral("期末"), row.kind, row.id, row.mark, row.category);
        frmExam* window = openWindow(QStringLiteral("期末"));
        QCOMPARE(box(window, QStringLiteral("usrExamName"))->text(), QStringLiteral("期末"));
        for (int i = 0; i < CountBoxes.size(); ++i) {
            QCOMPARE(box(window, CountBoxes[i])->text(), counts[i]);
            QCOMPARE(box(window, CountBoxes[i] + QStringLiteral("Value"))->text(), marks[i]);
        }
        QCOMPARE(section(window)->currentText(), category);
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{generating});
        // Opening the paper and the refused attempt to generate it leave its rows as they were.
        QCOMPARE(PaperTest::paperRows(QStringLiteral("期末")).size(), rows.size());
    }

    // Deleting asks first; Yes removes the paper with its answers, announces
    // the change of papers and closes the window; No changes nothing.
    void deletingThePaper_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MsgBox::Yes);
        QTest::newRow("no") << int(MsgBox::No);
    }

    void deletingThePaper()
    {
        QFETCH(int, answer);
        WindowTestFolder folder;
        // P is the paper to delete, with two rows and one student's answer. Q has one of each and
        // must survive in both tables.
        PaperTest::addPaperRow(QStringLiteral("P"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        PaperTest::addPaperRow(QStringLiteral("P"), QStringLiteral("计算题"), 2, 3, QStringLiteral("全部"));
        PaperTest::addPaperRow(QStringLiteral("Q"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        folder.exec(QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案)"
                                   " VALUES ('P', '202401010001', '选择题', 1, 3, '全部', 'A'),"
                                   " ('Q', '202401010001', '选择题', 1, 3, '全部', 'B')"));
        // The window may be deleted during this test; the QPointer becomes null then instead of
        // dangling.
        QPointer<frmExam> window = openWindow(QStringLiteral("P"));
        const QSignalSpy papersChanged(window.data(), &frmExam::papersChanged);
        folder.services().queueAnswer(answer);
        press(window, "cmdDel");
        QCOMPARE(folder.services().prompts().size(), 1);
        QCOMPARE(folder.services().prompts().first().text, QStringLiteral("您确认要删除试卷 P对应的全部信息?"));
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::YesNo | MsgBox::Question);
        const bool deleted = answer == MsgBox::Yes;
        // Answering No leaves all of P's rows: two in 试卷 and one in 试卷Log.
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("P")), deleted ? 0 : 2);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷Log"), QStringLiteral("P")), deleted ? 0 : 1);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("Q")), 1);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷Log"), QStringLiteral("Q")), 1);
        QCOMPARE(papersChanged.count(), deleted ? 1 : 0);
        // A window with WA_DeleteOnClose is deleted later through the event loop, not inside
        // close(). The pointer can be judged only after that deletion has been carried out.
        deleteClosedWindows();
        QCOMPARE(window.isNull(), deleted);
    }

    // A failure half-way (here the third kind's first row) leaves no row of
    // the paper; the failure is shown and the program ends.
    void aFailureHalfWayLeavesNoRow()
    {
        WindowTestFolder folder;
        addBank();
        // The refusal applies only to rows of 简答题, the third kind to be written. The three choice
        // and three calculation questions go in before it, so there is something to roll back.
        folder.refuseWrites(QStringLiteral("INSERT"), QStringLiteral("试卷"), QStringLiteral("disk full"),
                            QStringLiteral("NEW.题目类型 = '简答题'"));
        frmExam* window = openWindow();
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"3", "1"}, {"3", "1"}, {"3", "1"}, {"3", "1"}, {"3", "1"}});
        auto* command1 = window->findChild<QPushButton*>(QStringLiteral("Command1"));
        command1->click();
        // Unlike a refused entry, a database failure ends the program, here with exit code 1,
        // after its text has been shown.
        QVERIFY(folder.services().programEnded());
        QCOMPARE(folder.services().exitCode(), 1);
        QVERIFY(folder.services().lastMessage().contains(QStringLiteral("disk full")));
        // Zero rows, not six: the kinds written before the failure went in under the same
        // transaction and left with it.
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("P")), 0);
    }

    // Another copy of the program writes the same name at the same moment
    // (a second connection, holding its transaction for a while): this
    // window waits for it, then finds the name taken and writes nothing.
    void twoCopiesWritingOneName()
    {
        WindowTestFolder folder;
        addBank();
        frmExam* window = openWindow();
        fill(window, QStringLiteral("P"), QStringLiteral("全部"),
             {{"4", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}});
        // Carries the word from the thread that its transaction is open and its rows are in.
        // Without it the window might write first, and the test would no longer show the waiting.
        std::promise<bool> holding;
        std::future<bool> held = holding.get_future();
        std::thread otherCopy([&holding] {
            // Remembers whether the promise has been fulfilled, since a promise may be set only
            // once.
            bool holds = false;
            try {
                // As the program writes a paper: the transaction, the lock
                // on the name (the server's; the file's write lock is the
                // transaction's), the rows.
                OtherCopy other;
                other.begin();
                // The key joins the table's name and the paper's name with a line break. The lock
                // has to be taken inside the transaction begun above, whose end releases it.
                SqlDialect::LockForTransaction(other.database(), QStringLiteral("试卷\nP"));
                other.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                          " VALUES ('P', '选择题', 7, 2, '全部'), ('P', '选择题', 8, 2, '全部')"));
                holds = true;
                holding.set_value(true);
                // Keeps the transaction open while the main thread presses the button, so the
                // window runs into the lock before the commit.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                other.commit();
            } catch (const DbError& error) {
                qWarning("the other copy failed: %s", error.what());
                // A failure before the rows are in must still answer the promise, or held.get()
                // would block for good. After that point, for example in the commit, setting it
                // again would throw.
                if (!holds)
                    holding.set_value(false);
            }
        });
        // Blocks until the other copy has inserted its rows or failed.
        const bool otherHolds = held.get();
        press(window, "Command1");
        // Joined before any check: a failing check returns from the test, and destroying a
        // std::thread that is still joinable ends the whole process.
        otherCopy.join();
        QVERIFY(otherHolds);
        QCOMPARE(folder.services().messages(), QStringList{NameExists});
        // Only the two questions of the other copy are there; none of the four asked for in this
        // window.
        QCOMPARE(idsOf(PaperTest::paperRows(QStringLiteral("P"))), (QList<qint64>{7, 8}));
    }

    // The window seeds its one generator from the random service once: the
    // same seed gives the same paper, and a second paper of the same window
    // goes on with the sequence.
    void theDrawFollowsTheRandomService()
    {
        WindowTestFolder folder;
        // With 500 questions to choose ten from, two independent draws practically never agree, so
        // equal lists mean an equal sequence.
        PaperTest::addQuestions(QStringLiteral("选择题"), 500);
        const QList<QPair<QString, QString>> tenChoices{{"10", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}};
        folder.services().setRandomSeed(4242);
        frmExam* first = openWindow();
        fill(first, QStringLiteral("A"), QStringLiteral("全部"), tenChoices);
        press(first, "Command1");
        // Written from the same window, so it uses the next numbers of the generator. Seeding
        // afresh for each paper would make B equal to A.
        fill(first, QStringLiteral("B"), QStringLiteral("全部"), tenChoices);
        press(first, "Command1");
        // Sets the same seed again for the second window, whose first paper must then repeat A in
        // both questions and order.
        folder.services().setRandomSeed(4242);
        frmExam* second = openWindow();
        fill(second, QStringLiteral("C"), QStringLiteral("全部"), tenChoices);
        press(second, "Command1");
        const QList<qint64> a = idsOf(PaperTest::paperRows(QStringLiteral("A")));
        QCOMPARE(a.size(), 10);
        QCOMPARE(idsOf(PaperTest::paperRows(QStringLiteral("C"))), a);
        QVERIFY(idsOf(PaperTest::paperRows(QStringLiteral("B"))) != a);
    }

    // The blueprint: the bank's questions of the category chosen by kind
    // and difficulty, with the totals of each, following the category as it
    // changes; the bank's own difficulties get a column of their own only
    // where the category has them. Nothing in it can be typed over.
    void theBlueprintShowsTheBankOfTheCategory_data()
    {
        // 全部 shows the sums: 容易 has 3 of 数学 and 1 of 语文, making 4, and the choice questions come
        // to 8. With the two calculation questions the total is 10. 数学 has no 较难 question and so
        // no such column, whereas 语文 keeps 一般 and 困难 although both are 0.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("columns");
        // 选择题 by column, then 计算题's total, the 合计 row's totals.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("calculations");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("全部") << QStringLiteral("全部") << QStringList{"容易", "一般", "困难", "较难", "合计"}
                              << QStringList{"4", "1", "2", "1", "8"} << "2" << QStringList{"4", "3", "2", "1", "10"};
        QTest::newRow("数学") << QStringLiteral("数学") << QStringList{"容易", "一般", "困难", "合计"}
                              << QStringList{"3", "1", "2", "6"} << "2" << QStringList{"3", "3", "2", "8"};
        QTest::newRow("语文, typed with blanks")
            << QStringLiteral(" 语文 ") << QStringList{"容易", "一般", "困难", "较难", "合计"}
            << QStringList{"1", "0", "0", "1", "2"} << "0" << QStringList{"1", "0", "0", "1", "2"};
    }

    void theBlueprintShowsTheBankOfTheCategory()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, choices);
        QFETCH(QString, calculations);
        QFETCH(QStringList, totals);
        WindowTestFolder folder;
        addBankOfDifficulties();
        frmExam* window = openWindow();
        // The category changes after the window has opened, so the table must rebuild itself on
        // the edit. In the row typed with blanks, they must not keep 语文 from being found.
        section(window)->setEditText(category);
        QTableWidget* blueprint = table(window, QStringLiteral("grdBlueprint"));
        QVERIFY(blueprint);
        // Checked for the table as a whole here, and cell by cell through the item flags below.
        QCOMPARE(blueprint->editTriggers(), QAbstractItemView::NoEditTriggers);
        QStringList headers;
        for (int c = 0; c < blueprint->columnCount(); ++c)
            headers.append(blueprint->horizontalHeaderItem(c)->text());
        QCOMPARE(headers, columns);
        QStringList rows;
        for (int r = 0; r < blueprint->rowCount(); ++r)
            rows.append(blueprint->verticalHeaderItem(r)->text());
        // All five kinds have a row, even those without a single question, followed by the totals.
        QCOMPARE(rows, KindsOnWindow + QStringList{QStringLiteral("合计")});
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(cell(blueprint, QStringLiteral("选择题"), columns.at(c))->text(), choices.at(c));
            QCOMPARE(cell(blueprint, QStringLiteral("合计"), columns.at(c))->text(), totals.at(c));
            QVERIFY(!(cell(blueprint, QStringLiteral("选择题"), columns.at(c))->flags() & Qt::ItemIsEditable));
        }
        QCOMPARE(cell(blueprint, QStringLiteral("计算题"), QStringLiteral("合计"))->text(), calculations);
        // A kind without questions shows 0, not an empty cell.
        QCOMPARE(cell(blueprint, QStringLiteral("设计题"), QStringLiteral("合计"))->text(), QStringLiteral("0"));
    }

    // Counts by difficulty: the count box shows their sum and takes no
    // typing; the paper takes exactly that many of each difficulty, of the
    // paper's category; the other kinds keep their one count. Emptied
    // again, the box is the user's.
    void countsByDifficultyWriteThePaper()
    {
        WindowTestFolder folder;
        addBankOfDifficulties();
        frmExam* window = openWindow();
        // The count of the choice questions is left empty, because the counts by difficulty below
        // fill it in. The calculation question keeps an ordinary count.
        fill(window, QStringLiteral("期中"), QStringLiteral("数学"),
             {{"", "2"}, {"0", "4"}, {"0", "10"}, {"0", "5"}, {"1", "8"}});
        QTableWidget* counts = table(window, QStringLiteral("grdDifficultyCounts"));
        QVERIFY(counts);
        cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->setText(QStringLiteral("2"));
        cell(counts, QStringLiteral("选择题"), QStringLiteral("困难"))->setText(QStringLiteral("2"));
        // 2 容易 and 2 困难 add up to 4, and this happens on the cell edit, before anything is
        // generated.
        QCOMPARE(box(window, QStringLiteral("UsrXZ"))->text(), QStringLiteral("4"));
        // Only the kind that has counts by difficulty is locked; the box of 计算题 stays open.
        QVERIFY(!box(window, QStringLiteral("UsrXZ"))->boxEnabled());
        QVERIFY(box(window, QStringLiteral("UsrJS"))->boxEnabled());
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{Success + QStringLiteral("期中")});
        // Several IDs belong to one kind, so the hash must allow repeated keys. The order of
        // values() is not relied on, hence the sort below.
        QMultiHash<QString, qint64> ids;
        for (const PaperRow& row : PaperTest::paperRows(QStringLiteral("期中")))
            ids.insert(row.kind, row.id);
        QList<qint64> choices = ids.values(QStringLiteral("选择题"));
        std::sort(choices.begin(), choices.end());
        // 1..3 容易 of 数学, two of them; 5 and 6 困难 of 数学, both.
        QCOMPARE(choices.size(), 4);
        // After sorting, the lower two must be different IDs within 1 to 3. ID 7 is 容易 as well but
        // belongs to 语文, so drawing it would break this check or the next.
        QVERIFY(choices.at(0) >= 1 && choices.at(1) <= 3 && choices.at(0) != choices.at(1));
        QCOMPARE(choices.mid(2), (QList<qint64>{5, 6}));
        QCOMPARE(ids.values(QStringLiteral("计算题")).size(), 1);
        cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->setText(QString());
        // A lone blank counts as empty, so this last cell releases the count box just as a cleared
        // one does.
        cell(counts, QStringLiteral("选择题"), QStringLiteral("困难"))->setText(QStringLiteral(" "));
        QVERIFY(box(window, QStringLiteral("UsrXZ"))->boxEnabled());
    }

    // Another category keeps the counts typed under their difficulties; a
    // difficulty the category does not have goes, with its count.
    void countsStayWithTheirDifficulty()
    {
        WindowTestFolder folder;
        addBankOfDifficulties();
        frmExam* window = openWindow();
        QTableWidget* counts = table(window, QStringLiteral("grdDifficultyCounts"));
        cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->setText(QStringLiteral("2"));
        // Possible only because the window opens on 全部, where 较难 has a column.
        cell(counts, QStringLiteral("选择题"), QStringLiteral("较难"))->setText(QStringLiteral("1"));
        QCOMPARE(box(window, QStringLiteral("UsrXZ"))->text(), QStringLiteral("3"));
        section(window)->setEditText(QStringLiteral("数学"));
        // Just the three usual difficulties are left; unlike the blueprint, this table has no 合计
        // column.
        QCOMPARE(counts->columnCount(), 3);
        QVERIFY(!cell(counts, QStringLiteral("选择题"), QStringLiteral("较难")));
        QCOMPARE(cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->text(), QStringLiteral("2"));
        // The sum follows the lost column: 2 and 1 made 3, and without the 较难 count it is 2.
        QCOMPARE(box(window, QStringLiteral("UsrXZ"))->text(), QStringLiteral("2"));
        section(window)->setEditText(QStringLiteral("语文"));
        // 语文 has only one 容易 question, yet the 2 stays as typed. Changing the category does not
        // cut counts down to the bank.
        QCOMPARE(cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->text(), QStringLiteral("2"));
        // The column is back but empty: a count dropped with its difficulty is not remembered.
        QCOMPARE(cell(counts, QStringLiteral("选择题"), QStringLiteral("较难"))->text(), QString());
    }

    // More of a difficulty than the category has, or a count that is no
    // number: a message naming the kind and the difficulty, the focus on
    // its cell, nothing written.
    void aCountByDifficultyThatCannotBe_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // 数学 has two 困难 choice questions, IDs 5 and 6, so three is one too many. The message gives
        // both numbers.
        QTest::newRow("three 困难 of 数学")
            << QStringLiteral("数学") << QStringLiteral("困难") << QStringLiteral("3")
            << QStringLiteral("类型“数学”中难易度为“困难”的选择题只有 2 道,少于要抽的 3 道。");
        // For 全部 the message leaves the category out. The whole bank holds a single 较难 choice
        // question.
        QTest::newRow("two 较难 of every category")
            << QStringLiteral("全部") << QStringLiteral("较难") << QStringLiteral("2")
            << QStringLiteral("难易度为“较难”的选择题只有 1 道,少于要抽的 2 道。");
        QTest::newRow("not a number") << QStringLiteral("数学") << QStringLiteral("一般") << QStringLiteral("-1")
                                      << QStringLiteral("选择题中“一般”的题数必须是0到32767之间的数字!");
    }

    void aCountByDifficultyThatCannotBe()
    {
        QFETCH(QString, category);
        QFETCH(QString, difficulty);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        WindowTestFolder folder;
        addBankOfDifficulties();
        frmExam* window = openWindow();
        const QSignalSpy papersChanged(window, &frmExam::papersChanged);
        fill(window, QStringLiteral("期中"), category, {{"", "2"}, {"0", "4"}, {"0", "10"}, {"0", "5"}, {"1", "8"}});
        QTableWidget* counts = table(window, QStringLiteral("grdDifficultyCounts"));
        // A valid count in the first column, so the cell at fault is neither the first nor the
        // only one filled.
        cell(counts, QStringLiteral("选择题"), QStringLiteral("容易"))->setText(QStringLiteral("1"));
        QTableWidgetItem* asked = cell(counts, QStringLiteral("选择题"), difficulty);
        asked->setText(typed);
        // Moves the current cell and the focus away from the cell at fault. The checks at the end
        // can then pass only if the window itself brings both back.
        counts->setCurrentCell(0, 0);
        box(window, QStringLiteral("usrExamName"))->setFocus();
        press(window, "Command1");
        QCOMPARE(folder.services().messages(), QStringList{message});
        QCOMPARE(window->focusWidget(), counts);
        // Compares the item itself, which also shows that the table was not rebuilt while the
        // count was being refused.
        QCOMPARE(counts->currentItem(), asked);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), QStringLiteral("期中")), 0);
        QCOMPARE(papersChanged.count(), 0);
    }
};

// Supplies main() with an application object for the widgets and runs the slots. The .moc include
// belongs to it, because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(tst_frmExam)
#include "tst_frmExam.moc"
