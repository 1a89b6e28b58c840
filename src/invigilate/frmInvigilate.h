#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QStandardItemModel;
class QTableView;
class RepeatingTimer;

// 考场监控: the invigilator's console, for teachers and system users. For
// the paper chosen (the one the main window opened it on, or the first
// paper), a table of the students who opened it, from the heartbeats their
// examination windows write: 考号, name, class, PC, start, time left,
// answered of all questions, last activity, focus losses and a mark (两分钟
// 无操作, 时间到, 已结束). It reads the database again every three seconds
// and on 刷新. The invigilator gives extra minutes to the selected student
// or to everyone, allows the selected student to start again or ends the
// selected student's exam, each with a reason, recorded with who and when.
class frmInvigilate final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmInvigilate)

public:
    explicit frmInvigilate(const QString& paper, QWidget* parent = nullptr);
    ~frmInvigilate() override;

    // The columns of the table.
    enum Column {
        ExamNumber,
        Name,
        ClassName,
        Computer,
        Started,
        TimeLeft,
        Answered,
        LastActivity,
        Leaves,
        Mark,
        ColumnCount
    };

private:
    void buildControls(const QString& paper);
    QString paper() const;
    void showPaper();
    void refresh();
    // The timer's refresh: a failure is shown in the summary, not in a box
    // every few seconds.
    void refreshQuietly();
    std::optional<QString> selectedStudent();
    std::optional<QString> askReason(const QString& prompt);
    std::optional<int> askMinutes(const QString& prompt);
    void grantExtraTime();
    void grantExtraTimeToAll();
    void allowRestart();
    void endExam();

    QComboBox* m_paper;
    QLabel* m_summary;
    QStandardItemModel* m_room;
    QTableView* m_table;
    std::unique_ptr<RepeatingTimer> m_refreshTimer;
};
