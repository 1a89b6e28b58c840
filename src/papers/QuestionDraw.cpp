#include "QuestionDraw.h"

#include "core/DbError.h"
#include "core/Schema.h"
#include "core/SqlExec.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>
#include <vector>

namespace {

// A look-up by ID costs about as much as reading this many rows of the
// table's IDs (measured with bench_draw).
constexpr double LookupCostInRows = 6.0;

// The kind is put into the statement text: only the five table names may be.
const QString& checkedKind(const QString& kind)
{
    if (!Schema::QuestionKinds().contains(kind))
        throw std::invalid_argument("not a question kind");
    return kind;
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

QuestionDraw::TableSpan QuestionDraw::spanOf(QSqlDatabase database, const QString& kind)
{
    QSqlQuery query(database);
    ExecuteQuery(query, QStringLiteral("SELECT count(*), min(ID), max(ID) FROM ") + checkedKind(kind));
    query.next();
    return {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong()};
}

QList<qint64> QuestionDraw::Draw(QSqlDatabase database, const QString& kind, qint64 count, std::optional<Method> method)
{
    if (count <= 0)
        return {};
    const TableSpan span = spanOf(database, kind);
    if (span.rowCount < count)
        throw std::invalid_argument("more questions asked than the table holds");
    if (!method)
        method = MethodFor(span.rowCount, span.largest - span.smallest + 1, count);
    if (*method == Method::Lookup)
        return drawByLookup(database, kind, count, span);
    return drawByShuffle(database, kind, count);
}

QList<qint64> QuestionDraw::drawByLookup(QSqlDatabase database, const QString& kind, qint64 count,
                                         const TableSpan& span)
{
    QSqlQuery exists(database);
    if (!exists.prepare(QStringLiteral("SELECT 1 FROM ") + checkedKind(kind) + QStringLiteral(" WHERE ID=?")))
        throw DbError::fromSql(exists.lastError());
    std::uniform_int_distribution<qint64> ids(span.smallest, span.largest);
    QSet<qint64> taken;
    QList<qint64> drawn;
    drawn.reserve(count);
    while (drawn.size() < count) {
        const qint64 id = ids(m_generator);
        if (taken.contains(id))
            continue;
        exists.addBindValue(id);
        if (!exists.exec())
            throw DbError::fromSql(exists.lastError());
        const bool found = exists.next();
        exists.finish();
        if (!found)
            continue;
        taken.insert(id);
        drawn.append(id);
    }
    return drawn;
}

QList<qint64> QuestionDraw::drawByShuffle(QSqlDatabase database, const QString& kind, qint64 count)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteQuery(query, QStringLiteral("SELECT ID FROM ") + checkedKind(kind));
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    // The first count places of a partial Fisher-Yates shuffle: place i takes
    // one of the IDs not yet placed, each with the same chance.
    QList<qint64> drawn;
    drawn.reserve(count);
    const qint64 total = qint64(ids.size());
    for (qint64 place = 0; place < count; ++place) {
        std::uniform_int_distribution<qint64> pick(place, total - 1);
        std::swap(ids[size_t(place)], ids[size_t(pick(m_generator))]);
        drawn.append(ids[size_t(place)]);
    }
    return drawn;
}
