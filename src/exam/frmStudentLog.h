#pragma once

#include "PaperQuestionWindow.h"

// The grading window: a signed-in teacher reads each student's answers to
// the paper the main window handed over in SelectedPaper, beside the
// standard answers, and stores a mark per answer.
class frmStudentLog final : public PaperQuestionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(frmStudentLog)

public:
    explicit frmStudentLog(QWidget* parent = nullptr);

    // Shows the question of the entry in the text box, its standard answer,
    // the selected student's answer and the attachment button when the
    // question has a document.
    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                            QPlainTextEdit* box) override;

private:
    void buildControls();
    void lstStudent_Click();
    void showStudentAnswer(const QString& kind, const QString& entry);
    void Command1_Click() override;
    void showMarkSum();
    void cmdEnd_Click() override;

    QListWidget* m_lstStudent;
    QPlainTextEdit* m_txtV;
    QPlainTextEdit* m_txtHd;
    QLabel* m_Label3;
};
