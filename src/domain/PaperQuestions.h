#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

// The questions a paper holds, as the document writer reads them, and the
// questions of the bank a hand-made paper can take. A kind is one of the five
// question tables (std::invalid_argument otherwise); failures are DbError.

// One row of a paper: its kind and its mark as stored.
struct PaperKindMark
{
    QString kind;
    QVariant mark;
};
// The paper's rows in the order they were written.
QList<PaperKindMark> PaperKindMarks(QSqlDatabase database, const QString& paper);

// The most blanks a fill-in question has: its columns K1 to K5.
constexpr int MostFillInBlanks = 5;

// The standard blanks of a fill-in question as its paper counts them: the
// first 实际应填空数 of K1 to K5 when that is a number from 1 to 5, else
// those up to the last one filled. standardBlanks holds K1 to K5.
QStringList FillInStandardBlanks(const QString& declaredCount, const QStringList& standardBlanks);

// A question of a paper as printed: its text, the four options of a choice
// question, the document a design or calculation question names; and for
// the answer key its mark on the paper and its standard answer.
struct PaperQuestion
{
    // The question's id (题目编号 of the paper's row).
    QString id;
    QString text;
    QStringList options;
    QString documentName;
    // 题目分值 of the paper's row, as stored.
    QVariant mark;
    // 答案: the letter of a choice question, the text of the other kinds
    // (none for a fill-in question).
    QString answer;
    // A fill-in question's standard blanks as the paper counts them
    // (FillInStandardBlanks).
    QStringList blanks;
    // The answer document a design question names (答案文档名).
    QString answerDocumentName;
};
// The paper's questions of kind in the order written; a row whose question
// is gone reads as empty texts.
QList<PaperQuestion> PaperQuestionsOfKind(QSqlDatabase database, const QString& paper, const QString& kind);

// A question of the bank that a hand-made paper can take.
struct CandidateQuestion
{
    qint64 id = 0;
    QString text;
};
// The questions of kind of the difficulty and category (全部: of every
// category) in the table's order; a question without text is left out, as
// it cannot be listed.
QList<CandidateQuestion> CandidateQuestions(QSqlDatabase database, const QString& kind, const QString& category,
                                            const QString& difficulty);
