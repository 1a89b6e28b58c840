/*
 * Runs the window in which a random paper is set up, generated or deleted. A kind's boxes, its row
 * in both tables and its entry in m_kinds share one row number, and m_difficulties names the
 * columns of the typed counts; the code relies on both staying in step. A new category refills the
 * tables, a typed difficulty count refreshes the kind's count box, and generating turns the boxes
 * into settings for RandomPaper and its outcome into a message. The boxes must be built before the
 * tables, and both before a paper is loaded.
 */
#include "frmExam.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"
#include "domain/PaperStore.h"
#include "domain/QuestionKind.h"
#include "editors/StorableInput.h"
#include "ui/Controls.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/UsrText.h"
#include "ui/modFrmConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

namespace {

const QString NameExistsMessage = QStringLiteral("库中,已经含有该名称试卷,请使用其他试卷名称!");

// The names of the count boxes of the five kinds, in the kinds' order on the
// window; each mark box is named like its count box with "Value" after it.
constexpr const char* CountBoxNames[] = {"UsrXZ", "UsrTK", "UsrSJ", "UsrJD", "UsrJS"};

// A required box; the numeric ones take digits and the point only.
UsrText* addBox(QAnyStringView name, bool numeric, const QRect& geometry, QWidget* parent)
{
    UsrText* box = AddRequiredBox(name, geometry, parent);
    box->setIsNumber(numeric);
    return box;
}

// The number a box's text stands for: the nearest integer, a fraction of
// exactly one half going to the even neighbour (2.5 gives 2); nullopt for a
// text that is no number, or a number outside 0..32767 (a negative count
// would never be reached by the draw).
std::optional<qint16> boxNumber(const QString& text)
{
    // The C locale makes the point the decimal sign whatever the system's language, and rejecting
    // group separators refuses "1,000" instead of reading it as a thousand.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // The conversion also accepts words such as "inf" and "nan", which must not get as far as the
    // cast.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The default rounding mode rounds to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    // Tested after rounding, so the edges follow the rounded value: 32767.4 passes as 32767,
    // 32767.5 becomes 32768 and is refused, and -0.4 passes as 0. The cast below is therefore
    // always in range.
    if (rounded < 0 || rounded > 32767)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

// Too few questions of a difficulty: the kind, the difficulty, the category
// unless it is every category, what there is and what was asked.
QString tooFewOfDifficultyMessage(const RandomPaper::Result& result, const QString& category)
{
    // The part naming the category is left empty for the choice of every category, and the
    // sentence then starts with the difficulty.
    const QString where = category == PaperBlueprint::AllCategories()
        ? QString()
        : QStringLiteral("类型“") + category + QStringLiteral("”中");
    return where + QStringLiteral("难易度为“") + PaperBlueprint::DifficultyCaption(result.difficulty)
        + QStringLiteral("”的") + result.kind + QStringLiteral("只有 ") + QString::number(result.rowCount)
        + QStringLiteral(" 道,少于要抽的 ") + QString::number(result.asked) + QStringLiteral(" 道。");
}

// The blueprint's tables below the boxes and buttons, in twips: their top,
// the height of the captions above them and of the tables.
constexpr int BlueprintTop = 4470;
constexpr int BlueprintCaptionHeight = 300;
constexpr int BlueprintHeight = 2190;
// The tables' bottom edge plus a margin: 4470 + 300 + 2190 + 240 = 7200 twips. Moving or enlarging
// the tables through the constants above resizes the window with them.
constexpr int WindowHeight = BlueprintTop + BlueprintCaptionHeight + BlueprintHeight + 240;

// Rows and columns stretch to share the given area, so a category with more difficulties gets
// narrower columns rather than a wider table. The parent owns the table.
QTableWidget* addTable(QAnyStringView name, const QRect& geometry, QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setGeometry(geometry);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// A cell that shows a number and takes no typing.
QTableWidgetItem* countItem(qint64 count)
{
    auto* item = new QTableWidgetItem(QString::number(count));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Heads both the last row and the last column of the blueprint.
const QString TotalCaption = QStringLiteral("合计");

}

// The generator is seeded once per window, so papers generated one after another continue one
// random sequence instead of restarting it. Loading a paper comes last because it writes into the
// boxes built before it.
frmExam::frmExam(const QString& paper, QWidget* parent)
    : QDialog(parent, Qt::Dialog | FixedSizeHints)
    , m_draw(AppServices::instance().randomSeed())
{
    setObjectName(QStringLiteral("frmExam"));
    setWindowTitle(QStringLiteral("试卷设定"));
    setFixedSize(pxSize(7800, WindowHeight));
    buildControls();
    ConfigureForm(this);
    if (!paper.isEmpty())
        loadPaper(paper);
}

void frmExam::buildControls()
{
    m_instructions =
        new QLabel(QStringLiteral("  该系统试卷题库里,随机生成对应题号的数据,您只只需要在卷子名称设定卷子名称.\n"
                                  "分别设置,判断,填空,设计,解答,计算 题对应的数据,点击生成数据,系统会自动生成试卷"
                                  "表,在菜单-试卷-生成试卷里会生成对应的试卷文档,当然随机生成,章节和难度也时随机的 "),
                   this);
    m_instructions->setObjectName(QStringLiteral("Label1"));
    m_instructions->setWordWrap(true);
    m_instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_instructions->setGeometry(pxRect(180, 120, 7440, 960));

    // Created in the order of the window, which is the order of the tab
    // key and of the required-field check.
    m_paperName = addBox("usrExamName", false, pxRect(1260, 1200, 2550, 330), this);
    AddLabel(QStringLiteral("试卷名称"), "Label2", pxRect(180, 1200, 1050, 330), m_paperName, this);
    m_category = AddEditableCombo({QStringLiteral("全部")}, QStringLiteral("全部"), "comSection",
                                  pxRect(5130, 1200, 2490, 330), this);
    // The category typed here is stored with every row of the paper.
    RefuseUnstorableInput(m_category->lineEdit());
    AddLabel(QStringLiteral("类型选择"), "Label3", pxRect(4050, 1200, 1050, 330), m_category, this);

    // Rows lie 480 twips apart: the five kinds start at 1740, 2220, 2700, 3180 and 3660, and the
    // last box ends at 3990, above the blueprint's top at 4470.
    int top = 1740;
    const QList<const QuestionKind*>& kinds = QuestionKind::InOrder(QuestionKind::Order::RandomPaperWindow);
    for (int row = 0; row < int(kinds.size()); ++row) {
        // Pairs name and kind by position, so CountBoxNames needs an entry for each kind in the
        // list, in the same order.
        const QString countName = QString::fromLatin1(CountBoxNames[row]);
        const QString markName = countName + QStringLiteral("Value");
        UsrText* count = addBox(countName, true, pxRect(1410, top, 1200, 330), this);
        AddLabel(kinds.at(row)->caption + QStringLiteral("题数"), QStringLiteral("lbl") + countName,
                 pxRect(180, top, 1200, 330), count, this);
        UsrText* mark = addBox(markName, true, pxRect(3570, top, 1200, 330), this);
        AddLabel(QStringLiteral("分值:"), QStringLiteral("lbl") + markName, pxRect(2940, top, 600, 330), mark, this);
        // The position in this list is the kind's row number in both tables later on.
        m_kinds.append({kinds.at(row)->table, count, mark});
        top += 480;
    }

    m_generate = AddButton(QStringLiteral("生成数据"), "Command1", pxRect(5700, 1740, 1800, 420), this);
    m_delete = AddButton(QStringLiteral("删除数据"), "cmdDel", pxRect(5700, 2340, 1800, 420), this);
    m_close = AddButton(QStringLiteral("关闭"), "Command3", pxRect(5700, 2940, 1800, 420), this);
    // The paper's length, under the buttons: empty for the fixed minute.
    m_minutes = new QLineEdit(this);
    m_minutes->setObjectName(QStringLiteral("txtMinutes"));
    m_minutes->setGeometry(pxRect(6600, 3660, 900, 330));
    AddLabel(QStringLiteral("考试分钟"), "lblMinutes", pxRect(5700, 3660, 870, 330), m_minutes, this);
    // Under the length: whether the paper is taken full screen.
    m_fullScreen = new QCheckBox(QStringLiteral("全屏考试"), this);
    m_fullScreen->setObjectName(QStringLiteral("chkFullScreen"));
    m_fullScreen->setGeometry(pxRect(5700, 4050, 1800, 330));
    ConnectGuarded(m_generate, &QPushButton::clicked, this, OnFailure::EndProgram, [this](bool) { generatePaper(); });
    ConnectGuarded(m_delete, &QPushButton::clicked, this, OnFailure::EndProgram, [this](bool) { deletePaper(); });
    ConnectGuarded(m_close, &QPushButton::clicked, this, OnFailure::EndProgram, [this](bool) { close(); });
    // Comes last because it takes its rows from m_kinds and its category from the combo box.
    buildBlueprint();
}

void frmExam::buildBlueprint()
{
    const int tableTop = BlueprintTop + BlueprintCaptionHeight;
    m_blueprint = addTable("grdBlueprint", pxRect(180, tableTop, 3540, BlueprintHeight), this);
    // The blueprint only shows what the bank holds; the second table keeps its editing, since its
    // cells take typed counts.
    m_blueprint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AddLabel(QStringLiteral("题库中可抽的题数(按所选类型)"), "lblBlueprint",
             pxRect(180, BlueprintTop, 3540, BlueprintCaptionHeight), m_blueprint, this);
    m_difficultyCounts = addTable("grdDifficultyCounts", pxRect(3900, tableTop, 3720, BlueprintHeight), this);
    AddLabel(QStringLiteral("按难易度抽的题数(可不填)"), "lblDifficultyCounts",
             pxRect(3900, BlueprintTop, 3720, BlueprintCaptionHeight), m_difficultyCounts, this);
    QStringList kinds;
    for (const KindBoxes& boxes : std::as_const(m_kinds))
        kinds.append(boxes.kind);
    // One row more than there are kinds, for the totals.
    m_blueprint->setRowCount(int(kinds.size()) + 1);
    m_blueprint->setVerticalHeaderLabels(kinds + QStringList{TotalCaption});
    m_difficultyCounts->setRowCount(int(kinds.size()));
    m_difficultyCounts->setVerticalHeaderLabels(kinds);
    // The first filling is done by hand before the signals are connected. It also creates the cell
    // items that showDifficultySums reads without testing for null.
    showBlueprint();
    // The signal comes for typed text as well as for a chosen entry, so the bank is queried again
    // at each change of the text.
    ConnectGuarded(m_category, &QComboBox::editTextChanged, this, OnFailure::ReportAndCarryOn,
                   [this](const QString&) { showBlueprint(); });
    ConnectGuarded(m_difficultyCounts, &QTableWidget::cellChanged, this, OnFailure::ReportAndCarryOn,
                   [this](int, int) { showDifficultySums(); });
}

void frmExam::showBlueprint()
{
    // The category is trimmed just as generatePaper trims it, so the numbers shown are for the
    // category that will be drawn from.
    const PaperBlueprint bank = PaperBlueprint::OfBank(CurrentDb().database(), m_category->currentText().trimmed());
    const QStringList difficulties = bank.difficulties();
    QStringList captions;
    for (const QString& difficulty : difficulties)
        captions.append(PaperBlueprint::DifficultyCaption(difficulty));
    m_blueprint->setColumnCount(int(difficulties.size()) + 1);
    m_blueprint->setHorizontalHeaderLabels(captions + QStringList{TotalCaption});
    // Both loops run one step past their list. On that extra step the kind or difficulty is
    // nullopt, which asks for the total over it; with 5 kinds and 3 difficulties the cell at row
    // 5, column 3 is the grand total.
    for (int row = 0; row <= int(m_kinds.size()); ++row) {
        const std::optional<QString> kind =
            row < int(m_kinds.size()) ? std::optional(m_kinds.at(row).kind) : std::nullopt;
        for (int column = 0; column <= int(difficulties.size()); ++column) {
            const std::optional<QString> difficulty =
                column < int(difficulties.size()) ? std::optional(difficulties.at(column)) : std::nullopt;
            // setItem takes ownership of the new item and deletes the one it replaces, so
            // refilling leaks nothing.
            m_blueprint->setItem(row, column, countItem(bank.sum(kind, difficulty).questions));
        }
    }
    // With the same difficulties in the same order the columns still fit, and the typed counts
    // stay untouched.
    if (difficulties == m_difficulties)
        return;
    // The counts typed stay with their difficulty; those of a difficulty
    // the category lacks go with its column.
    QHash<QPair<int, QString>, QString> typed;
    // m_difficulties still holds the old columns here, which is why it is replaced only at the
    // end. Going from difficulties A and B to B and C keeps B's counts, drops A's and leaves C's
    // blank.
    for (int row = 0; row < m_difficultyCounts->rowCount(); ++row) {
        for (int column = 0; column < int(m_difficulties.size()); ++column) {
            if (const QTableWidgetItem* item = m_difficultyCounts->item(row, column))
                typed.insert({row, m_difficulties.at(column)}, item->text());
        }
    }
    {
        // Each setItem would otherwise emit cellChanged and run showDifficultySums while some
        // cells still have no item, which it would dereference as null.
        const QSignalBlocker quiet(m_difficultyCounts);
        m_difficultyCounts->clearContents();
        m_difficultyCounts->setColumnCount(int(difficulties.size()));
        m_difficultyCounts->setHorizontalHeaderLabels(captions);
        for (int row = 0; row < m_difficultyCounts->rowCount(); ++row) {
            for (int column = 0; column < int(difficulties.size()); ++column) {
                auto* item = new QTableWidgetItem(typed.value({row, difficulties.at(column)}));
                item->setTextAlignment(Qt::AlignCenter);
                m_difficultyCounts->setItem(row, column, item);
            }
        }
    }
    m_difficulties = difficulties;
    // The signals were blocked during the rebuilding, so the sums are brought up to date here; a
    // dropped column may have changed them.
    showDifficultySums();
}

void frmExam::showDifficultySums()
{
    for (int row = 0; row < int(m_kinds.size()); ++row) {
        // Separates a row left blank from one that adds up to 0: a typed "0" sets the count box to
        // 0 and locks it, a blank row leaves the box to the user.
        bool given = false;
        qint64 sum = 0;
        for (int column = 0; column < m_difficultyCounts->columnCount(); ++column) {
            const QString text = m_difficultyCounts->item(row, column)->text();
            if (text.trimmed().isEmpty())
                continue;
            given = true;
            // A text that is no valid number adds nothing here, so typing is not interrupted;
            // readDifficultyCounts complains about it when the paper is generated. Cells "3",
            // blank and "2.5" give 3 + 2 = 5.
            sum += boxNumber(text).value_or(0);
        }
        UsrText* count = m_kinds.at(row).count;
        if (given)
            count->setText(QString::number(sum));
        // The box is locked while difficulty counts decide its value, which keeps the two from
        // disagreeing. Once the last of them is cleared it opens again, still showing the last
        // sum.
        count->setBoxEnabled(!given);
    }
}

// The paper's rows in the order they were written, the order the document
// writer reads them in: the last row of a kind decides the mark shown, the
// last row of all the category shown.
void frmExam::loadPaper(const QString& paper)
{
    const PaperSettings settings = LoadPaperSettings(CurrentDb().database(), paper);
    // A kind the paper does not contain keeps its mark box as it is, while its count is shown as
    // 0.
    for (const KindBoxes& boxes : std::as_const(m_kinds)) {
        if (settings.marks.contains(boxes.kind))
            boxes.mark->setText(settings.marks.value(boxes.kind));
        boxes.count->setText(QString::number(settings.counts.value(boxes.kind)));
    }
    // Changing the combo's text emits editTextChanged, so the blueprint and the difficulty columns
    // follow the loaded category without a call here.
    if (settings.category)
        m_category->setEditText(*settings.category);
    m_paperName->setText(paper);
    const std::optional<int> minutes = ExamLength::ExamMinutes(CurrentDb(), paper);
    // A paper without a length of its own leaves the box empty.
    m_minutes->setText(minutes ? QString::number(*minutes) : QString());
    m_fullScreen->setChecked(ExamRoom::FullScreen(CurrentDb(), paper));
}

// Tells three cases apart: nullopt means a bad cell was reported and generating must stop, an
// empty list means nothing was typed for the kind, and otherwise the list holds the filled cells.
// A typed 0 is kept in the list, a blank cell is not.
std::optional<QList<RandomPaper::DifficultyCount>> frmExam::readDifficultyCounts(int row)
{
    QList<RandomPaper::DifficultyCount> counts;
    for (int column = 0; column < int(m_difficulties.size()); ++column) {
        const QString text = m_difficultyCounts->item(row, column)->text();
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<qint16> number = boxNumber(text);
        if (!number) {
            AppMsgBox(m_kinds.at(row).kind + QStringLiteral("中“")
                          + PaperBlueprint::DifficultyCaption(m_difficulties.at(column))
                          + QStringLiteral("”的题数必须是0到32767之间的数字!"),
                      MsgBox::Information);
            // Puts the cursor on the offending cell after the message is closed, so the user can
            // correct it at once.
            focusDifficultyCount(m_kinds.at(row).kind, m_difficulties.at(column));
            return std::nullopt;
        }
        counts.append({m_difficulties.at(column), *number});
    }
    return counts;
}

// Translates kind and difficulty back into row and column through m_kinds and m_difficulties. Both
// callers pass names that came from the window's own settings.
void frmExam::focusDifficultyCount(const QString& kind, const QString& difficulty)
{
    for (int row = 0; row < int(m_kinds.size()); ++row) {
        if (m_kinds.at(row).kind == kind)
            m_difficultyCounts->setCurrentCell(row, int(m_difficulties.indexOf(difficulty)));
    }
    m_difficultyCounts->setFocus(Qt::OtherFocusReason);
}

// Goes through the kinds row by row and stops at the first bad entry, so one message appears per
// attempt. Within a kind the difficulty counts are tested before the count, because the count may
// be their sum.
std::optional<QHash<QString, RandomPaper::KindSetting>> frmExam::readSettings()
{
    QHash<QString, RandomPaper::KindSetting> settings;
    for (int row = 0; row < int(m_kinds.size()); ++row) {
        const std::optional<QList<RandomPaper::DifficultyCount>> byDifficulty = readDifficultyCounts(row);
        if (!byDifficulty)
            return std::nullopt;
        const KindBoxes& boxes = m_kinds.at(row);
        const std::pair<UsrText*, QString> fields[] = {{boxes.count, boxes.kind + QStringLiteral("题数")},
                                                       {boxes.mark, boxes.kind + QStringLiteral("分值")}};
        qint16 numbers[2] = {};
        for (int i = 0; i < 2; ++i) {
            // This also catches sums that are too large: two cells of 20000 each pass on their
            // own, but the count box then holds 40000 and is refused.
            const std::optional<qint16> number = boxNumber(fields[i].first->text());
            if (!number) {
                AppMsgBox(fields[i].second + QStringLiteral("必须是0到32767之间的数字!"), MsgBox::Information);
                fields[i].first->setFocus(Qt::OtherFocusReason);
                return std::nullopt;
            }
            numbers[i] = *number;
        }
        // The braces fill the setting by position: count, mark, then the counts by difficulty.
        settings.insert(boxes.kind, {numbers[0], numbers[1], *byDifficulty});
    }
    return settings;
}

void frmExam::generatePaper()
{
    // Every input is tested before the database is written to, so a bad length or count cannot
    // leave a paper half set up.
    if (!CheckRequiredFields(this) || !CheckStorableInput(m_paperName, m_paperName->text()))
        return;
    const std::optional<QHash<QString, RandomPaper::KindSetting>> settings = readSettings();
    if (!settings)
        return;
    const ExamLength::MinutesText minutes = ExamLength::ParseMinutes(m_minutes->text());
    if (!minutes.valid) {
        AppMsgBox(ExamLength::InvalidMinutesMessage(), MsgBox::Information);
        m_minutes->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Taken once and used for the rows, the length and the full-screen choice alike, so all three
    // are stored under exactly the same name.
    const QString name = m_paperName->text();
    RandomPaper::Result result;
    {
        // No input reaches the window while the paper is written; it comes
        // back however the writing ends.
        setEnabled(false);
        // The guard runs at the end of the block, also when Generate throws, so the window is
        // enabled again before a message is shown or the focus is set.
        const auto enableAgain = qScopeGuard([this] { setEnabled(true); });
        result =
            RandomPaper(CurrentDb().database(), m_draw).Generate(name, m_category->currentText().trimmed(), *settings);
    }
    switch (result.outcome) {
    case RandomPaper::Outcome::NameExists:
        AppMsgBox(NameExistsMessage, MsgBox::Information);
        break;
    case RandomPaper::Outcome::TooFewQuestions:
        AppMsgBox(result.kind + QStringLiteral("的数据总数只有 ") + QString::number(result.rowCount),
                  MsgBox::Information);
        break;
    case RandomPaper::Outcome::TooFewOfDifficulty:
        AppMsgBox(tooFewOfDifficultyMessage(result, m_category->currentText().trimmed()), MsgBox::Information);
        // The result carries the kind and difficulty that fell short, which is enough to find the
        // cell to correct.
        focusDifficultyCount(result.kind, result.difficulty);
        break;
    // The paper's rows are committed by now. Length and full-screen choice are stored after them,
    // and papersChanged follows both, so a listener that reads the paper finds its settings in
    // place.
    case RandomPaper::Outcome::Written:
        ExamLength::SetExamMinutes(CurrentDb(), name, minutes.minutes);
        ExamRoom::SetFullScreen(CurrentDb(), name, m_fullScreen->isChecked());
        emit papersChanged();
        AppMsgBox(QStringLiteral("成功生成试卷 ") + name, MsgBox::Information);
        break;
    }
}

void frmExam::deletePaper()
{
    // The name box decides what is deleted, not the paper the window was opened with.
    const QString name = m_paperName->text();
    // Anything but an explicit yes, such as closing the question, leaves the paper alone.
    if (AppMsgBox(QStringLiteral("您确认要删除试卷 ") + name + QStringLiteral("对应的全部信息?"),
                  MsgBox::YesNo | MsgBox::Question)
        != MsgBox::Yes)
        return;
    // If this throws, the signal and the closing are skipped, so no listener is told of a deletion
    // that failed.
    DeletePaperWithAnswers(CurrentDb().database(), name);
    emit papersChanged();
    close();
}
