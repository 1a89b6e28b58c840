// The results window on a small paper: the tables, the class filter, the
// histogram and the export.

#include "core/clsCurrentDb.h"
#include "exchange/SpreadsheetReader.h"
#include "results/frmResults.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Used both as the key the fixture rows are stored under and as the argument of frmResults, so the
// window finds exactly the rows addPaper wrote.
const QString Paper = QStringLiteral("单元测验");

// A paper of 10 marks (a choice question of 4, a short answer of 6) and
// three students: 张三 (一班) 10, 李四 (二班) 4 with the short answer
// unmarked, 王五 (二班) 1.
void addPaper(TestFolder& folder)
{
    // Both questions have number 1, so only the kind tells them apart. Their marks, 4 + 6, give
    // the full mark of 10 in the summary.
    folder.exec("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, '选择题', 1, 4, '全部'),"
                " (?, '简答题', 1, 6, '全部')",
                {Paper, Paper});
    folder.exec("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES ('202401010001', '张三', '一班', '全部'),"
                " ('202401010002', '李四', '二班', '全部'), ('202401010003', '王五', '二班', '全部')");
    // The question number is fixed at 1 to match the paper's rows. The placeholders take paper,
    // student, kind, marks, answer and mark, in that order.
    const QString insert = "INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                           " VALUES (?, ?, ?, 1, ?, '全部', ?, ?)";
    // A null QVariant is an answer not yet marked, which differs from a mark of "0": 李四's short
    // answer counts as unmarked, while 王五's wrong choice counts as marked with nothing earned.
    for (const auto& [student, kind, marks, answer, mark] :
         QList<std::tuple<QString, QString, int, QString, QVariant>>{{"202401010001", "选择题", 4, "B", "4"},
                                                                     {"202401010001", "简答题", 6, "完整", "6"},
                                                                     {"202401010002", "选择题", 4, "B", "4"},
                                                                     {"202401010002", "简答题", 6, "一半", QVariant()},
                                                                     {"202401010003", "选择题", 4, "C", "0"},
                                                                     {"202401010003", "简答题", 6, "很少", "1"}})
        folder.exec(insert, {Paper, student, kind, marks, answer, mark});
}

// The cells of a table as shown, row by row.
QList<QStringList> shown(const QTableView* view)
{
    QList<QStringList> rows;
    // Reading through the view's own model gives the rows in the order and selection that model
    // holds now, so a call after sorting or filtering sees the change.
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

// The column of a table's caption.
QStringList names(const QTableView* view, int column)
{
    // Works for any column, not just names. The column must exist in each row, because at() does
    // not accept an index out of range.
    QStringList result;
    for (const QStringList& row : shown(view))
        result.append(row.at(column));
    return result;
}

// Heights of the first bar set in the chart's first series, lowest bin first. The chart is looked
// up on each call, so a redrawn histogram is read afresh. With no series, another kind of series
// or no bar set the list is empty, which fails a comparison with ten bins.
QList<qreal> bars(const frmResults& window)
{
    const QChart* chart = window.findChild<QChartView*>("chtTotals")->chart();
    const auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    if (!series || series->barSets().isEmpty())
        return {};
    QList<qreal> values;
    for (int bin = 0; bin < series->barSets().first()->count(); ++bin)
        values.append(series->barSets().first()->at(bin));
    return values;
}

}

