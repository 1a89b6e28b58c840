#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class clsCurrentDb;

// The answer rows of table 试卷Log: what a student submits and the mark a
// teacher gives it. Nothing here shows a window, so that programs without
// windows store answers exactly as the examination window does. Each write
// is a transaction of its own, taken with the write lock at its start.

// One answer row: a student's answer to one question of a paper. A database
// of the old program may hold more rows for one question: the first of them
// (in stored order) is the answer row, and the others count nowhere.
struct AnswerKey
{
    QString paper;
    QString student;
    QString kind;
    // The question's id (题目编号), as the question entry gives it.
    QString questionId;
};

// Stores the student's answer: the answer row of the key is updated when it
// exists and added otherwise, so a question never gets a second row. An
// answer that differs from the stored one clears the stored mark, which was
// given to the old answer. The row carries the marks and the category of the
// paper's first row of the kind.
void SubmitAnswer(clsCurrentDb& db, const AnswerKey& key, const QString& answer);

// The answer of the key's answer row; empty when there is none.
QString StoredAnswer(clsCurrentDb& db, const AnswerKey& key);

// The sum of the marks of the student's answer rows of the kind, null when
// none of them is marked. A question that an older database holds two rows
// for counts once, with the row that is shown and marked (the first).
QVariant MarkSum(clsCurrentDb& db, const QString& paper, const QString& student, const QString& kind);

// Writes the mark a person gave by hand into the answer row of the key and
// records it (MarkAudit); false, writing nothing, when there is no such row.
bool StoreMark(clsCurrentDb& db, const AnswerKey& key, const QString& mark, const QString& person);

// The marks the paper gives the question (题目分值 of its paper row), or
// nullopt when the paper no longer holds the question.
std::optional<double> QuestionMarks(clsCurrentDb& db, const QString& paper, const QString& kind,
                                    const QString& questionId);

// Whether the text is a mark for a question of the given marks: a whole or
// decimal number written with digits and at most one point, from 0 to marks.
bool IsMarkWithin(const QString& text, double marks);
