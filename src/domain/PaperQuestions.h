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

// A question of a paper as printed: its text, the four options of a choice
// question, the document a design or calculation question names.
struct PaperQuestion
{
    QString text;
    QStringList options;
    QString documentName;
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
