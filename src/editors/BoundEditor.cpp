/*
 * Builds a data-entry window at run time from an EditorDefinition: boxes and combos on top, a grid
 * below, then a command bar and a navigation bar. The constructor lays out the controls, opens one
 * record set and ties the controls to it; MoveComplete then refreshes what the bindings leave out.
 * Buttons and navigation keys lead to the same command methods, which act on that record set
 * inside guards. Shared flags mark an add or edit in progress, a password typed but not yet
 * stored, and combo changes made by the program itself.
 */
#include "BoundEditor.h"

#include "EditorDefinition.h"
#include "ImportPreviewDialog.h"
#include "PressAwareStep.h"
#include "StorableInput.h"
#include "TableExchange.h"
#include "core/AppServices.h"
#include "core/Passwords.h"
#include "core/RecordsetModel.h"
#include "core/clsCurrentDb.h"
#include "domain/AutoMarking.h"
#include "domain/MarkAudit.h"
#include "exchange/PendingImport.h"
#include "ui/Controls.h"
#include "ui/FieldBinding.h"
#include "ui/GridBinding.h"
#include "ui/Guard.h"
#include "ui/PasswordBox.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace {

// Layout in twips, as the windows were designed.
// What the window frame adds to the inner size: the outer sizes of the
// editors include a border and a title bar.
constexpr int FrameWidthTwips = 120;
constexpr int FrameHeightTwips = 405;
constexpr int MarginTwips = 120;
constexpr int LabelWidthTwips = 1260;
constexpr int BoxLeftTwips = 1440;
constexpr int BoxHeightTwips = 300;
// The pitch exceeds the box height by 30 twips, which is the gap between rows. A multi-line box of
// 3 rows swallows the two inner gaps but keeps the last one free: 3 * 330 - 30 = 960 twips.
constexpr int RowPitchTwips = 330;
constexpr int MultiLineRows = 3;
constexpr int GridGapTwips = 60;
// The grid shows at least this many rows when the window opens.
constexpr int RowsShownAtStart = 5;
constexpr int BarHeightTwips = 300;
constexpr int ButtonWidthTwips = 1095;
constexpr int NavigationWidthTwips = 345;
constexpr int StatusLeftTwips = 690;
// The resize arithmetic of the grid and the navigation bar.
constexpr int GridBottomGapTwips = 30;
// With an inner width of 6000 the outer width is 6120, so the status label is 4620 wide and ends
// at 690 + 4620 = 5310. Next then starts at 4620 + 700 = 5320 and Last at 5320 + 340 = 5660.
// Change these three values together, or the controls overlap or leave the bar.
constexpr int StatusWidthLessTwips = 1500;
constexpr int NextFromStatusTwips = 700;
constexpr int LastFromNextTwips = 340;

// The length of a valid 考号, e.g. "100120060001".
constexpr int ExamNumberLength = 12;
const QString ExamNumberMessage = QStringLiteral("考号长度不符合要求,例如 100120060001 为合法考号");

// The 16 x 16 black pictures of the navigation buttons, on the button face.
enum class Picture { First, Previous, Next, Last };

QIcon drawPicture(Picture picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The left triangle spans x 6 to 11 and the right one 5 to 10, which leaves room for the bar
    // of First at 3 to 5 and the bar of Last at 11 to 13. Previous and Next have no bar and are
    // shifted by one pixel instead.
    const QPolygonF left{{11.0, 3.0}, {11.0, 13.0}, {6.0, 8.0}};
    const QPolygonF right{{5.0, 3.0}, {5.0, 13.0}, {10.0, 8.0}};
    switch (picture) {
    case Picture::First:
        painter.drawRect(QRectF(3.0, 3.0, 2.0, 10.0));
        painter.drawPolygon(left);
        break;
    case Picture::Previous:
        painter.drawPolygon(left.translated(-1.0, 0.0));
        break;
    case Picture::Next:
        painter.drawPolygon(right.translated(1.0, 0.0));
        break;
    case Picture::Last:
        painter.drawPolygon(right);
        painter.drawRect(QRectF(11.0, 3.0, 2.0, 10.0));
        break;
    }
    return QIcon(pixmap);
}

Qt::WindowFlags windowFlagsFor(const EditorDefinition& definition)
{
    if (definition.behaviour.sizable)
        return Qt::Window;
    return Qt::Window | FixedSizeHints;
}

// The text without leading and trailing blanks.
QString trimSpaces(const QString& text)
{
    // QString::trimmed() would also strip tabs and other white space; here just the plain blank
    // goes. For "  ab " begin stops at 2 and end at 4, giving "ab". A text of blanks alone ends
    // with begin equal to end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// The commands behind the buttons and the navigation keys report a failure
// in a plain box, and the window carries on.
constexpr OnFailure CommandFailure = OnFailure::ReportAndCarryOn;

// Runs a step whose database failure is ignored: Cancel and unloading run
// every step even when an earlier one fails, and report nothing (there may
// be no record to move to, or nothing pending to drop). Any other failure is
// a fault of the program and goes on to the guard.
template <typename Step> void ignoringFailure(Step&& step)
{
    // Wrap one step per call: a DbError ends the lambda it is thrown in, so statements after it in
    // the same lambda are skipped, while the caller goes on with its next step.
    try {
        step();
    } catch (const DbError&) {
    }
}

}

