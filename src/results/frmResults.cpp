/*
 * Shows a paper's results from one snapshot, loaded in the constructor and not read again while
 * the window is open. The three tables are built from it once. Choosing a class only changes the
 * filter of m_shownStudents; showClass then works out the summary line and the histogram from the
 * rows that pass it. Both find their columns by counting from the right end of the students'
 * table, so a change of its layout must be matched here. Export uses the snapshot itself.
 */
#include "frmResults.h"

#include "ResultsTableModel.h"
#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "exchange/ResultsExport.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Both sizes are in twips and become pixels through pxSize.
constexpr int WindowWidthTwips = 16500;
constexpr int WindowHeightTwips = 11250;
constexpr int HistogramBins = 10;
// The column of 班级 in the students' table.
constexpr int ClassColumn = 2;

// Display text only: the filter entry keeps the real, empty class name as its data.
const QString NoClass = QStringLiteral("(无班级)");

// Rounds to two decimals and drops trailing zeros: 66.666 becomes 6666.6, then 6667, and is shown
// as 66.67, while 60 stays 60.
QString number(double value)
{
    return QString::number(std::round(value * 100) / 100);
}

QTableView* tableView(const QString& name, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The columns are as wide as their first rows need: measuring every one
    // of thousands of students would cost more than the results themselves.
    view->horizontalHeader()->setResizeContentsPrecision(100);
    return view;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}

// m_results is loaded in the initialiser list because buildControls already takes its tables from
// it. The window deletes itself when closed, so it has to be created with new, and callers must
// not keep using a plain pointer to it after that.
frmResults::frmResults(const QString& paper, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_results(PaperResults::Load(CurrentDb(), paper, PaperResults::PassPercentSetting()))
{
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("成绩统计-") + paper);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    fillClassFilter();
    // Called by hand once, as the filter's signal is connected only at the end. Connecting earlier
    // would run showClass when the first entry is added, before the filter is complete.
    showClass();
    resize(pxSize(WindowWidthTwips, WindowHeightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(this, screen->availableGeometry());
    ConnectGuarded(m_classFilter, &QComboBox::currentIndexChanged, this, OnFailure::ReportAndCarryOn,
                   [this] { showClass(); });
}

void frmResults::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* classCaption = new QLabel(QStringLiteral("班级:"), this);
    top->addWidget(classCaption);
    m_classFilter = new QComboBox(this);
    m_classFilter->setObjectName(QStringLiteral("cboClass"));
    m_classFilter->setMinimumWidth(px(2400));
    classCaption->setBuddy(m_classFilter);
    top->addWidget(m_classFilter);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    top->addWidget(m_summary, 1);
    auto* exportButton = new QPushButton(QStringLiteral("导出..."), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    ConnectGuarded(exportButton, &QPushButton::clicked, this, OnFailure::ReportAndCarryOn,
                   [this](bool) { exportResults(); });
    top->addWidget(exportButton);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* studentColumn = new QVBoxLayout;
    studentColumn->addWidget(caption(QStringLiteral("学生成绩"), this));
    // The students' table is reached through a proxy, so filtering and sorting rearrange the view
    // while the model keeps its order. The class and question tables below have no proxy and are
    // shown as they come.
    m_studentModel = new ResultsTableModel(m_results.studentTable(), this);
    m_shownStudents = new QSortFilterProxyModel(this);
    m_shownStudents->setSourceModel(m_studentModel);
    m_shownStudents->setFilterKeyColumn(ClassColumn);
    m_shownStudents->setSortRole(Qt::DisplayRole);
    m_students = tableView(QStringLiteral("grdStudents"), m_shownStudents, this);
    m_students->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's current column. Column -1 takes that
    // back, so the students appear in the model's order until a header is clicked.
    m_students->sortByColumn(-1, Qt::AscendingOrder);
    studentColumn->addWidget(m_students);
    middle->addLayout(studentColumn, 3);

    auto* classColumn = new QVBoxLayout;
    classColumn->addWidget(caption(QStringLiteral("班级统计"), this));
    m_classes = tableView(QStringLiteral("grdClasses"), new ResultsTableModel(m_results.classTable(), this), this);
    classColumn->addWidget(m_classes, 2);
    m_histogram = new QChartView(this);
    m_histogram->setObjectName(QStringLiteral("chtTotals"));
    m_histogram->setRenderHint(QPainter::Antialiasing);
    classColumn->addWidget(m_histogram, 3);
    middle->addLayout(classColumn, 2);
    layout->addLayout(middle, 3);

    layout->addWidget(caption(QStringLiteral("题目分析"), this));
    m_questions =
        tableView(QStringLiteral("grdQuestions"), new ResultsTableModel(m_results.questionTable(), this), this);
    m_questions->setSortingEnabled(false);
    layout->addWidget(m_questions, 2);
}

void frmResults::fillClassFilter()
{
    // Added without data, which is how showClass tells this entry from a class whose name is
    // empty.
    m_classFilter->addItem(QStringLiteral("全部班级"));
    for (const PaperResults::ClassSummary& summary : m_results.classes()) {
        // The last summary is everyone's.
        if (&summary == &m_results.classes().last())
            break;
        m_classFilter->addItem(summary.className.isEmpty() ? NoClass : summary.className, summary.className);
    }
}

void frmResults::showClass()
{
    // An invalid value means the entry for all classes, and the empty expression then lets every
    // row through. Otherwise the name is escaped and anchored to match the whole cell: 1班 must not
    // bring in 11班, and brackets or dots in a name count as plain characters. An empty name
    // matches just the students without a class.
    const QVariant className = m_classFilter->currentData();
    m_shownStudents->setFilterRegularExpression(
        className.isValid()
            ? QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(className.toString())))
            : QRegularExpression());
    // Adds up the last column of the rows that pass the filter, so the number of unmarked answers
    // covers the chosen class alone.
    int unmarked = 0;
    for (int row = 0; row < m_shownStudents->rowCount(); ++row)
        unmarked += m_shownStudents->index(row, m_shownStudents->columnCount() - 1).data().toInt();
    QString summary = QStringLiteral("满分 %1,及格 %2 分;显示 %3 名学生")
                          .arg(number(m_results.paperMarks()), number(m_results.passMark()))
                          .arg(m_shownStudents->rowCount());
    if (unmarked > 0)
        summary += QStringLiteral(",尚有 %1 份答案未评分").arg(unmarked);
    m_summary->setText(summary + QStringLiteral("。"));
    showHistogram();
}

