#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <optional>

// The papers of 试卷, each a name over one row per question: the name check,
// a paper's settings, the hand-made paper's rows, deleting. Failures are
// DbError.

// Whether any row of 试卷 carries the paper name: the check of both windows
// that compose papers before a name is taken.
bool PaperNameInUse(QSqlDatabase database, const QString& name);

// What the random paper window shows of a stored paper, from its rows in
// the order they were written: per kind the number of rows and the mark of
// the last row as stored; the category of the last row of all.
struct PaperSettings
{
    QHash<QString, int> counts;
    QHash<QString, QString> marks;
    // Empty when the paper has no row.
    std::optional<QString> category;
};
PaperSettings LoadPaperSettings(QSqlDatabase database, const QString& name);

// Adds the hand-picked questions of one kind to the paper, each worth mark,
// in one transaction; a question the paper already holds gets no second row.
void SaveChosenQuestions(QSqlDatabase database, const QString& name, const QString& kind,
                         const QList<qint64>& questionIds, int mark, const QString& category);

// Removes the paper's rows and leaves its answers: for a paper being made
// again from the start.
void DeletePaperQuestions(QSqlDatabase database, const QString& name);

// Removes the paper with its answers, its length, its students' starts and
// extra minutes, their drafts and the record of their marks, in one
// transaction: anything left behind would attach itself to a later paper of
// the same name.
void DeletePaperWithAnswers(QSqlDatabase database, const QString& name);
