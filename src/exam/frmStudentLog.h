#pragma once

#include "PaperQuestionWindow.h"

// The grading window: a signed-in teacher reads each student's answers to
// the paper the main window opened it on, beside the
// standard answers, and stores a mark per answer. 自动评分 marks the choice
// and fill-in answers of the selected student that have no mark yet, 全部自动评分
// those of every student; the history of the shown answer's marks is below.
class frmStudentLog final : public PaperQuestionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(frmStudentLog)

public:
    explicit frmStudentLog(const QString& paper, QWidget* parent = nullptr);

    // Shows the question of the entry in the text box, its standard answer,
    // the selected student's answer and the attachment button when the
    // question has a document.
    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                            QPlainTextEdit* box) override;

private:
    void buildControls();
    void showSelectedStudentAnswer();
    void showStudentAnswer(const QString& kind, const QString& entry);
    void submit() override;
    void showMarkSum();
    void showMarkHistory(const QString& kind, const QString& entry);
    void markAutomatically(const QString& student);
    void finish() override;

    QListWidget* m_studentList;
    QPlainTextEdit* m_standardAnswer;
    QPlainTextEdit* m_studentAnswer;
    QLabel* m_markSum;
    QPushButton* m_autoMark;
    QPushButton* m_autoMarkAll;
    QPlainTextEdit* m_markHistory;
};