BoundEditor::BoundEditor(const EditorDefinition& definition, QWidget* parent)
    : QWidget(parent, windowFlagsFor(definition))
    , m_definition(definition)
{
    setObjectName(QStringLiteral("frm") + definition.table);
    setWindowTitle(definition.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters from here on: buildFields() sets m_gridTop, buildGrid() creates the view
    // that startingSize() measures, and arrange() needs both bars to exist. The resize below does
    // not reach arrange() too early, because Qt holds back the resize event of a hidden widget
    // until it is shown.
    buildFields();
    buildGrid();
    const QSize inner = startingSize();
    if (definition.behaviour.sizable)
        resize(inner);
    else
        setFixedSize(inner);
    // The designed size of the grid; sizable windows stretch it in arrange().
    m_grid->setGeometry(pxRect(0, m_gridTop, twips(inner.width()),
                               twips(inner.height()) - m_gridTop - GridBottomGapTwips - 2 * BarHeightTwips));
    buildButtons();
    buildStatusBar();
    arrange();

    // Load: the common set-up runs before the record set exists.
    ConfigureForm(this);
    m_adoPrimaryRS =
        CurrentDb().OpenRecordset(definition.query, {}, Recordset::KeysetCursor, Recordset::OptimisticLock);
    bindRecordset();
    m_addingRecord = false;
    m_editingRecord = false;
    // The record set was opened before bindRecordset() connected MoveComplete, so the first record
    // has to be shown by hand.
    showCurrentRecord();
    // Comes after every control has been built, because the key preview is installed on the
    // children that exist at this moment. A control created later would not be previewed.
    installKeyPreview();
    installExchange();
    installRegrade();
}

BoundEditor::~BoundEditor()
{
    // The record set is a member and dies after this body, while child objects die later still, in
    // the base class destructor. The bindings are therefore deleted here and the model is
    // detached, so that none of them outlives the record set it points to. Disconnecting first
    // keeps a late MoveComplete from reaching a half-destroyed window.
    if (m_adoPrimaryRS)
        QObject::disconnect(m_adoPrimaryRS.get(), nullptr, this, nullptr);
    qDeleteAll(m_bindings);
    m_bindings.clear();
    delete m_gridBinding;
    if (m_model)
        m_model->setRecordset(nullptr);
}

void BoundEditor::buildFields()
{
    int top = MarginTwips;
    for (int index = 0; index < m_definition.fields.size(); ++index) {
        const EditorDefinition::Field& field = m_definition.fields.at(index);
        const bool multiLine = field.flags & EditorDefinition::MultiLine;
        const int height =
            multiLine ? MultiLineRows * RowPitchTwips - (RowPitchTwips - BoxHeightTwips) : BoxHeightTwips;

        auto* label = new QLabel(field.caption, this);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(index));
        label->setGeometry(pxRect(MarginTwips, top, LabelWidthTwips, BoxHeightTwips));
        label->setEnabled(!(field.flags & EditorDefinition::CaptionDisabled));

        QWidget* box = buildBox(QStringLiteral("txtFields_%1").arg(index), field.flags, top, height);
        // Keeps m_fieldBoxes parallel to m_definition.fields: the box at index i belongs to field
        // i. The lookups by flag and by covering combo rely on this, so append exactly one box per
        // field, covered or not.
        m_fieldBoxes.append(box);
        if (field.coveringCombo.isEmpty()) {
            label->setBuddy(box);
        } else {
            // The box stays bound but out of sight and out of the tab order;
            // the combo over it is what the user sees and uses.
            box->setFocusPolicy(Qt::NoFocus);
            QComboBox* combo = buildCombo(field.coveringCombo, {}, top);
            label->setBuddy(combo);
        }
        top += multiLine ? MultiLineRows * RowPitchTwips : RowPitchTwips;
    }
    for (const EditorDefinition::Combo& entry : m_definition.combos) {
        auto* label = new QLabel(entry.caption, this);
        // Replaces the first three characters of the combo's name, so a combo "cmbKind" gets the
        // label "lblKind". Combo names need a prefix of three characters for this.
        label->setObjectName(QStringLiteral("lbl") + entry.name.mid(3));
        label->setGeometry(pxRect(MarginTwips, top, LabelWidthTwips, BoxHeightTwips));
        label->setBuddy(buildCombo(entry.name, entry.items, top));
        top += RowPitchTwips;
    }
    // Takes back the pitch of the last row, adds its box height and then the gap. Three
    // single-line fields end with top = 120 + 3 * 330 = 1110, so the grid starts at 1140, which is
    // 60 below the last box's lower edge at 1080.
    m_gridTop = top + GridGapTwips - RowPitchTwips + BoxHeightTwips;
}

QWidget* BoundEditor::buildBox(const QString& name, int flags, int top, int height)
{
    QWidget* box = nullptr;
    if (flags & EditorDefinition::MultiLine) {
        auto* plain = new QPlainTextEdit(this);
        plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Without this, Tab would insert a tab character into the text instead of going on to the
        // next control.
        plain->setTabChangesFocus(true);
        RefuseUnstorableInput(plain);
        box = plain;
    } else {
        auto* line = new QLineEdit(this);
        if (flags & EditorDefinition::Password)
            MakePasswordBox(line);
        RefuseUnstorableInput(line);
        box = line;
    }
    box->setObjectName(name);
    box->setEnabled(!(flags & EditorDefinition::Disabled));
    // The definition gives the outer width of the window, so the frame comes off before the box is
    // stretched to the right margin.
    const int innerWidth = m_definition.widthTwips - FrameWidthTwips;
    box->setGeometry(pxRect(BoxLeftTwips, top, innerWidth - BoxLeftTwips - MarginTwips, height));
    return box;
}

