#pragma once

#include "QuestionDraw.h"

#include <QHash>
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
    // What the paper takes of one kind: how many questions, and the mark of each.
    struct KindSetting
    {
        qint16 count = 0;
        qint16 mark = 0;
    };

    enum class Outcome { Written, NameExists, TooFewQuestions };
    struct Result
    {
        Outcome outcome = Outcome::Written;
        // With TooFewQuestions: the first kind whose table is too small, and its row count.
        QString kind;
        qint64 rowCount = 0;
    };

    RandomPaper(QSqlDatabase database, QuestionDraw& draw);

    // Writes paper name for category (every row carries it) with the
    // settings of the five kinds; a kind without a setting takes none.
    Result Generate(const QString& name, const QString& category, const QHash<QString, KindSetting>& settings);

private:
    // The first kind whose table holds fewer rows than asked; what the
    // check learns of each table is kept for the draw.
    Result CheckBankCounts(const QHash<QString, KindSetting>& settings);
    void GenerateAllKinds(const QString& name, const QString& category, const QHash<QString, KindSetting>& settings);

    QSqlDatabase m_database;
    QuestionDraw& m_draw;
    QHash<QString, QuestionDraw::Table> m_tables;
};
