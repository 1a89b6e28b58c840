#pragma once

#include "domain/PaperResults.h"

#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class ResultsTableModel;

// 成绩统计: the results of the paper the main window opened it on, for
// teachers and system users. The students' table sorts by any column and
// shows one class or all; beside it the classes' figures and a histogram
// of the totals shown, below it each question's figures. 导出... writes the
// tables to a CSV file or a workbook.
class frmResults final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmResults)

public:
    explicit frmResults(const QString& paper, QWidget* parent = nullptr);

private:
    void buildControls();
    void fillClassFilter();
    void showClass();
    void showHistogram();
    void exportResults();

    PaperResults m_results;
    QComboBox* m_classFilter;
    QLabel* m_summary;
    ResultsTableModel* m_studentModel;
    QSortFilterProxyModel* m_shownStudents;
    QTableView* m_students;
    QTableView* m_classes;
    QTableView* m_questions;
    QChartView* m_histogram;
};