QComboBox* BoundEditor::buildCombo(const QString& name, const QStringList& items, int top)
{
    const int innerWidth = m_definition.widthTwips - FrameWidthTwips;
    QComboBox* combo =
        AddEditableCombo(items, QString(), name,
                         pxRect(BoxLeftTwips, top, innerWidth - BoxLeftTwips - MarginTwips, BoxHeightTwips), this);
    RefuseUnstorableInput(combo->lineEdit());
    // Starts with no entry chosen, so the first list item does not pass for the value of a record.
    combo->setCurrentIndex(-1);
    // A covering combo has the same rectangle as its single-line box; raising it puts it on top of
    // the box.
    combo->raise();
    return combo;
}

void BoundEditor::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_definition.behaviour.gridName);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control; Ctrl+Tab walks the cells (eventFilter).
    m_grid->setTabKeyNavigation(false);
    // Needed even when the definition has no keyboard navigation, because the filter is what makes
    // Ctrl+Tab walk the cells.
    m_grid->installEventFilter(this);
    RefuseUnstorableInput(m_grid);
    // Compact rows: the smallest the style draws for the font. The column
    // of row numbers is as wide as designed, and wider when the numbers
    // need it.
    QHeaderView* rows = m_grid->verticalHeader();
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    rows->setMinimumWidth(px(BoxHeightTwips));
}

// Works out the inner size before any record is loaded, so the header is measured from the column
// names in the definition. The designed height is a lower limit: the window grows when the style's
// header, five rows and a scroll bar need more. Call it after buildFields() and buildGrid(), whose
// results it reads.
QSize BoundEditor::startingSize() const
{
    // The header row as the grid will draw it: its style, in the bold font of headers.
    const QHeaderView* header = m_grid->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    QFont bold = header->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    QStringList headings;
    for (const EditorDefinition::Field& field : m_definition.fields)
        headings << field.column;
    for (const EditorDefinition::Combo& combo : m_definition.combos)
        headings << combo.column;
    option.text = headings.join(QLatin1Char(' '));
    const int headerHeight =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).height();
    // A wide table adds a horizontal scroll bar below the rows.
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const int gridHeight = 2 * m_grid->frameWidth() + headerHeight
        + RowsShownAtStart * m_grid->verticalHeader()->defaultSectionSize() + scrollBar;
    // Below the grid come the 30 twip gap and the two bars of 300 each, so 630 twips are added to
    // the grid's top before its pixel height.
    const int needed = px(m_gridTop + GridBottomGapTwips + 2 * BarHeightTwips) + gridHeight;
    const int designed = px(m_definition.heightTwips - FrameHeightTwips);
    return {px(m_definition.widthTwips - FrameWidthTwips), std::max(designed, needed)};
}

