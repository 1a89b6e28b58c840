#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The grading window: a signed-in teacher reads each student's answers to
// the paper the main window handed over in SelectedPaper, beside the
// standard answers, and stores a mark per answer.
class frmStudentLog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmStudentLog)

public:
    explicit frmStudentLog(QWidget* parent = nullptr);

    // Shows the question of the entry in the text box, its standard answer,
    // the selected student's answer and the attachment button when the
    // question has a document.
    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry, QPlainTextEdit* box);

private:
    void buildControls();
    void lstStudent_Click();
    void lstTx_Click();
    void lstTm_Click();
    void showStudentAnswer(const QString& kind, const QString& entry);
    void Command1_Click();
    void showMarkSum();
    void cmdAttament_Click();
    void cmdEnd_Click();

    QString m_paper;
    QString m_attachment;

    QListWidget* m_lstStudent;
    QListWidget* m_lstTx;
    QListWidget* m_lstTm;
    QPlainTextEdit* m_txtContent;
    QPlainTextEdit* m_txtV;
    QPlainTextEdit* m_txtHd;
    QLabel* m_Label3;
    QLineEdit* m_txtDN;
    QPushButton* m_Command1;
    QPushButton* m_cmdEnd;
    QPushButton* m_cmdAttament;
};
