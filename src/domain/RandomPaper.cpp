/*
 * Checks that the bank can fill a random paper, then draws its questions and writes them row by
 * row. Generate runs the steps in one transaction: lock the name, check it is free, check the
 * counts, write, commit. CheckBankCounts leaves what it learned of each table in m_tables, where
 * GenerateAllKinds picks it up, so the check has to come first. The drawing itself is left to the
 * QuestionDraw passed in, whose generator moves on with each paper.
 */
#include "RandomPaper.h"

#include "PaperBlueprint.h"
#include "PaperRowWriter.h"
#include "PaperStore.h"
#include "QuestionDraw.h"
#include "QuestionKind.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"

#include <optional>

RandomPaper::RandomPaper(QSqlDatabase database, QuestionDraw& draw) : m_database(database), m_draw(draw)
{
}

RandomPaper::Result RandomPaper::Generate(const QString& name, const QString& category,
                                          const QHash<QString, KindSetting>& settings)
{
    // A second copy checking the same name waits here (the file's write
    // lock, the server's lock on the name) until this paper is written, and
    // then finds the name taken.
    DbTransaction transaction(m_database);
    SqlDialect::LockForTransaction(m_database, QStringLiteral("试卷\n") + name);
    if (PaperNameInUse(m_database, name))
        return {Outcome::NameExists, {}, 0, {}, 0};
    // Every kind is checked before the first row is written, so a bank that is too small ends here
    // with nothing to undo.
    const Result bank = CheckBankCounts(category, settings);
    if (bank.outcome != Outcome::Written)
        return bank;
    GenerateAllKinds(name, category, settings);
    transaction.commit();
    return {};
}

RandomPaper::Result RandomPaper::CheckBankCounts(const QString& category, const QHash<QString, KindSetting>& settings)
{
    // Read at most once, and only when some kind asks by difficulty.
    std::optional<PaperBlueprint> bank;
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperWindow)) {
        const KindSetting setting = settings.value(kind);
        if (!setting.byDifficulty.isEmpty()) {
            if (!bank)
                bank = PaperBlueprint::OfBank(m_database, category);
            for (const DifficultyCount& wanted : setting.byDifficulty) {
                const qint64 available = bank->sum(kind, wanted.difficulty).questions;
                // With 5 wanted and 3 in the bank, the result carries 3 as rowCount and 5 as
                // asked.
                if (available < wanted.count)
                    return {Outcome::TooFewOfDifficulty, kind, available, wanted.difficulty, wanted.count};
            }
            // No table is kept for this kind; GenerateAllKinds draws it from lists of IDs instead.
            continue;
        }
        // Counting stops at the number asked, so the count is exact just when it falls short: 10
        // asked of 7 rows gives 7. A kind without a setting asks for 0 and passes.
        const QuestionDraw::Table table = QuestionDraw::Examine(m_database, kind, setting.count);
        if (table.rowsCounted < setting.count)
            return {Outcome::TooFewQuestions, kind, table.rowsCounted, {}, setting.count};
        m_tables.insert(kind, table);
    }
    return {};
}

void RandomPaper::GenerateAllKinds(const QString& name, const QString& category,
                                   const QHash<QString, KindSetting>& settings)
{
    PaperRowWriter writer(m_database);
    // This order decides both the order of the rows and the order in which the kinds use the
    // generator, so changing it changes what a given seed draws.
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperRows)) {
        const KindSetting setting = settings.value(kind);
        QList<qint64> ids;
        if (setting.byDifficulty.isEmpty())
            ids = m_draw.Draw(m_database, m_tables.value(kind), setting.count);
        // Runs only for a kind with counts by difficulty, since the list is empty otherwise; each
        // difficulty is drawn from its own pool.
        for (const DifficultyCount& wanted : setting.byDifficulty)
            ids += m_draw.DrawFrom(PaperBlueprint::QuestionIds(m_database, kind, wanted.difficulty, category),
                                   wanted.count);
        for (const qint64 id : ids)
            writer.write({name, kind, id, setting.mark, category});
    }
}