void BoundEditor::buildButtons()
{
    m_commandBar = new QWidget(this);
    m_commandBar->setObjectName(QStringLiteral("picButtons"));
    // The place counts button widths from the left. Update and Cancel share places 0 and 1 with
    // Add and Edit, which works because SwitchButtonBar() shows one set at a time.
    const auto button = [this](const char* name, const QString& caption, int place, void (BoundEditor::*command)()) {
        auto* b = new QPushButton(caption, m_commandBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(pxRect(place * ButtonWidthTwips, 0, ButtonWidthTwips, BarHeightTwips));
        if (command)
            connectCommand(b, command);
        return b;
    };
    m_add = button("cmdAdd", QStringLiteral("添加(&A)"), 0, &BoundEditor::Add);
    m_edit = button("cmdEdit", QStringLiteral("编辑(&E)"), 1, &BoundEditor::Edit);
    m_delete = button("cmdDelete", QStringLiteral("删除(&D)"), 2, &BoundEditor::Delete);
    m_refresh = button("cmdRefresh", QStringLiteral("刷新(&R)"), 3, &BoundEditor::Refresh);
    // Gets no command, because QWidget::close() returns a bool and does not fit the void member
    // pointer. It is connected directly below and so runs outside the command guard.
    m_close = button("cmdClose", QStringLiteral("关闭(&C)"), 4, nullptr);
    m_update = button("cmdUpdate", QStringLiteral("更新(&U)"), 0, &BoundEditor::Update);
    m_cancel = button("cmdCancel", QStringLiteral("取消(&C)"), 1, &BoundEditor::Cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    m_update->hide();
    m_cancel->hide();
}

void BoundEditor::buildStatusBar()
{
    m_navigationBar = new QWidget(this);
    m_navigationBar->setObjectName(QStringLiteral("picStatBox"));
    const auto button = [this](const char* name, const QString& accessibleName, Picture picture, int left,
                               void (BoundEditor::*command)()) {
        auto* b = new QPushButton(m_navigationBar);
        b->setObjectName(QString::fromLatin1(name));
        // The button has no text and perhaps no picture, so this name is what a screen reader can
        // announce.
        b->setAccessibleName(accessibleName);
        if (m_definition.behaviour.pictures) {
            b->setIcon(drawPicture(picture));
            b->setIconSize(QSize(16, 16));
        }
        b->setGeometry(pxRect(left, 0, NavigationWidthTwips, BarHeightTwips));
        connectCommand(b, command);
        return b;
    };
    m_first = button("cmdFirst", QStringLiteral("第一条记录"), Picture::First, 0, &BoundEditor::First);
    m_previous = button("cmdPrevious", QStringLiteral("上一条记录"), Picture::Previous, NavigationWidthTwips,
                        &BoundEditor::Previous);
    m_status = new QLabel(m_navigationBar);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_status->setLineWidth(1);
    m_status->setAutoFillBackground(true);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_status->setPalette(palette);
    // Next and Last start at 0 as a placeholder. Their real place depends on the window width and
    // is set in arrange().
    m_next = button("cmdNext", QStringLiteral("下一条记录"), Picture::Next, 0, &BoundEditor::Next);
    m_last = button("cmdLast", QStringLiteral("最后一条记录"), Picture::Last, 0, &BoundEditor::Last);
}

void BoundEditor::bindRecordset()
{
    Recordset* rs = m_adoPrimaryRS.get();
    m_model = new RecordsetModel(this);
    for (const EditorDefinition::Field& field : m_definition.fields) {
        // Columns are looked up by name in the opened record set, because the query may order them
        // differently from the definition. The read-only and password marks are in place before
        // the model receives any rows.
        const int column = rs->FieldIndex(field.column);
        if (field.flags & EditorDefinition::Disabled)
            m_model->setReadOnlyColumn(column);
        if (field.flags & EditorDefinition::Password)
            m_model->setPasswordColumn(column);
    }
    ConnectFailureReport(m_model, &RecordsetModel::editFailed, this, CommandFailure);
    m_model->setRecordset(rs);
    m_gridBinding = new GridBinding(m_grid, m_model, this);

    const bool hasCoveringCombos =
        std::any_of(m_definition.fields.cbegin(), m_definition.fields.cend(),
                    [](const EditorDefinition::Field& f) { return !f.coveringCombo.isEmpty(); });
    for (int index = 0; index < m_definition.fields.size(); ++index) {
        const EditorDefinition::Field& field = m_definition.fields.at(index);
        QWidget* box = m_fieldBoxes.at(index);
        if (field.flags & EditorDefinition::Password) {
            auto* line = static_cast<QLineEdit*>(box);
            // textEdited fires for typing but not for clear() or setText(). Emptying the box in
            // showPasswordMask() therefore does not count as a typed password.
            connect(line, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
            box->installEventFilter(this);
            // A password box gets no FieldBinding, which would show the stored hash and write the
            // typed text back as it stands. showPasswordMask() and storeTypedPassword() take over
            // both directions.
            continue;
        }
        auto* binding = new FieldBinding(box, rs, field.column, this);
        m_bindings.append(binding);
        // A covered box is out of sight, so a change of its text has to be copied into the combo
        // on top. Each binding is connected when there is at least one covering combo, and all the
        // covering combos are refreshed together.
        if (hasCoveringCombos)
            ConnectGuarded(binding, &FieldBinding::textChanged, this, OnFailure::EndProgram,
                           [this] { showCoveredInCombos(); });
        if (!field.coveringCombo.isEmpty()) {
            auto* combo = findChild<QComboBox*>(field.coveringCombo);
            ConnectGuarded(combo, &QComboBox::editTextChanged, this, OnFailure::EndProgram,
                           [this, combo, column = field.column] { writeCombo(combo, column); });
        }
    }
    for (const EditorDefinition::Combo& entry : m_definition.combos) {
        auto* combo = findChild<QComboBox*>(entry.name);
        if (entry.link == EditorDefinition::ComboLink::Bound) {
            // A Bound combo is served by FieldBinding alone. The other combos are filled by
            // showTypeInCombo() and written back by writeType().
            m_bindings.append(new FieldBinding(combo, rs, entry.column, this));
        } else {
            ConnectGuarded(combo, &QComboBox::editTextChanged, this, OnFailure::EndProgram,
                           [this](const QString& text) { writeType(text); });
        }
    }
    // After the bindings, so that every box shows the new record first.
    ConnectGuarded(rs, &Recordset::MoveComplete, this, OnFailure::EndProgram, [this] { showCurrentRecord(); });
}

void BoundEditor::installKeyPreview()
{
    if (m_definition.behaviour.keyboard) {
        installEventFilter(this);
        // A key goes to the control with the focus, not to the window, so the window sees keys
        // ahead of its controls only by filtering each of them.
        const QList<QWidget*> controls = findChildren<QWidget*>();
        for (QWidget* control : controls)
            control->installEventFilter(this);
    }
    // An exam number box needs the focus events of all field boxes, even without keyboard
    // navigation. Where the filter is already installed, Qt moves it rather than adding it twice,
    // so an event is still seen once per control.
    if (examNumberBox()) {
        for (QWidget* box : std::as_const(m_fieldBoxes))
            box->installEventFilter(this);
    }
}

void BoundEditor::installExchange()
{
    // A table without an exchange gets no menu entries. This check is what lets importFile() and
    // exportFile() dereference the lookup without testing it again.
    if (!FindTableExchange(m_definition.table))
        return;
    const auto action = [this](const char* name, const QString& text, Command command) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(a, &QAction::triggered, this, CommandFailure, [this, command] { (this->*command)(); });
        // The same action hangs on the grid and on the command bar, so a right click on either
        // offers it. installRegrade() adds to the same menus, and the entries appear in the order
        // in which they were added.
        for (QWidget* offering : {static_cast<QWidget*>(m_grid), m_commandBar}) {
            offering->setContextMenuPolicy(Qt::ActionsContextMenu);
            offering->addAction(a);
        }
    };
    action("mnuImport", QStringLiteral("导入(&I)..."), &BoundEditor::importFile);
    action("mnuExport", QStringLiteral("导出(&X)..."), &BoundEditor::exportFile);
}

void BoundEditor::importFile()
{
    // The import ends with a reload of the record set, which must not happen in the middle of an
    // add or edit.
    if (m_addingRecord || m_editingRecord) {
        PlainMsgBox(QStringLiteral("请先更新或取消正在编辑的记录,再导入。"));
        return;
    }
    const TableExchange& exchange = *FindTableExchange(m_definition.table);
    const std::optional<QString> path = AppServices::instance().chooseFile(
        false, QStringLiteral("导入%1").arg(m_definition.caption), exchange.importFilter, {});
    if (!path)
        return;
    // Reading a workbook, and hashing the passwords of many teachers, takes a while.
    const auto waiting = [](const auto& work) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return work();
    };
    // Reading and storing are two steps with the preview between them: store() is called after the
    // user has accepted, and a refused preview drops the pending import.
    const std::unique_ptr<PendingImport> import = waiting([&] { return exchange.read(*path); });
    ImportPreviewDialog preview(import->preview(), this);
    if (preview.exec() != QDialog::Accepted)
        return;
    const QString stored = waiting([&] { return import->store(); });
    // The rows were stored through the import and not through this record set, so it has to be
    // read again to show them.
    Refresh();
    AppMsgBox(stored, MsgBox::Information);
}

void BoundEditor::exportFile()
{
    const TableExchange& exchange = *FindTableExchange(m_definition.table);
    const std::optional<QString> path =
        AppServices::instance().chooseFile(true, QStringLiteral("导出%1").arg(m_definition.caption),
                                           exchange.exportFilter, m_definition.table + u'.' + exchange.exportSuffix);
    if (path)
        AppMsgBox(exchange.write(*path), MsgBox::Information);
}

void BoundEditor::installRegrade()
{
    // Regrading is offered for the multiple-choice and fill-in-the-blank tables, and the table
    // name is handed on to AutoMarking to tell them apart.
    if (m_definition.table != QStringLiteral("选择题") && m_definition.table != QStringLiteral("填空题"))
        return;
    auto* a = new QAction(QStringLiteral("重新评分(&R)..."), this);
    a->setObjectName(QStringLiteral("mnuRegrade"));
    ConnectGuarded(a, &QAction::triggered, this, CommandFailure, [this] { regrade(); });
    for (QWidget* offering : {static_cast<QWidget*>(m_grid), m_commandBar}) {
        offering->setContextMenuPolicy(Qt::ActionsContextMenu);
        offering->addAction(a);
    }
}

void BoundEditor::regrade()
{
    if (m_addingRecord || m_editingRecord) {
        PlainMsgBox(QStringLiteral("请先更新或取消正在编辑的记录,再重新评分。"));
        return;
    }
    Recordset* rs = m_adoPrimaryRS.get();
    // Either end means that there is no current question whose ID could be read; an empty table is
    // at both.
    if (rs->IsBOF() || rs->IsEOF()) {
        PlainMsgBox(QStringLiteral("请先选择一道题。"));
        return;
    }
    // The preview supplies the list that the user confirms, and that same list is passed to
    // ApplyRegrade() below. What is applied is thus what was counted and shown.
    const QList<AutoMarking::RegradeChange> changes =
        AutoMarking::RegradePreview(CurrentDb(), m_definition.table, rs->Value(QStringLiteral("ID")).toString());
    if (changes.isEmpty()) {
        AppMsgBox(QStringLiteral("这道题的自动评分都不会改变。"), MsgBox::Information);
        return;
    }
    // The first changes one a line; the heading gives how many there are.
    constexpr int ShownChanges = 20;
    QStringList lines;
    for (const AutoMarking::RegradeChange& change : changes.mid(0, ShownChanges)) {
        // One arg() call fills all four places in a single pass, so a "%3" inside a paper or
        // student key is not mistaken for a placeholder.
        lines << QStringLiteral("%1 %2:%3 → %4")
                     .arg(change.key.paper, change.key.student, change.oldMark, change.newMark);
    }
    // With 25 changes the box shows 20 lines and the dots, while the question still says 25.
    if (changes.size() > ShownChanges)
        lines << QStringLiteral("……");
    const QString question =
        QStringLiteral("按现在的标准答案,以下%1个自动评分将改变(试卷 考号:原分 → 新分):\n%2\n\n是否重新评分?")
            .arg(changes.size())
            .arg(lines.join(QLatin1Char('\n')));
    if (AppMsgBox(question, MsgBox::YesNo | MsgBox::Question) != MsgBox::Yes)
        return;
    const int changed = AutoMarking::ApplyRegrade(CurrentDb(), changes, MarkAudit::SignedInPerson());
    AppMsgBox(QStringLiteral("已重新评分%1个答案。").arg(changed), MsgBox::Information);
}

void BoundEditor::connectCommand(QPushButton* button, Command command)
{
    ConnectGuarded(button, &QPushButton::clicked, this, CommandFailure, [this, command] { (this->*command)(); });
}

void BoundEditor::Add()
{
    // Must come before AddNew(): the typed password belongs to the record being left, not to the
    // new one.
    storeTypedPassword();
    Recordset* rs = m_adoPrimaryRS.get();
    // Remembers the record to return to on Cancel. An empty record set has none, and the earlier
    // bookmark is left as it was.
    if (!(rs->IsBOF() && rs->IsEOF()))
        m_savedBookmark = rs->Bookmark();
    rs->AddNew();
    // Set after AddNew(), because a MoveComplete during that call would replace the text with a
    // position through showPosition().
    m_status->setText(QStringLiteral("添加记录"));
    if (m_definition.behaviour.setUpAgainOnAdd)
        setUpAgain();
    m_addingRecord = true;
    SwitchButtonBar(false);
}

void BoundEditor::Edit()
{
    // Nothing is sent to the record set here, as the bindings write changes as they come. Edit
    // mode consists of the other button set, disabled navigation buttons, and arrow keys that stay
    // with the controls because previewKey() lets them through.
    m_status->setText(QStringLiteral("编辑记录"));
    m_editingRecord = true;
    SwitchButtonBar(false);
}

void BoundEditor::Update()
{
    // The hash has to be in the record before the batch is written. If the write throws, the lines
    // after it are skipped: the flags and the Update and Cancel buttons stay, so the user can
    // correct the record or cancel.
    storeTypedPassword();
    m_adoPrimaryRS->UpdateBatch();
    // The move shows the new record's position in the status line.
    if (m_addingRecord)
        m_adoPrimaryRS->MoveLast();
    m_addingRecord = false;
    m_editingRecord = false;
    SwitchButtonBar(true);
}

void BoundEditor::Cancel()
{
    // Cleared before anything else, so that a focus change or a move during the steps below does
    // not store the password being abandoned.
    m_passwordTyped = false;
    ignoringFailure([&] {
        SwitchButtonBar(true);
        m_addingRecord = false;
        m_editingRecord = false;
    });
    ignoringFailure([&] { m_adoPrimaryRS->CancelUpdate(); });
    ignoringFailure([&] {
        // A missing or non-positive bookmark leads to the first record. The move comes last, so
        // what it shows is the state after the pending change was dropped.
        if (m_savedBookmark.isValid() && m_savedBookmark.toInt() > 0)
            m_adoPrimaryRS->SetBookmark(m_savedBookmark);
        else
            m_adoPrimaryRS->MoveFirst();
    });
}

void BoundEditor::Delete()
{
    if (m_definition.behaviour.deleteAsks && !ConfirmDelete())
        return;
    // A password typed for the record about to go must not be stored, least of all in the record
    // that becomes current next.
    m_passwordTyped = false;
    Recordset* rs = m_adoPrimaryRS.get();
    rs->Delete();
    rs->MoveNext();
    // Deleting record 5 of 5 leaves the position at the end with 4 records, so it steps back to
    // the last one. Deleting the sole record leaves the count at 0 and the position at the end.
    if (rs->IsEOF() && rs->RecordCount() > 0)
        rs->MoveLast();
}

void BoundEditor::Refresh()
{
    // Stores the typed text while its record is still the current one, since reading the rows
    // again may change the position.
    storeTypedPassword();
    if (!m_definition.behaviour.refreshDetaches) {
        m_adoPrimaryRS->Requery();
        return;
    }
    // The grid lets go of the rows while they are read again, and takes
    // them back whether that worked or not.
    m_model->setRecordset(nullptr);
    const auto reattach = qScopeGuard([this] { m_model->setRecordset(m_adoPrimaryRS.get()); });
    m_adoPrimaryRS->Requery();
}

void BoundEditor::First()
{
    storeTypedPassword();
    m_adoPrimaryRS->MoveFirst();
}

void BoundEditor::Last()
{
    storeTypedPassword();
    m_adoPrimaryRS->MoveLast();
}

void BoundEditor::Next()
{
    storeTypedPassword();
    Recordset* rs = m_adoPrimaryRS.get();
    if (!rs->IsEOF())
        rs->MoveNext();
    // From the last of 5 records MoveNext() reaches the end, so the window beeps and returns to
    // record 5. With no records there is nothing to return to and no beep. Previous() mirrors this
    // at the beginning.
    if (rs->IsEOF() && rs->RecordCount() > 0) {
        Beep();
        rs->MoveLast();
    }
}

void BoundEditor::Previous()
{
    storeTypedPassword();
    Recordset* rs = m_adoPrimaryRS.get();
    if (!rs->IsBOF())
        rs->MovePrevious();
    if (rs->IsBOF() && rs->RecordCount() > 0) {
        Beep();
        rs->MoveFirst();
    }
}

void BoundEditor::SwitchButtonBar(bool browsing)
{
    for (QPushButton* button : {m_add, m_edit, m_delete, m_close, m_refresh})
        button->setVisible(browsing);
    m_update->setVisible(!browsing);
    m_cancel->setVisible(!browsing);
    // The navigation buttons stay visible but dead during an add or edit. previewKey() blocks the
    // matching keys by testing the two flags itself.
    for (QPushButton* button : {m_first, m_previous, m_next, m_last})
        button->setEnabled(browsing);
}

void BoundEditor::showCurrentRecord()
{
    // Runs for each MoveComplete and so also drops an unstored password. That is why the moving
    // commands call storeTypedPassword() before they move.
    showPasswordMask();
    showCoveredInCombos();
    showTypeInCombo();
    showPosition();
}

void BoundEditor::showPosition()
{
    const int position = m_adoPrimaryRS->AbsolutePosition();
    // A position below 1 means that no record is current, and the line is left blank.
    m_status->setText(position >= 1 ? QStringLiteral("Record: ") + QString::number(position) : QString());
}

void BoundEditor::setUpAgain()
{
    {
        // Filling the combos fires editTextChanged, and without the flag writeCombo() and
        // writeType() would put the set-up's texts into the new record. The inner block ends
        // before the two calls below because showCoveredInCombos() does nothing while the flag is
        // up.
        const QScopedValueRollback showing(m_showingRecord, true);
        for (const EditorDefinition::Combo& entry : m_definition.combos) {
            // The set-up appends categories without emptying the list first.
            if (entry.link == EditorDefinition::ComboLink::ByCode)
                findChild<QComboBox*>(entry.name)->clear();
        }
        ConfigureForm(this);
    }
    showCoveredInCombos();
    showTypeInCombo();
}

void BoundEditor::showCoveredInCombos()
{
    if (m_showingRecord)
        return;
    // Keeps the combos from writing back what they are just being shown. The early return above
    // also stops a nested call from lowering the flag while an outer one is still filling.
    m_showingRecord = true;
    for (int index = 0; index < m_definition.fields.size(); ++index) {
        const QString& name = m_definition.fields.at(index).coveringCombo;
        if (!name.isEmpty())
            findChild<QComboBox*>(name)->setEditText(BoxText(m_fieldBoxes.at(index)).value_or(QString()));
    }
    m_showingRecord = false;
}

void BoundEditor::writeCombo(QComboBox* combo, const QString& column)
{
    if (m_showingRecord)
        return;
    const QString text = combo->currentText();
    // An emptied combo changes nothing, so a covered field cannot be blanked this way. writeType()
    // differs: it does write an empty text.
    if (text.isEmpty())
        return;
    for (int index = 0; index < m_definition.fields.size(); ++index) {
        // Keeps the hidden box in step with the combo, so that a later showCoveredInCombos() does
        // not bring back the old text. The cast requires a covered field to be a single-line one.
        if (m_definition.fields.at(index).coveringCombo == combo->objectName())
            static_cast<QLineEdit*>(m_fieldBoxes.at(index))->setText(text);
    }
    Recordset* rs = m_adoPrimaryRS.get();
    // Skips the write when the value is already there, so choosing the same entry again does not
    // mark the record as changed.
    if (rs->CurrentRow() >= 0 && rs->Value(column).toString() != text)
        rs->SetValue(column, text);
}

void BoundEditor::showTypeInCombo()
{
    for (const EditorDefinition::Combo& entry : m_definition.combos) {
        if (entry.link != EditorDefinition::ComboLink::ByCode)
            continue;
        const Recordset* rs = m_adoPrimaryRS.get();
        // Without a current record the combo is emptied, so it does not keep the text of the
        // record shown before.
        const QString text = rs->CurrentRow() >= 0 ? rs->Value(entry.column).toString() : QString();
        m_showingRecord = true;
        findChild<QComboBox*>(entry.name)->setEditText(text);
        m_showingRecord = false;
    }
}

void BoundEditor::writeType(const QString& text)
{
    if (m_showingRecord)
        return;
    Recordset* rs = m_adoPrimaryRS.get();
    if (rs->CurrentRow() < 0)
        return;
    for (const EditorDefinition::Combo& entry : m_definition.combos) {
        // The comparison avoids a needless write when the text matches the stored value. The flag
        // test at the top has already turned away changes made by showTypeInCombo().
        if (entry.link == EditorDefinition::ComboLink::ByCode && rs->Value(entry.column).toString() != text)
            rs->SetValue(entry.column, text);
    }
}

void BoundEditor::checkExamNumber()
{
    // Assumes that the definition has an exam number field; eventFilter() tests this before it
    // schedules the check.
    auto* box = static_cast<QLineEdit*>(examNumberBox());
    // Only the length counts, after outer blanks are removed: " 100120060001" passes and an
    // 11-digit number does not. An empty box fails as well.
    if (trimSpaces(box->text()).size() == ExamNumberLength)
        return;
    AppMsgBox(ExamNumberMessage, MsgBox::Information);
    // Moving the focus back takes it from another control, possibly a field box. The flag keeps
    // that FocusOut from scheduling the next check, which would bring the message up again and
    // again.
    m_restoringFocus = true;
    box->setFocus(Qt::OtherFocusReason);
    m_restoringFocus = false;
}

void BoundEditor::showPasswordMask()
{
    auto* box = static_cast<QLineEdit*>(passwordBox());
    if (!box)
        return;
    m_passwordTyped = false;
    box->clear();
    const Recordset* rs = m_adoPrimaryRS.get();
    const bool stored = rs->CurrentRow() >= 0 && !rs->Value(passwordColumn()).toString().isEmpty();
    // The mask is placeholder text and the box itself stays empty. It shows that a password exists
    // without ever being read back by storeTypedPassword() and hashed as if it had been typed.
    box->setPlaceholderText(stored ? Passwords::Mask : QString());
}

void BoundEditor::storeTypedPassword()
{
    if (!m_passwordTyped)
        return;
    // Lowered before the hash is made and written, so a second call caused by these steps finds
    // nothing to do. Losing the focus and then pressing a command button likewise stores the
    // password once.
    m_passwordTyped = false;
    // An emptied box counts as untouched: the stored password stays.
    const QString typed = static_cast<QLineEdit*>(passwordBox())->text();
    if (typed.isEmpty() || m_adoPrimaryRS->CurrentRow() < 0)
        return;
    m_adoPrimaryRS->SetValue(passwordColumn(), Passwords::Hash(typed));
}

int BoundEditor::fieldWith(int flag) const
{
    // Returns the first field with the flag, or -1. A definition should therefore carry at most
    // one ExamNumber and one Password field, as further ones would not be found here.
    for (int index = 0; index < m_definition.fields.size(); ++index) {
        if (m_definition.fields.at(index).flags & flag)
            return index;
    }
    return -1;
}

QWidget* BoundEditor::examNumberBox() const
{
    const int index = fieldWith(EditorDefinition::ExamNumber);
    return index >= 0 ? m_fieldBoxes.at(index) : nullptr;
}

QWidget* BoundEditor::passwordBox() const
{
    const int index = fieldWith(EditorDefinition::Password);
    return index >= 0 ? m_fieldBoxes.at(index) : nullptr;
}

QString BoundEditor::passwordColumn() const
{
    const int index = fieldWith(EditorDefinition::Password);
    return index >= 0 ? m_definition.fields.at(index).column : QString();
}

bool BoundEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Comes before the key preview, so Ctrl+Tab in the grid is handled whether or not the
    // definition asks for keyboard navigation.
    if (watched == m_grid && event->type() == QEvent::KeyPress && walkGridCells(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && m_definition.behaviour.keyboard) {
        // The window sees each key once, on its way to the focused control,
        // and leaves it to that control as well.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != this)
            target = this;
        // A list control would move a second time with a key the window has
        // navigated with: the grid to the row after, a combo box to its next
        // entry, written into the record just moved to. Those do not get it.
        if (watched == target)
            return previewKey(static_cast<QKeyEvent*>(event)) && stepsThroughAList(target);
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // Catches a password that is typed and then left by mouse or Tab without a command being
        // pressed.
        if (watched == passwordBox())
            RunGuarded(OnFailure::EndProgram, [this] { storeTypedPassword(); });
        // Leaving any field box triggers the check, not just the exam number box. It is handed on
        // instead of run here, because its message box would otherwise open in the middle of a
        // focus change.
        if (LeavesTheBox(static_cast<QFocusEvent*>(event)) && !m_restoringFocus && examNumberBox()
            && m_fieldBoxes.contains(static_cast<QWidget*>(watched)))
            RunWhenPressIsDone(this, [this] { RunGuarded(OnFailure::EndProgram, [this] { checkExamNumber(); }); });
    }
    return QWidget::eventFilter(watched, event);
}

bool BoundEditor::walkGridCells(const QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier))
        return false;
    const QAbstractItemModel* model = m_grid->model();
    const int columns = model->columnCount();
    const int cells = model->rowCount() * columns;
    // The shortcut is swallowed even when the grid is empty, so Ctrl+Tab behaves alike with and
    // without rows.
    if (cells == 0)
        return true;
    const QModelIndex current = m_grid->currentIndex();
    const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // Cells are numbered row by row. With 4 columns, row 1, column 3 is cell 7; Ctrl+Tab gives 8,
    // which is row 2, column 0. The clamp stops at the first and last cell instead of wrapping
    // round, and turns a missing current cell into cell 0 in both directions.
    int cell = current.isValid() ? current.row() * columns + current.column() : -1;
    cell = std::clamp(backwards ? cell - 1 : cell + 1, 0, cells - 1);
    m_grid->setCurrentIndex(model->index(cell / columns, cell % columns));
    return true;
}

