/*
 * Builds a window that shows one paper's students in a table and lets the invigilator act on them.
 * Choosing a paper, pressing 刷新, the repeating timer and a finished action all end in refresh(),
 * which reads the students again and rewrites the rows. The actions share one path: take the
 * selected exam number where one student is meant, ask for the details and a reason, hand them to
 * ExamClock, then refresh. No exam state is kept here beyond what the table shows; the exam number
 * in the selected row is what ties an action to a student.
 */
#include "frmInvigilate.h"

#include "core/AppServices.h"
#include "core/DbError.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/ExamClock.h"
#include "domain/ExamRoom.h"
#include "domain/PaperList.h"
#include "exam/frmExamLog.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and 15000 by 9000 comes to
// 1000 by 600 pixels.
constexpr int WindowWidthTwips = 15000;
constexpr int WindowHeightTwips = 9000;
constexpr int RefreshIntervalMs = 3000;

// The order must match the Column enum and the cells list in refresh(), since all three are joined
// by position alone.
const QStringList Captions{QStringLiteral("考号"),      QStringLiteral("姓名"),     QStringLiteral("班级"),
                           QStringLiteral("计算机"),    QStringLiteral("开始时间"), QStringLiteral("剩余时间"),
                           QStringLiteral("已答/总题"), QStringLiteral("最后活动"), QStringLiteral("离开次数"),
                           QStringLiteral("状态")};

// An invalid time, such as one not recorded, gives an empty cell.
QString shownTime(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString();
}

// The mark's colour: idle, time up and ended stand out from the writing.
QColor markColour(ExamRoom::RoomStudent::State state)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a state is added. Writing falls through to an invalid colour, which refresh() takes as
    // no mark.
    switch (state) {
    case ExamRoom::RoomStudent::State::Idle:
        return QColor(255, 230, 150);
    case ExamRoom::RoomStudent::State::TimeUp:
        return QColor(255, 190, 190);
    case ExamRoom::RoomStudent::State::Ended:
    case ExamRoom::RoomStudent::State::NotStarted:
        return QColor(220, 220, 220);
    case ExamRoom::RoomStudent::State::Writing:
        break;
    }
    return {};
}

QPushButton* addButton(const QString& caption, const QString& name, QBoxLayout* layout, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

}

