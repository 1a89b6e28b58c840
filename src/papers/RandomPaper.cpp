/*
 * Writes a randomly drawn paper into the table 试卷, one row per question, within one transaction.
 * Generate looks for the name first, then checks the bank, and draws and inserts only when both
 * pass; a refusal comes back as a Result before anything is inserted. CheckBankCounts leaves the
 * examined tables in m_tables for GenerateAllKinds, so it has to run first.
 */
#include "RandomPaper.h"

#include "QuestionDraw.h"
#include "core/DbError.h"
#include "core/DbTransaction.h"
#include "core/SqlExec.h"

#include <QSqlError>
#include <QSqlQuery>

// When several kinds are short of questions, this order decides which one is reported, because the
// check stops at the first.
const QStringList& RandomPaper::BankCheckOrder()
{
    static const QStringList kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("设计题"),
                                   QStringLiteral("简答题"), QStringLiteral("计算题")};
    return kinds;
}

// The kinds take numbers from the one generator in this order and their rows are inserted in it,
// so reordering changes the paper a seed gives.
const QStringList& RandomPaper::DrawOrder()
{
    static const QStringList kinds{QStringLiteral("选择题"), QStringLiteral("计算题"), QStringLiteral("简答题"),
                                   QStringLiteral("设计题"), QStringLiteral("填空题")};
    return kinds;
}

RandomPaper::RandomPaper(QSqlDatabase database, QuestionDraw& draw) : m_database(database), m_draw(draw)
{
}

RandomPaper::Result RandomPaper::Generate(const QString& name, const QString& category,
                                          const QHash<QString, KindSetting>& settings)
{
    // BEGIN IMMEDIATE: a second copy checking the same name waits here until
    // this paper is written, and then finds the name taken.
    DbTransaction transaction(m_database);
    if (nameExists(name))
        return {Outcome::NameExists, {}, 0};
    const Result bank = CheckBankCounts(settings);
    if (bank.outcome != Outcome::Written)
        return bank;
    GenerateAllKinds(name, category, settings);
    // Reached only when every insert succeeded; an exception from the draw or an insert skips the
    // commit.
    transaction.commit();
    return {};
}

bool RandomPaper::nameExists(const QString& name)
{
    // The query selects the constant 1, so a null value can only mean that no row has this name.
    return !ExecuteStatement(m_database, QStringLiteral("SELECT 1 FROM 试卷 WHERE 试卷名称=? LIMIT 1"), {name})
                .isNull();
}

RandomPaper::Result RandomPaper::CheckBankCounts(const QHash<QString, KindSetting>& settings)
{
    for (const QString& kind : BankCheckOrder()) {
        const qint16 count = settings.value(kind).count;
        const QuestionDraw::Table table = QuestionDraw::Examine(m_database, kind, count);
        // Asking for exactly what was counted passes: 5 of 5 goes on, 5 of 4 is refused and
        // reports 4.
        if (table.rowsCounted < count)
            return {Outcome::TooFewQuestions, kind, table.rowsCounted};
        m_tables.insert(kind, table);
    }
    return {};
}

void RandomPaper::GenerateAllKinds(const QString& name, const QString& category,
                                   const QHash<QString, KindSetting>& settings)
{
    // Prepared once and executed per question; the values are bound by position, so the
    // addBindValue calls must follow the column list.
    QSqlQuery insert(m_database);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, ?)")))
        throw DbError::fromSql(insert.lastError());
    for (const QString& kind : DrawOrder()) {
        const KindSetting setting = settings.value(kind);
        const QList<qint64> ids = m_draw.Draw(m_database, m_tables.value(kind), setting.count);
        for (const qint64 id : ids) {
            insert.addBindValue(name);
            insert.addBindValue(kind);
            insert.addBindValue(id);
            insert.addBindValue(setting.mark);
            insert.addBindValue(category);
            if (!insert.exec())
                throw DbError::fromSql(insert.lastError());
        }
    }
}
