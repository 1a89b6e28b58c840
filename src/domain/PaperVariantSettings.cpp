/*
 * Reads and stores a paper's variant count and seed, and turns a student or a variant letter into
 * the PaperVariant to show. What VariantsOf reads and what SetVariants returns both pass through
 * variantsFrom, so a stored row has one meaning for either. VariantForStudent and VariantOfLetter
 * both start from VariantsOf and hence order questions by the same seed.
 */
#include "PaperVariantSettings.h"

#include "core/AppError.h"
#include "core/AppServices.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlQuery>

namespace {

// The seeds are stored as signed 64-bit numbers, which both engines keep;
// a drawn seed keeps to the non-negative half so that it reads the same
// wherever it is shown.
constexpr quint64 SeedMask = 0x7FFFFFFFFFFFFFFFULL;

PaperVariantSettings::Variants variantsFrom(const QVariant& count, const QVariant& seed)
{
    // Any of these gives the default of one variant with seed 0, even when the row still holds a
    // seed.
    if (count.isNull() || seed.isNull() || count.toInt() < 2)
        return {};
    // A stored count above the limit is cut down, so 30 is read as 26.
    return {std::min(count.toInt(), PaperVariant::MostVariants), quint64(seed.toLongLong())};
}

}

namespace PaperVariantSettings {

Variants VariantsOf(clsCurrentDb& db, const QString& paper)
{
    QSqlQuery query(db.database());
    if (SqlDialect::of(db.database()).isExamRoom())
        ExecuteStatement(query, QStringLiteral("SELECT variant_count, seed FROM examsys.paper_variants(?)"), {paper});
    else
        ExecuteStatement(query, QStringLiteral("SELECT 变体数, 变体种子 FROM 试卷设置 WHERE 试卷名称=?"), {paper});
    if (!query.next())
        return {};
    return variantsFrom(query.value(0), query.value(1));
}

Variants SetVariants(clsCurrentDb& db, const QString& paper, int count, std::optional<quint64> seed)
{
    if (count < 1 || count > PaperVariant::MostVariants)
        throw AppError(QStringLiteral("变体数须是1到%1之间的整数。").arg(PaperVariant::MostVariants));
    // The check for the paper, the reading of its old seed and the write belong together; both
    // refusals throw before anything is written.
    DbTransaction transaction(db.database());
    if (ExecuteStatement(db.database(), QStringLiteral("SELECT count(*) FROM 试卷 WHERE 试卷名称=?"), {paper}).toInt()
        == 0)
        throw AppError(QStringLiteral("没有名为“%1”的试卷。").arg(paper));
    // Read even when count is 1, so that taking the variants away keeps the seed: going from 3 to
    // 1 and later back to 3 brings back the same orders.
    QVariant storedSeed =
        ExecuteStatement(db.database(), QStringLiteral("SELECT 变体种子 FROM 试卷设置 WHERE 试卷名称=?"), {paper});
    // A given seed loses its top bit here, so 0x8000000000000005 is stored as 5; the returned seed
    // is the one that counts.
    if (seed)
        storedSeed = qint64(*seed & SeedMask);
    else if (storedSeed.isNull() && count > 1)
        storedSeed = qint64(AppServices::instance().randomSeed() & SeedMask);
    // On conflict only these two columns are set, which leaves the rest of an existing row alone.
    // A paper set to 1 that never had a seed stores a typed NULL.
    db.ExeSql(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 变体数, 变体种子) VALUES (?, ?, ?)"
                             " ON CONFLICT (试卷名称) DO UPDATE SET 变体数 = excluded.变体数,"
                             " 变体种子 = excluded.变体种子"),
              {paper, count, storedSeed.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : storedSeed});
    transaction.commit();
    return variantsFrom(count, storedSeed);
}

PaperVariant VariantForStudent(clsCurrentDb& db, const QString& paper, const QString& examNumber)
{
    const Variants variants = VariantsOf(db, paper);
    return {variants.seed, PaperVariant::IndexFor(examNumber, variants.seed, variants.count)};
}

PaperVariant VariantOfLetter(clsCurrentDb& db, const QString& paper, const QString& letter)
{
    const Variants variants = VariantsOf(db, paper);
    const int index = PaperVariant::IndexOfLetter(letter);
    // The index counts from 0: with 3 variants A to C pass and D is refused, and a paper without
    // variants still has its A.
    if (index < 0 || index >= variants.count)
        throw AppError(QStringLiteral("试卷“%1”没有%2卷。").arg(paper, letter));
    return {variants.seed, index};
}

}
