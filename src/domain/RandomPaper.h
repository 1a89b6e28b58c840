#pragma once

#include "QuestionDraw.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// Writes a paper of randomly drawn questions into 试卷. The name check, the
// bank check and every row of the paper run in one transaction: a failure
// half-way leaves no row of the paper, and of two copies of the program
// writing the same name at the same moment one writes the paper and the
// other finds the name taken.
class RandomPaper final
{
public:
    // How many questions of one difficulty a kind takes.
    struct DifficultyCount
    {
        QString difficulty;
        qint16 count = 0;
    };

    // What the paper takes of one kind: how many questions, and the mark of
    // each. With counts by difficulty, the questions are drawn of each
    // difficulty, within the paper's category unless it is "全部", and count
    // is their sum; without them, of the whole kind.
    struct KindSetting
    {
        qint16 count = 0;
        qint16 mark = 0;
        QList<DifficultyCount> byDifficulty;
    };

    enum class Outcome { Written, NameExists, TooFewQuestions, TooFewOfDifficulty };
    struct Result
    {
        Outcome outcome = Outcome::Written;
        // With TooFewQuestions: the first kind whose table is too small, and
        // its row count; with TooFewOfDifficulty also the difficulty, its
        // questions (rowCount) and the count asked of it.
        QString kind;
        qint64 rowCount = 0;
        QString difficulty;
        qint64 asked = 0;
    };

    RandomPaper(QSqlDatabase database, QuestionDraw& draw);

    // Writes paper name for category (every row carries it) with the
    // settings of the five kinds; a kind without a setting takes none.
    Result Generate(const QString& name, const QString& category, const QHash<QString, KindSetting>& settings);

private:
    // The first kind whose table (or, with counts by difficulty, the first
    // difficulty whose questions in category) holds fewer rows than asked;
    // what the check learns of each table is kept for the draw.
    Result CheckBankCounts(const QString& category, const QHash<QString, KindSetting>& settings);
    void GenerateAllKinds(const QString& name, const QString& category, const QHash<QString, KindSetting>& settings);

    QSqlDatabase m_database;
    QuestionDraw& m_draw;
    QHash<QString, QuestionDraw::Table> m_tables;
};