bool BoundEditor::previewKey(QKeyEvent* event)
{
    // During an add or edit these keys belong to the text being typed, and Escape does not close
    // the window and lose the entry.
    if (m_addingRecord || m_editingRecord)
        return false;
    // Masks out the keypad modifier, so Ctrl with a keypad arrow still counts as exactly Ctrl.
    // Ctrl+Shift+Up does not, and moves by one record.
    const Qt::KeyboardModifiers shift =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool exactlyCtrl = shift == Qt::ControlModifier;
    Command command = nullptr;
    switch (event->key()) {
    case Qt::Key_Escape:
        // With WA_DeleteOnClose, close() schedules the deletion for later, so this object is still
        // valid while the event finishes.
        close();
        return false;
    case Qt::Key_End:
        command = &BoundEditor::Last;
        break;
    case Qt::Key_Home:
        command = &BoundEditor::First;
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        command = exactlyCtrl ? &BoundEditor::First : &BoundEditor::Previous;
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        command = exactlyCtrl ? &BoundEditor::Last : &BoundEditor::Next;
        break;
    default:
        return false;
    }
    // The key has navigated even when the move failed: it is not passed on.
    RunGuarded(CommandFailure, [this, command] { (this->*command)(); });
    return true;
}

bool BoundEditor::stepsThroughAList(const QWidget* control)
{
    // The focus may sit on an inner part, such as the line edit of an editable combo or the
    // viewport of a view, so the direct parent is tested too.
    const QWidget* owner = control->parentWidget();
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractItemView*>(control)
        || (owner && (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractItemView*>(owner)));
}