// Each test makes its own folder, fills it with addPaper and only then opens the window, which
// needs the paper's rows to be there. The window is declared after the folder and so is destroyed
// before it.
class tst_frmResults : public QObject
{
    Q_OBJECT

private slots:
    void showsTheStudentsClassesAndQuestions()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        QCOMPARE(window.windowTitle(), "成绩统计-" + Paper);
        const auto* students = window.findChild<QTableView*>("grdStudents");
        // 李四's unmarked short answer shows as 0 and adds nothing to the total of 4; the 1 in the
        // last column is what reveals it.
        QCOMPARE(shown(students),
                 QList<QStringList>({
                     {"202401010001", "张三", "一班", "4", "6", "10", "1", "0"},
                     {"202401010002", "李四", "二班", "4", "0", "4", "2", "1"},
                     {"202401010003", "王五", "二班", "0", "1", "1", "3", "0"},
                 }));
        // For 二班 the totals 4 and 1 average 2.5, with 4 highest, 1 lowest and nobody reaching 6.
        // Over everyone it is 15 / 3 = 5, and one pass in three gives 33.33.
        QCOMPARE(shown(window.findChild<QTableView*>("grdClasses")),
                 QList<QStringList>({{"一班", "1", "10", "10", "10", "100"},
                                     {"二班", "2", "2.5", "4", "1", "0"},
                                     {"全部", "3", "5", "10", "1", "33.33"}}));
        // The choice question earned 8 of 12 marks, 0.67. The short answer earned 7 of 12, 0.58:
        // the unmarked answer is left out of the divisor, as counting it would give 7 / 18, or
        // 0.39.
        QCOMPARE(names(window.findChild<QTableView*>("grdQuestions"), 5), QStringList({"0.67", "0.58"}));
        QCOMPARE(window.findChild<QLabel*>("lblSummary")->text(),
                 "满分 10,及格 6 分;显示 3 名学生,尚有 1 份答案未评分。");
        // Totals 10, 4 and 1 in ten bins of one mark: full marks in the last bin.
        QCOMPARE(bars(window), QList<qreal>({0, 1, 0, 0, 1, 0, 0, 0, 0, 1}));
    }

    void theClassFilterShowsOneClassAndItsHistogram()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        auto* filter = window.findChild<QComboBox*>("cboClass");
        // Two classes plus the entry for all of them, which comes first.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), "全部班级");
        // The checks follow with no event loop between, so the table, summary and histogram must
        // be up to date when setCurrentIndex returns.
        filter->setCurrentIndex(filter->findText("二班"));
        const auto* students = window.findChild<QTableView*>("grdStudents");
        QCOMPARE(names(students, 1), QStringList({"李四", "王五"}));
        QCOMPARE(window.findChild<QLabel*>("lblSummary")->text(),
                 "满分 10,及格 6 分;显示 2 名学生,尚有 1 份答案未评分。");
        // The bins still span the paper's 10 marks rather than the class's best total, so 1 and 4
        // keep their places and only 张三's bar in the last bin goes.
        QCOMPARE(bars(window), QList<qreal>({0, 1, 0, 0, 1, 0, 0, 0, 0, 0}));
        filter->setCurrentIndex(0);
        QCOMPARE(names(students, 1), QStringList({"张三", "李四", "王五"}));
    }

    void sortsByAnyColumn()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        auto* students = window.findChild<QTableView*>("grdStudents");
        // 总分 ascending: as numbers, not as text (10 after 4).
        students->sortByColumn(5, Qt::AscendingOrder);
        // Sorted as text the order would be 1, 10, 4.
        QCOMPARE(names(students, 5), QStringList({"1", "4", "10"}));
        students->sortByColumn(1, Qt::DescendingOrder);
        // Only the number of rows is checked here, not the order of the names.
        QCOMPARE(names(students, 1).size(), 3);
        students->sortByColumn(7, Qt::DescendingOrder);
        // The other two students tie at 0 unmarked answers, so only the first row is certain.
        QCOMPARE(names(students, 1).first(), "李四");
    }

    // Each table has its captions as its header, and no cell can be edited.
    void theTablesShowTheirCaptionsReadOnly()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        const auto* students = window.findChild<QTableView*>("grdStudents");
        QStringList captions;
        for (int column = 0; column < students->model()->columnCount(); ++column)
            captions.append(students->model()->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(captions, QStringList({"考号", "姓名", "班级", "选择题", "简答题", "总分", "名次", "未评分"}));
        QCOMPARE(window.findChild<QTableView*>("grdClasses")->model()->headerData(5, Qt::Horizontal).toString(),
                 "及格率(%)");
        // The first cell stands for its whole table, and the table's name is passed as the failure
        // message to show which one broke.
        for (const char* name : {"grdStudents", "grdClasses", "grdQuestions"}) {
            const QAbstractItemModel* model = window.findChild<QTableView*>(name)->model();
            QVERIFY2(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable), name);
        }
    }

    void exportsToTheChosenFile()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        QTemporaryDir out;
        const QString path = out.filePath("单元测验.xlsx");
        // The answer to the file dialog has to be queued before the button is pressed, since the
        // press itself asks for it.
        folder.services().queueFile(path);
        press(&window, "cmdExport");
        QCOMPARE(folder.services().lastMessage(), "成绩已导出到“单元测验.xlsx”。");
        const QList<Sheet> sheets = SpreadsheetReader::read(path);
        QCOMPARE(sheets.size(), 4);
        // Row 1 is the second row of the first sheet and matches 张三's row in the window. value()
        // yields an empty list if the row is absent, so the comparison fails instead of reading
        // out of range.
        QCOMPARE(sheets.at(0).rows.value(1), QStringList({"202401010001", "张三", "一班", "4", "6", "10", "1", "0"}));
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        WindowTestFolder folder;
        addPaper(folder);
        frmResults window(Paper);
        window.show();
        QTemporaryDir out;
        // The extension decides the outcome: .ods is refused with a message naming the file, and
        // the window stays open.
        folder.services().queueFile(out.filePath("单元测验.ods"));
        press(&window, "cmdExport");
        QCOMPARE(folder.services().lastMessage(), "无法写入“单元测验.ods”:成绩只能导出为 .csv 或 .xlsx 文件。");
        QVERIFY(window.isVisible());
        // Cancelling the dialog writes nothing and says nothing.
        folder.services().clearPrompts();
        // An empty optional plays the cancelled dialog. The earlier message was cleared first, so
        // an empty prompt list shows that this press added none.
        folder.services().queueFile(std::nullopt);
        press(&window, "cmdExport");
        QVERIFY(folder.services().prompts().isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_frmResults)
#include "tst_frmResults.moc"
