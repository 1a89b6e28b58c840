#pragma once

#include "domain/PaperVariant.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
struct QuestionView;

// What the examination and the grading window share: the paper the main
// window opened it on, the list of its kinds, the list of a
// kind's questions, the question's text with the button of its attachment,
// the answer or mark box with 提交 and 结束. The windows place these with
// their own controls in between, in the order Tab visits them.
class PaperQuestionWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(PaperQuestionWindow)

public:
    // Shows the question of the entry in the text box, with the attachment
    // button when the question has a document.
    virtual void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                                    QPlainTextEdit* box) = 0;

protected:
    // A window named name on paper, titled title + paper.
    PaperQuestionWindow(const QString& name, const QString& title, const QString& paper, QWidget* parent);

    // The kinds list (kindListWidthTwips wide), the questions list and the
    // read-only question text.
    void createQuestionControls(int kindListWidthTwips);
    // The answer or mark box and the buttons 提交, 结束 and the hidden
    // attachment button.
    void createAnswerControls();
    // A label showing text that names box.
    QLabel* captionFor(QWidget* box, const QString& text);
    // The kinds list under its caption.
    QVBoxLayout* kindsColumn();
    // The questions' caption with the attachment button on its right.
    QHBoxLayout* questionsHeader();
    // The answer or mark box after its caption.
    QHBoxLayout* answerRow(const QString& caption);
    // 提交 and 结束 on the right.
    QHBoxLayout* buttonRow();

    // Sizes the window and puts it in the middle of the screen, fills the
    // kinds list and connects the shared controls' handlers.
    void finishSetUp(int widthTwips, int heightTwips);

    // Shows the text of the paper's question (as the variant shows it) in box
    // and its attachment button; the button stays hidden when composing the
    // question fails.
    QuestionView showQuestion(const QString& paper, const QString& kind, const QString& entry, QPlainTextEdit* box,
                              const PaperVariant& variant = PaperVariant());

    // 提交: stores what the box holds for the selected question.
    virtual void submit() = 0;
    // 结束: asks, then ends the program.
    virtual void finish() = 0;

    QString m_paper;
    QListWidget* m_kindList = nullptr;
    QListWidget* m_questionList = nullptr;
    QPlainTextEdit* m_questionText = nullptr;
    QLineEdit* m_answerOrMark = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_openAttachment = nullptr;

private:
    void showKindQuestions();
    void showSelectedQuestion();
    void openAttachment();

    QString m_attachment;
};
