#pragma once

#include "PaperQuestionWindow.h"
#include "domain/AnswerDrafts.h"

#include <QDateTime>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

class ExamRoomHeartbeat;
class RepeatingTimer;

// The examination window: a signed-in student answers the paper the main
// window opened it on, question by question, under a countdown of the
// paper's length (one minute for a paper without one). The time runs from
// the student's first opening of the paper by the database's clock, so that
// opening it again resumes with the time left; within one opening it is
// counted by the clock from the window's opening. After the time is up the
// questions can still be read but no answer submitted. What the student
// types is kept as a draft a second after the last key, when the question
// changes and when the window closes; a question with a draft shows it in
// the answer box when selected. A fill-in question of several blanks is
// answered in one box per blank instead of the answer box; its answer is
// stored as one text, the blanks separated by "；". A paper handed out in
// variants shows the student's variant (by 考号): each kind's questions and
// each choice question's options in the variant's order; an answer's option
// letters are stored, and its drafts kept, as the paper's own letters.
// Every few seconds and after each submission the window writes a heartbeat
// for the invigilator's console; through it the window learns the extra
// minutes granted since it opened and an end of the exam by the
// invigilator, which it takes as the time being up. A paper set full screen
// opens full screen and on top; each time the program loses the focus is
// counted for the console.
class frmExamLog final : public PaperQuestionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(frmExamLog)

public:
    // The student answers paper; examNumber is the student's 考号, which
    // every answer is stored under.
    frmExamLog(const QString& paper, const QString& examNumber, QWidget* parent = nullptr);
    ~frmExamLog() override;

    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                            QPlainTextEdit* box) override;

    // The countdown as shown: "mm:ss", and "h:mm:ss" from an hour on.
    static QString CountdownText(int seconds);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Shows the time left by the clock; once it is gone, stops the
    // countdown, disables 提交 and says so. False when the time is up.
    bool updateCountdown();
    void tick();
    void submit() override;
    void finish() override;
    // Keeps what the box holds as the draft of the question it was typed
    // for, when something was typed since the last draft.
    void keepDraft();
    void noteTyping();
    // Writes the heartbeat and takes in what it learns: more (or fewer)
    // extra minutes, an end by the invigilator, and on the first one the
    // paper's full screen. A failed one is left for the next.
    void sendHeartbeat();
    // Shows blankCount boxes for the blanks instead of the answer box, or the
    // answer box when blankCount is below 2.
    void showAnswerBoxes(int blankCount);
    bool answersInBlanks() const;
    // What the student answers for the question shown: the answer box's text,
    // or the blanks joined with "；" (empty when every blank is).
    QString answerText() const;
    // Puts a text as answerText() gives it back into the boxes shown.
    void showAnswerText(const QString& text);
    // answerText() with a choice's letters as the paper stores them.
    QString storedAnswerText() const;
    // Puts the kind's questions just listed into the variant's order.
    void orderQuestionsOfVariant();

    int m_secondsLeft = 0;
    int m_totalSeconds = 0;
    bool m_timeUp = false;
    bool m_ended = false;
    // The extra minutes the time left counts, from the first heartbeat on.
    std::optional<int> m_extraMinutes;
    QDateTime m_lastActivityAt;
    std::optional<QDateTime> m_lastHeartbeatAt;
    int m_unsentLeaves = 0;
    std::unique_ptr<ExamRoomHeartbeat> m_heartbeat;
    const QString m_examNumber;
    QDateTime m_openedAt;
    std::unique_ptr<RepeatingTimer> m_countdownTimer;
    QLabel* m_secondsShown;
    // The boxes of the blanks with their captions, the shown ones first.
    QWidget* m_blanksArea = nullptr;
    QList<QLabel*> m_blankCaptions;
    QList<QLineEdit*> m_blanks;
    int m_blanksShown = 0;

    PaperVariant m_variant;
    // The options of the question shown, as ComposeQuestion ordered them.
    QList<int> m_optionOrder;

    std::unique_ptr<AnswerDrafts> m_drafts;
    QMap<AnswerDrafts::Question, QString> m_draftTexts;
    // The question the box's typing belongs to, and when the last key came.
    std::optional<AnswerDrafts::Question> m_typingFor;
    std::optional<QDateTime> m_lastKeyAt;
};