void BoundEditor::arrange()
{
    // The arithmetic is done in twips, like the design, and pxRect() converts the result. Both
    // bars hang from the bottom edge, and a stretched grid fills what is left above them.
    const int innerWidth = twips(width());
    const int innerHeight = twips(height());
    m_navigationBar->setGeometry(pxRect(0, innerHeight - BarHeightTwips, innerWidth, BarHeightTwips));
    m_commandBar->setGeometry(pxRect(0, innerHeight - 2 * BarHeightTwips, innerWidth, BarHeightTwips));
    if (m_definition.behaviour.gridStretched) {
        m_grid->setGeometry(
            pxRect(0, m_gridTop, innerWidth, innerHeight - m_gridTop - GridBottomGapTwips - 2 * BarHeightTwips));
    }
    const int outerWidth = innerWidth + FrameWidthTwips;
    const int statusWidth = outerWidth - StatusWidthLessTwips;
    m_status->setGeometry(pxRect(StatusLeftTwips, 0, statusWidth, BarHeightTwips));
    const int nextLeft = statusWidth + NextFromStatusTwips;
    m_next->setGeometry(pxRect(nextLeft, 0, NavigationWidthTwips, BarHeightTwips));
    m_last->setGeometry(pxRect(nextLeft + LastFromNextTwips, 0, NavigationWidthTwips, BarHeightTwips));
}

void BoundEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void BoundEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrange();
}

void BoundEditor::closeEvent(QCloseEvent* event)
{
    // Unloading neither saves nor asks: a pending change is dropped.
    m_passwordTyped = false;
    ignoringFailure([&] {
        if (m_adoPrimaryRS->IsEditing())
            m_adoPrimaryRS->CancelUpdate();
    });
    // Override cursors form a stack for the whole application, so one restore would uncover the
    // next. The loop empties it, and no wait cursor outlives the window.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QWidget::closeEvent(event);
}

BoundEditor* CreateRecordEditor(const QString& tableName, QWidget* parent)
{
    // A table without a definition gives a null pointer, which the caller must test. A created
    // window deletes itself when closed, so the caller must neither delete it afterwards nor rely
    // on the pointer.
    const EditorDefinition* definition = FindEditorDefinition(tableName);
    return definition ? new BoundEditor(*definition, parent) : nullptr;
}