frmInvigilate::frmInvigilate(const QString& paper, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInvigilate"));
    // Closing deletes the object, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls(paper);
    resize(pxSize(WindowWidthTwips, WindowHeightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(this, screen->availableGeometry());
    showPaper();
    // Connected only after the list is filled and the first paper shown. Selecting a paper in
    // buildControls() changes the index before m_room exists, and showPaper() would then use an
    // unset pointer.
    ConnectGuarded(m_paper, &QComboBox::currentIndexChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { showPaper(); });
    m_refreshTimer = AppServices::instance().startRepeatingTimer(RefreshIntervalMs, [this] { refreshQuietly(); });
}

// Defined here because the header only forward-declares RepeatingTimer, and unique_ptr needs the
// complete type to delete it.
frmInvigilate::~frmInvigilate() = default;

void frmInvigilate::buildControls(const QString& paper)
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* paperCaption = new QLabel(QStringLiteral("试卷:"), this);
    top->addWidget(paperCaption);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cboPaper"));
    m_paper->setMinimumWidth(px(3600));
    paperCaption->setBuddy(m_paper);
    for (const ListedPaper& listed : PaperListForStaff(CurrentDb().database()))
        m_paper->addItem(listed.name);
    // A paper the staff list lacks is added at the end, so the findText() below finds it; an index
    // of -1 would leave the box with nothing chosen. With an empty argument the box stays on its
    // first entry.
    if (!paper.isEmpty() && m_paper->findText(paper) < 0)
        m_paper->addItem(paper);
    if (!paper.isEmpty())
        m_paper->setCurrentIndex(m_paper->findText(paper));
    top->addWidget(m_paper);
    QPushButton* refreshButton = addButton(QStringLiteral("刷新"), QStringLiteral("cmdRefresh"), top, this);
    ConnectGuarded(refreshButton, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { refresh(); });
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    top->addWidget(m_summary, 1);
    layout->addLayout(top);

    m_room = new QStandardItemModel(0, ColumnCount, this);
    m_room->setHorizontalHeaderLabels(Captions);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdRoom"));
    m_table->setModel(m_room);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    auto* actions = new QHBoxLayout;
    const std::array<std::tuple<QString, QString, void (frmInvigilate::*)()>, 4> buttons{{
        {QStringLiteral("加时..."), QStringLiteral("cmdExtraTime"), &frmInvigilate::grantExtraTime},
        {QStringLiteral("全体加时..."), QStringLiteral("cmdExtraTimeAll"), &frmInvigilate::grantExtraTimeToAll},
        {QStringLiteral("允许重新开始..."), QStringLiteral("cmdRestart"), &frmInvigilate::allowRestart},
        {QStringLiteral("结束考试..."), QStringLiteral("cmdEnd"), &frmInvigilate::endExam},
    }};
    for (const auto& [caption, name, action] : buttons) {
        QPushButton* button = addButton(caption, name, actions, this);
        // The member pointer is copied into the lambda because the buttons array is gone once this
        // method returns, long before a click.
        ConnectGuarded(button, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                       [this, action = action](bool) { (this->*action)(); });
    }
    actions->addStretch(1);
    layout->addLayout(actions);
}

QString frmInvigilate::paper() const
{
    return m_paper->currentText();
}

void frmInvigilate::showPaper()
{
    setWindowTitle(QStringLiteral("考场监控-") + paper());
    // Dropping the rows also drops the selection, so a student selected in the previous paper is
    // not carried over. If the read in refresh() fails, the new title stands over an empty table
    // and not over the other paper's students.
    m_room->setRowCount(0);
    refresh();
}

void frmInvigilate::refresh()
{
    // The read comes before any change to the table, so when it throws the former rows stay as
    // they were.
    const QList<ExamRoom::RoomStudent> students =
        paper().isEmpty() ? QList<ExamRoom::RoomStudent>() : ExamRoom::Students(CurrentDb(), paper());
    // Taken before the cells are overwritten, because the selection follows row positions and not
    // students. If the student in row 3 moves to row 4, the loop finds the same exam number there
    // and selects row 4.
    const std::optional<QString> selected = selectedStudent();
    m_room->setRowCount(int(students.size()));
    QMap<ExamRoom::RoomStudent::State, int> counts;
    for (int row = 0; row < students.size(); ++row) {
        const ExamRoom::RoomStudent& student = students.at(row);
        ++counts[student.state];
        const bool timeKnown = student.state != ExamRoom::RoomStudent::State::NotStarted;
        const QStringList cells{student.examNumber,
                                student.name,
                                student.className,
                                student.computer,
                                shownTime(student.started),
                                timeKnown ? frmExamLog::CountdownText(student.secondsLeft) : QString(),
                                QStringLiteral("%1/%2").arg(student.answered).arg(student.questions),
                                shownTime(student.lastActivity),
                                QString::number(student.leaves),
                                ExamRoom::StateText(student.state)};
        for (int column = 0; column < ColumnCount; ++column) {
            // Items are reused between refreshes; only rows new to the model have none yet. The
            // model owns the items given to it.
            QStandardItem* item = m_room->item(row, column);
            if (!item) {
                item = new QStandardItem;
                m_room->setItem(row, column, item);
            }
            item->setText(cells.at(column));
        }
        const QColor colour = markColour(student.state);
        // The empty brush is needed because the item is reused: a student going from Idle back to
        // Writing would otherwise keep the old colour.
        m_room->item(row, Mark)->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
        if (selected && student.examNumber == *selected)
            m_table->selectRow(row);
    }
    using State = ExamRoom::RoomStudent::State;
    // NotStarted students count in the total but have no figure of their own, so the four figures
    // can add up to less than it. With 30 students, 20 writing, 3 idle, 2 out of time and 4 ended,
    // one has not started.
    m_summary->setText(QStringLiteral("共 %1 名学生:答题中 %2,两分钟无操作 %3,时间到 %4,已结束 %5。")
                           .arg(students.size())
                           .arg(counts.value(State::Writing))
                           .arg(counts.value(State::Idle))
                           .arg(counts.value(State::TimeUp))
                           .arg(counts.value(State::Ended)));
}

void frmInvigilate::refreshQuietly()
{
    try {
        // The table keeps its last rows under the message, and the next successful refresh
        // replaces the message with the counts. Exceptions other than DbError pass through.
        refresh();
    } catch (const DbError& error) {
        m_summary->setText(QStringLiteral("刷新失败:") + error.description());
    }
}

std::optional<QString> frmInvigilate::selectedStudent()
{
    // Gives the index in the exam number column whichever cell of the row was clicked.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(ExamNumber);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().data().toString();
}

std::optional<QString> frmInvigilate::askReason(const QString& prompt)
{
    // No value means the caller stops without writing anything; an empty text is still a value and
    // is passed on.
    return InputBox(prompt + QStringLiteral("请写明原因:"), windowTitle(), QString());
}

std::optional<int> frmInvigilate::askMinutes(const QString& prompt)
{
    const std::optional<QString> text = InputBox(prompt, windowTitle(), QStringLiteral("5"));
    if (!text)
        return std::nullopt;
    bool isNumber = false;
    // " 10 " gives 10, while "abc", "2.5" or a number too large for int gives 0. Zero is thus kept
    // apart from no value, which ends the action silently.
    const int minutes = text->trimmed().toInt(&isNumber);
    // Out of range, the domain refuses it with its own message.
    return isNumber ? minutes : 0;
}

void frmInvigilate::grantExtraTime()
{
    // The exam number is copied before the boxes open, so a refresh in the meantime cannot change
    // whom the minutes go to.
    const std::optional<QString> student = selectedStudent();
    if (!student) {
        AppMsgBox(QStringLiteral("请先选择学生。"), MsgBox::Information);
        return;
    }
    const std::optional<int> minutes = askMinutes(QStringLiteral("给考号为“%1”的学生加时几分钟?").arg(*student));
    if (!minutes)
        return;
    const std::optional<QString> why = askReason(QStringLiteral("加时%1分钟。").arg(*minutes));
    if (!why)
        return;
    // If this throws, refresh() is skipped and the exception goes to the guarded click connection.
    ExamClock::GrantExtraMinutes(CurrentDb(), paper(), *student, *minutes, SignIn().CurrentIdentity, *why);
    refresh();
}

void frmInvigilate::grantExtraTimeToAll()
{
    const std::optional<int> minutes = askMinutes(QStringLiteral("给试卷“%1”的全体学生加时几分钟?").arg(paper()));
    if (!minutes)
        return;
    const std::optional<QString> why = askReason(QStringLiteral("全体加时%1分钟。").arg(*minutes));
    if (!why)
        return;
    // No student number stands for everyone on the paper, so this action needs no selected row.
    ExamClock::GrantExtraMinutes(CurrentDb(), paper(), std::nullopt, *minutes, SignIn().CurrentIdentity, *why);
    refresh();
}

void frmInvigilate::allowRestart()
{
    const std::optional<QString> student = selectedStudent();
    if (!student) {
        AppMsgBox(QStringLiteral("请先选择学生。"), MsgBox::Information);
        return;
    }
    const std::optional<QString> why =
        askReason(QStringLiteral("允许考号为“%1”的学生重新开始,时间从头计算。").arg(*student));
    if (!why)
        return;
    ExamClock::AllowRestart(CurrentDb(), paper(), *student, SignIn().CurrentIdentity, *why);
    // Shows the result at once instead of up to three seconds later at the next timer refresh.
    refresh();
}

void frmInvigilate::endExam()
{
    const std::optional<QString> student = selectedStudent();
    if (!student) {
        AppMsgBox(QStringLiteral("请先选择学生。"), MsgBox::Information);
        return;
    }
    // The reason box is also the confirmation: leaving it without a value returns before EndExam()
    // is called.
    const std::optional<QString> why =
        askReason(QStringLiteral("结束考号为“%1”的学生的考试,之后只可以查看试卷。").arg(*student));
    if (!why)
        return;
    ExamClock::EndExam(CurrentDb(), paper(), *student, SignIn().CurrentIdentity, *why);
    refresh();
}
