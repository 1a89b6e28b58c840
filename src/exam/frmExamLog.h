#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class RepeatingTimer;

// The examination window: a signed-in student answers the paper the main
// window handed over in SelectedPaper, question by question, under a
// countdown of one minute. After the time is up the questions can still be
// read but no answer submitted.
class frmExamLog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmExamLog)

public:
    // The countdown's length in seconds: fixed, whatever the paper.
    static constexpr qint16 ExamSeconds = 60;

    explicit frmExamLog(QWidget* parent = nullptr);
    ~frmExamLog() override;

    // Shows the question of the entry in the text box, with the attachment
    // button when the question has a document.
    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry, QPlainTextEdit* box);

private:
    void buildControls();
    void lstTx_Click();
    void lstTm_Click();
    void Timer1_Timer();
    void Command1_Click();
    void cmdAttament_Click();
    void cmdEnd_Click();

    QString m_paper;
    qint16 m_secondsLeft = ExamSeconds;
    std::unique_ptr<RepeatingTimer> m_Timer1;
    QString m_attachment;

    QListWidget* m_lstTx;
    QListWidget* m_lstTm;
    QPlainTextEdit* m_txtContent;
    QLineEdit* m_txtDN;
    QPushButton* m_Command1;
    QPushButton* m_cmdEnd;
    QPushButton* m_cmdAttament;
    QLabel* m_lblTime;
};
