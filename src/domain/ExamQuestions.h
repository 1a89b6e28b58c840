#pragma once

#include "PaperVariant.h"

#include <QList>
#include <QString>
#include <QStringList>

class clsCurrentDb;

// What the examination and the grading window read of a paper: its kinds,
// its questions, the students who answered it, and the texts of one
// question. Everything here only reads the database.

// The texts the windows show for one question.
struct QuestionView
{
    // The question with its label (and a choice question's four options,
    // in the order of the variant).
    QString questionText;
    // The standard answer; the grading window shows it. A choice question's
    // letter is the one its option is shown under.
    QString standardAnswer;
    // A choice question's options as shown: the stored place of the option
    // shown under A, under B, ... (PaperVariant::optionOrder); empty for the
    // other kinds.
    QList<int> optionOrder;
    // The question document of a design question, empty when there is none.
    QString attachmentName;
    // The number of blanks of a fill-in question: its 实际应填空数, else up to
    // the last of K1 to K5 filled (never read in the exam room, which cannot
    // read the standard blanks); 0 for the other kinds.
    int blankCount = 0;
};

// One question of a paper as the question list shows it: its id (题目编号) and its text, empty when the
// question bank no longer holds it.
struct ListedQuestion
{
    QString id;
    QString text;
};

// The question kinds of the paper, each once, in the order of the paper's
// first row of each kind (the order the file's qryExam gives them in).
QStringList PaperKinds(clsCurrentDb& db, const QString& paper);
// The students who answered the paper (their 学生ID), from qryStudentExamLog.
QStringList PaperStudents(clsCurrentDb& db, const QString& paper);
// The questions of the paper's rows of the kind, in stored order.
QList<ListedQuestion> ListedQuestions(clsCurrentDb& db, const QString& paper, const QString& kind);

// The texts of the paper's question of the kind with the id, as the variant
// shows it; all empty when the paper holds no row of the kind or the kind
// names no question table.
QuestionView ComposeQuestion(clsCurrentDb& db, const QString& paper, const QString& kind, const QString& questionId,
                             const PaperVariant& variant = PaperVariant());
