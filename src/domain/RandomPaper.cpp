#include "RandomPaper.h"

#include "PaperRowWriter.h"
#include "PaperStore.h"
#include "QuestionDraw.h"
#include "QuestionKind.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"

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
        return {Outcome::NameExists, {}, 0};
    const Result bank = CheckBankCounts(settings);
    if (bank.outcome != Outcome::Written)
        return bank;
    GenerateAllKinds(name, category, settings);
    transaction.commit();
    return {};
}

RandomPaper::Result RandomPaper::CheckBankCounts(const QHash<QString, KindSetting>& settings)
{
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperWindow)) {
        const qint16 count = settings.value(kind).count;
        const QuestionDraw::Table table = QuestionDraw::Examine(m_database, kind, count);
        if (table.rowsCounted < count)
            return {Outcome::TooFewQuestions, kind, table.rowsCounted};
        m_tables.insert(kind, table);
    }
    return {};
}

void RandomPaper::GenerateAllKinds(const QString& name, const QString& category,
                                   const QHash<QString, KindSetting>& settings)
{
    PaperRowWriter writer(m_database);
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::RandomPaperRows)) {
        const KindSetting setting = settings.value(kind);
        const QList<qint64> ids = m_draw.Draw(m_database, m_tables.value(kind), setting.count);
        for (const qint64 id : ids)
            writer.write({name, kind, id, setting.mark, category});
    }
}
