#include "QuestionDraw.h"

#include "QuestionKind.h"
#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A look-up by ID costs about as much as reading this many rows of the
// table's IDs (measured with bench_draw).
constexpr double LookupCostInRows = 20.0;
// The look-ups first review their share of hits after this many attempts,
// then after twice as many each time.
constexpr qint64 FirstReview = 64;

// The kind is put into the statement text: only the five table names may be.
const QString& checkedKind(const QString& kind)
{
    if (!QuestionKind::Find(kind))
        throw std::invalid_argument("not a question kind");
    return kind;
}

qint64 firstValue(QSqlDatabase database, const QString& statement, const QVariantList& values = {})
{
    return ExecuteCached(database, statement, values).toLongLong();
}

}

QuestionDraw::QuestionDraw(quint64 seed) : m_generator(seed)
{
}

QuestionDraw::Method QuestionDraw::MethodFor(qint64 rowCount, qint64 idSpan, qint64 count)
{
    if (count >= rowCount)
        return Method::Shuffle;
    // The i-th new question is found after idSpan / (rowCount - i) attempts
    // on average.
    double attempts = 0;
    for (qint64 drawn = 0; drawn < count; ++drawn)
        attempts += double(idSpan) / double(rowCount - drawn);
    return attempts * LookupCostInRows < double(rowCount) ? Method::Lookup : Method::Shuffle;
}

QuestionDraw::Table QuestionDraw::Examine(QSqlDatabase database, const QString& kind, qint64 count)
{
    Table table;
    table.kind = checkedKind(kind);
    if (count <= 0)
        return table;
    table.rowsCounted = firstValue(
        database, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + kind + QStringLiteral(" LIMIT ?) AS found"),
        {count});
    // Each alone: the engine finds a lone min(ID) or max(ID) in the table's
    // b-tree without reading its rows, but not the two together.
    table.smallestId = firstValue(database, QStringLiteral("SELECT min(ID) FROM ") + kind);
    table.largestId = firstValue(database, QStringLiteral("SELECT max(ID) FROM ") + kind);
    return table;
}

QList<qint64> QuestionDraw::Draw(QSqlDatabase database, const Table& table, qint64 count, std::optional<Method> method)
{
    if (count <= 0)
        return {};
    if (table.rowsCounted < count)
        throw std::invalid_argument("more questions asked than the table holds");
    const bool mayChange = !method;
    const qint64 span = table.largestId - table.smallestId + 1;
    Drawing drawing;
    if (method.value_or(MethodFor(span, span, count)) == Method::Lookup)
        drawByLookup(database, table, count, mayChange, drawing);
    if (drawing.ids.size() < count)
        drawByShuffle(database, table, count, drawing);
    return drawing.ids;
}

void QuestionDraw::drawByLookup(QSqlDatabase database, const Table& table, qint64 count, bool mayChange,
                                Drawing& drawing)
{
    CachedStatement exists(database,
                           QStringLiteral("SELECT 1 FROM ") + checkedKind(table.kind) + QStringLiteral(" WHERE ID=?"));
    std::uniform_int_distribution<qint64> ids(table.smallestId, table.largestId);
    const double span = double(table.largestId - table.smallestId + 1);
    // Attempts so far, and those that hit an existing question (drawn or not).
    qint64 attempts = 0;
    qint64 hits = 0;
    qint64 nextReview = FirstReview;
    while (drawing.ids.size() < count) {
        if (mayChange && attempts == nextReview) {
            nextReview *= 2;
            const qint64 rowsLeft = qint64(span * double(hits) / double(attempts)) - drawing.ids.size();
            if (MethodFor(rowsLeft, qint64(span), count - drawing.ids.size()) == Method::Shuffle)
                return;
        }
        ++attempts;
        const qint64 id = ids(m_generator);
        if (drawing.taken.contains(id)) {
            ++hits;
            continue;
        }
        QSqlQuery& rows = exists.run({id});
        const bool found = rows.next();
        rows.finish();
        if (!found)
            continue;
        ++hits;
        drawing.taken.insert(id);
        drawing.ids.append(id);
    }
}

void QuestionDraw::drawByShuffle(QSqlDatabase database, const Table& table, qint64 count, Drawing& drawing)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(query, QStringLiteral("SELECT ID FROM ") + checkedKind(table.kind));
    std::vector<qint64> ids;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (!drawing.taken.contains(id))
            ids.push_back(id);
    }
    shuffleInto(ids, count - drawing.ids.size(), drawing);
}

QList<qint64> QuestionDraw::DrawFrom(const QList<qint64>& ids, qint64 count)
{
    std::vector<qint64> pool(ids.begin(), ids.end());
    Drawing drawing;
    shuffleInto(pool, std::max<qint64>(count, 0), drawing);
    return drawing.ids;
}

void QuestionDraw::shuffleInto(std::vector<qint64>& ids, qint64 places, Drawing& drawing)
{
    // The next places of a partial Fisher-Yates shuffle: each takes one of
    // the IDs not yet placed, each with the same chance.
    const qint64 total = qint64(ids.size());
    if (total < places)
        throw std::invalid_argument("more questions asked than the table holds");
    for (qint64 place = 0; place < places; ++place) {
        std::uniform_int_distribution<qint64> pick(place, total - 1);
        std::swap(ids[size_t(place)], ids[size_t(pick(m_generator))]);
        drawing.taken.insert(ids[size_t(place)]);
        drawing.ids.append(ids[size_t(place)]);
    }
}
