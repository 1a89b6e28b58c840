#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QtGlobal>

// Writes rows of 试卷, one row per question of a paper: the one statement
// every composer of papers (the random draw, the hand-made paper, the
// demonstration school) writes them with. The statement is prepared once
// and run for each row; the caller holds the transaction.
class PaperRowWriter final
{
public:
    struct Row
    {
        QString paper;
        QString kind;
        qint64 questionId = 0;
        int mark = 0;
        QString category;
    };

    explicit PaperRowWriter(QSqlDatabase database);

    // A failure is a DbError.
    void write(const Row& row);

private:
    QSqlQuery m_insert;
};
