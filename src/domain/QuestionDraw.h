#pragma once

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <random>
#include <vector>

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

    // What a draw needs to know of the kind's table.
    struct Table
    {
        QString kind;
        // The rows, counted no further than the questions asked: exact when
        // the table holds fewer (a large table is never counted whole).
        qint64 rowsCounted = 0;
        qint64 smallestId = 0;
        qint64 largestId = 0;
    };

    explicit QuestionDraw(quint64 seed);

    // The cheaper method for count questions of a table of rowCount rows
    // whose IDs span idSpan numbers (largest - smallest + 1).
    static Method MethodFor(qint64 rowCount, qint64 idSpan, qint64 count);

    // Looks at the kind's table for a draw of count questions.
    static Table Examine(QSqlDatabase database, const QString& kind, qint64 count);

    // count different question IDs of the examined table, in the order
    // drawn. Unless a method is given, it looks up while that is cheaper for
    // a table whose every ID exists, and changes to the shuffle for the
    // questions still to draw once the share of IDs found shows the table
    // sparser than that. At each draw every question not yet drawn has the
    // same chance, by either method, so the change keeps the distribution.
    // The table must hold at least count rows (std::invalid_argument otherwise).
    QList<qint64> Draw(QSqlDatabase database, const Table& table, qint64 count,
                       std::optional<Method> method = std::nullopt);

    // count different IDs of ids (a pool of questions, such as those of one
    // difficulty), in the order drawn: every set of the asked size is equally
    // likely. The pool must hold at least count IDs (std::invalid_argument
    // otherwise).
    QList<qint64> DrawFrom(const QList<qint64>& ids, qint64 count);

private:
    struct Drawing
    {
        QList<qint64> ids;
        QSet<qint64> taken;
    };
    // Draws until count are drawn or, when mayChange, the shuffle would be cheaper.
    void drawByLookup(QSqlDatabase database, const Table& table, qint64 count, bool mayChange, Drawing& drawing);
    void drawByShuffle(QSqlDatabase database, const Table& table, qint64 count, Drawing& drawing);
    // Places the next places IDs of ids into drawing by a partial Fisher-Yates shuffle.
    void shuffleInto(std::vector<qint64>& ids, qint64 places, Drawing& drawing);

    std::mt19937_64 m_generator;
};
