#pragma once

#include "AnswerLog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class clsCurrentDb;

// Marking the answers a program can judge: a choice question by its answer
// letter, a fill-in question blank by blank against its standard blanks.
// Short answer, design and calculation questions stay for the teacher. A
// mark that is stored already is never replaced here, except by a regrade of
// marks that were themselves given automatically.
namespace AutoMarking {

// The text as it is compared: full-width letters, digits, signs and spaces
// as their half-width forms, surrounding spaces and trailing punctuation
// (。.,;!? and the like) removed, letters in one case.
QString NormalisedAnswer(const QString& text);

// The blanks of a fill-in answer. A student writes one blank a line, or
// separates them with ";" or "；" on one line; a plain text is one blank.
QStringList AnswerBlanks(const QString& answer);

// Whether the student's blank matches the standard blank, which may list
// accepted variants separated by "|" ("北京|北京市").
bool BlankIsRight(const QString& studentBlank, const QString& standardBlank);

// A mark as stored: a number with at most two decimals, without trailing zeros.
QString MarkText(double mark);

// What a question's answers are judged against, normalised once for all of them.
struct StandardAnswer
{
    // A choice question's answer letter as stored.
    static StandardAnswer Choice(const QString& letter);
    // A fill-in question's standard blanks as stored, each with its variants.
    static StandardAnswer FillIn(const QStringList& blanks);

    // The normalised answer letter (choice questions).
    QString choice;
    // Per blank its normalised accepted variants (fill-in questions).
    QList<QStringList> blanks;
};

// The standard answer of the question, nullopt when the kind is not judged
// automatically, the bank no longer holds the question, or its standard
// answer (or one of its blanks) is empty.
std::optional<StandardAnswer> StandardAnswerOf(clsCurrentDb& db, const QString& kind, const QString& questionId);

// The mark the answer earns out of marks: all of them for the right choice,
// for a fill-in question the share of the right blanks.
QString MarkFor(const QString& kind, const StandardAnswer& standard, const QString& answer, double marks);

// The answer as the grading window shows it: a fill-in answer of several
// blanks as one line per blank ("空1为:…"), any other as stored.
QString ReadableAnswer(const QString& kind, const QString& answer);

// Marks the unmarked choice and fill-in answers of the paper, of one student
// or (student empty) of all, in one transaction, each recorded as given
// automatically by person. Returns how many answers were marked.
int MarkPaper(clsCurrentDb& db, const QString& paper, const QString& student, const QString& person);

// An automatic mark that judging against the question's standard answer now
// would change.
struct RegradeChange
{
    AnswerKey key;
    QString oldMark;
    QString newMark;
};

// The answers to the question, on every paper, whose mark was last given
// automatically and would change with the standard answer the bank holds
// now; changes nothing. In stored order of the answers.
QList<RegradeChange> RegradePreview(clsCurrentDb& db, const QString& kind, const QString& questionId);

// Stores the new marks of the changes, each recorded as a regrade by person,
// in one transaction. An answer whose mark has changed since the preview is
// left as it is. Returns how many marks were changed.
int ApplyRegrade(clsCurrentDb& db, const QList<RegradeChange>& changes, const QString& person);

}