// Counts the shown students by total and puts a new chart in place of the old one. For a paper of
// 100 marks a bin is 10 wide; for one with no marks the width is 1, which avoids a division by
// zero.
void frmResults::showHistogram()
{
    // Ten bins of a tenth of the paper's marks; the highest bin holds full marks.
    const double width = m_results.paperMarks() > 0 ? m_results.paperMarks() / HistogramBins : 1;
    QList<int> counts(HistogramBins, 0);
    // The totals stand in the third column from the right.
    const int totalColumn = m_shownStudents->columnCount() - 3;
    for (int row = 0; row < m_shownStudents->rowCount(); ++row) {
        const double total = m_shownStudents->index(row, totalColumn).data().toDouble();
        // With bins of 10, a total of 87 gives 8.7 and goes into bin 8. Full marks give 10, one
        // past the end, and are clamped to bin 9; a negative total would be clamped to bin 0.
        ++counts[std::clamp(int(total / width), 0, HistogramBins - 1)];
    }
    auto* set = new QBarSet(QStringLiteral("人数"));
    QStringList bins;
    for (int bin = 0; bin < HistogramBins; ++bin) {
        *set << counts.at(bin);
        // Each bin is named by where it starts: a range would not fit under the bar.
        bins.append(number(bin * width));
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("总分分布"));
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* binAxis = new QBarCategoryAxis;
    binAxis->append(bins);
    binAxis->setTitleText(QStringLiteral("总分(每段 %1 分,标出起点)").arg(number(width)));
    // The axis is added to the chart before the series is attached to it, since a series can only
    // be attached to an axis its chart already has.
    chart->addAxis(binAxis, Qt::AlignBottom);
    series->attachAxis(binAxis);
    auto* countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    // At least 1, so that the axis keeps a height when no student is shown.
    countAxis->setRange(0, std::max(1, *std::max_element(counts.begin(), counts.end())));
    // One tick per whole number while the counts are small: a highest bar of 3 gives the four
    // ticks 0 to 3. Six is the limit.
    countAxis->setTickCount(std::min(6, countAxis->max() > 0 ? int(countAxis->max()) + 1 : 2));
    chart->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
    // setChart hands the old chart back to the caller instead of deleting it, so it is fetched
    // first and deleted after the swap; otherwise each change of class would leave one behind. Its
    // series and axes go with it.
    QChart* previous = m_histogram->chart();
    m_histogram->setChart(chart);
    delete previous;
}

void frmResults::exportResults()
{
    const std::optional<QString> path = AppServices::instance().chooseFile(
        true, QStringLiteral("导出成绩"), QStringLiteral("表格 (*.xlsx);;CSV 文件 (*.csv)"),
        m_results.paper() + QStringLiteral(".xlsx"));
    // No path means the user cancelled, and nothing is written or reported.
    if (!path)
        return;
    // Passes the whole snapshot, not the filtered rows, so the class chosen on screen does not
    // narrow the export.
    ExportResults(CurrentDb(), m_results, *path);
    AppMsgBox(QStringLiteral("成绩已导出到“%1”。").arg(QFileInfo(*path).fileName()), MsgBox::Information);
}
