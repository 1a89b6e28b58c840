#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <random>

// Draws questions of one kind at random for a paper, from one generator
// seeded once. Each draw takes every question of the kind not yet drawn with
// the same chance, so every set of questions of the asked size is equally
// likely; gaps in the ID sequence are never drawn.
class QuestionDraw final
{
public:
    // Lookup draws IDs between the table's smallest and largest ID and keeps
    // those that exist and are new, one indexed look-up per attempt: cheap
    // while few questions are asked of a large table. Shuffle reads the
    // kind's IDs once and takes the questions by a partial Fisher-Yates
    // shuffle: cheap when many are asked or the IDs are sparse.
    enum class Method { Lookup, Shuffle };

    explicit QuestionDraw(quint64 seed);

    // The cheaper method for count questions of a table of rowCount rows
    // whose IDs span idSpan numbers (largest - smallest + 1).
    static Method MethodFor(qint64 rowCount, qint64 idSpan, qint64 count);

    // count different question IDs of the kind's table, in the order drawn,
    // by the given method or else the cheaper one. The table must hold at
    // least count rows (std::invalid_argument otherwise).
    QList<qint64> Draw(QSqlDatabase database, const QString& kind, qint64 count,
                       std::optional<Method> method = std::nullopt);

private:
    struct TableSpan
    {
        qint64 rowCount = 0;
        qint64 smallest = 0;
        qint64 largest = 0;
    };
    static TableSpan spanOf(QSqlDatabase database, const QString& kind);
    QList<qint64> drawByLookup(QSqlDatabase database, const QString& kind, qint64 count, const TableSpan& span);
    QList<qint64> drawByShuffle(QSqlDatabase database, const QString& kind, qint64 count);

    std::mt19937_64 m_generator;
};
