#pragma once

#include "PaperQuestionWindow.h"

#include <QDateTime>

#include <memory>

class RepeatingTimer;

// The examination window: a signed-in student answers the paper the main
// window opened it on, question by question, under a
// countdown of one minute, counted by the clock from the window's opening.
// After the time is up the questions can still be read but no answer
// submitted.
class frmExamLog final : public PaperQuestionWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(frmExamLog)

public:
    // The countdown's length in seconds: fixed, whatever the paper.
    static constexpr qint16 ExamSeconds = 60;

    // The student answers paper; examNumber is the student's 考号, which
    // every answer is stored under.
    frmExamLog(const QString& paper, const QString& examNumber, QWidget* parent = nullptr);
    ~frmExamLog() override;

    void LoadMYExamCategory(const QString& paper, const QString& kind, const QString& entry,
                            QPlainTextEdit* box) override;

private:
    void buildControls();
    // Shows the seconds left by the clock; once they are gone, stops the
    // countdown, disables 提交 and says so. False when the time is up.
    bool updateCountdown();
    void submit() override;
    void finish() override;

    qint16 m_secondsLeft = ExamSeconds;
    const QString m_examNumber;
    QDateTime m_openedAt;
    std::unique_ptr<RepeatingTimer> m_countdownTimer;
    QLabel* m_secondsShown;
};
