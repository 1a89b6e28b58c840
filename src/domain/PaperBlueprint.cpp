/*
 * Counts questions, and on a paper their marks, by kind, category and difficulty. OfBank and
 * OfPaper run one grouped query per question table and append the rows to m_entries; the const
 * methods then work from those entries alone, without the database. QuestionIds goes back to the
 * bank for the ids behind one count, so its conditions have to stay the same as OfBank's.
 */
#include "PaperBlueprint.h"

#include "QuestionKind.h"
#include "core/SqlExec.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

const QStringList UsualDifficulties{QStringLiteral("容易"), QStringLiteral("一般"), QStringLiteral("困难")};

// The kind is put into the statement text: only the five table names may be.
const QString& checkedKind(const QString& kind)
{
    if (!QuestionKind::Find(kind))
        throw std::invalid_argument("not a question kind");
    return kind;
}

// The condition on a question's category after a WHERE clause, with its
// bound value: none for "全部".
struct CategoryCondition
{
    // Begins with AND, so it can only follow a condition already in the statement.
    QString text;
    QVariantList values;
};

CategoryCondition categoryCondition(const QString& category)
{
    if (category == PaperBlueprint::AllCategories())
        return {};
    return {QStringLiteral(" AND 类型 = ?"), {category}};
}

}

const QString& PaperBlueprint::AllCategories()
{
    static const QString all = QStringLiteral("全部");
    return all;
}

PaperBlueprint PaperBlueprint::OfBank(QSqlDatabase database, const QString& category)
{
    PaperBlueprint blueprint;
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::Bank)) {
        const CategoryCondition condition = categoryCondition(category);
        QSqlQuery query(database);
        query.setForwardOnly(true);
        // WHERE 1 = 1 gives the optional AND something to follow. The coalesce puts NULL and empty
        // 难易度 into one group: three questions with NULL and two with '' come back as one row
        // counting 5.
        ExecuteStatement(query,
                         QStringLiteral("SELECT coalesce(难易度, ''), count(*) FROM ") + checkedKind(kind)
                             + QStringLiteral(" WHERE 1 = 1") + condition.text
                             + QStringLiteral(" GROUP BY coalesce(难易度, '') ORDER BY 1"),
                         condition.values);
        while (query.next())
            blueprint.m_entries.append({kind, category, query.value(0).toString(), query.value(1).toLongLong(), 0});
    }
    return blueprint;
}

PaperBlueprint PaperBlueprint::OfPaper(QSqlDatabase database, const QString& paper)
{
    PaperBlueprint blueprint;
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::Bank)) {
        QSqlQuery query(database);
        query.setForwardOnly(true);
        // Question numbers are joined within one table, so 题目类型 has to name that same table;
        // otherwise a row of another kind would pick up whatever question has its number here. Two
        // rows of 2 and 3 marks in one category and difficulty give one entry of 2 questions and 5
        // marks.
        ExecuteStatement(query,
                         QStringLiteral("SELECT coalesce(q.类型, ''), coalesce(q.难易度, ''), count(*),"
                                        " coalesce(sum(p.题目分值), 0) FROM 试卷 AS p LEFT JOIN ")
                             + checkedKind(kind)
                             + QStringLiteral(" AS q ON q.ID = p.题目编号 WHERE p.试卷名称 = ? AND p.题目类型 = ?"
                                              " GROUP BY coalesce(q.类型, ''), coalesce(q.难易度, '') ORDER BY 1, 2"),
                         {paper, kind});
        while (query.next())
            blueprint.m_entries.append({kind, query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toLongLong(), query.value(3).toLongLong()});
    }
    return blueprint;
}

QList<qint64> PaperBlueprint::QuestionIds(QSqlDatabase database, const QString& kind, const QString& difficulty,
                                          const QString& category)
{
    const CategoryCondition condition = categoryCondition(category);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Values are bound in the order of the placeholders: the difficulty, then the category if
    // there is one.
    ExecuteStatement(query,
                     QStringLiteral("SELECT ID FROM ") + checkedKind(kind)
                         + QStringLiteral(" WHERE coalesce(难易度, '') = ?") + condition.text
                         + QStringLiteral(" ORDER BY ID"),
                     // A null text would be bound as NULL, which equals nothing.
                     QVariantList{difficulty.isNull() ? QStringLiteral("") : difficulty} + condition.values);
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

QString PaperBlueprint::DifficultyCaption(const QString& difficulty)
{
    return difficulty.isEmpty() ? QStringLiteral("未分难度") : difficulty;
}

QStringList PaperBlueprint::difficulties() const
{
    QStringList others;
    for (const Entry& entry : m_entries) {
        if (!UsualDifficulties.contains(entry.difficulty) && !others.contains(entry.difficulty))
            others.append(entry.difficulty);
    }
    // The empty difficulty sorts before other texts, so entries of 困难, 很难 and '' give 容易, 一般, 困难,
    // '', 很难.
    std::sort(others.begin(), others.end());
    return UsualDifficulties + others;
}

QStringList PaperBlueprint::categories(const QString& kind) const
{
    QStringList found;
    for (const Entry& entry : m_entries) {
        if (entry.kind == kind && !found.contains(entry.category))
            found.append(entry.category);
    }
    std::sort(found.begin(), found.end());
    return found;
}

PaperBlueprint::Sum PaperBlueprint::sum(const std::optional<QString>& kind, const std::optional<QString>& difficulty,
                                        const std::optional<QString>& category) const
{
    Sum total;
    for (const Entry& entry : m_entries) {
        // A part left as nullopt matches everything, while an empty string matches only the empty
        // text. 全部 is compared as plain text here, so it finds the entries of OfBank asked for 全部,
        // but is no wildcard over those of OfPaper.
        if ((kind && entry.kind != *kind) || (difficulty && entry.difficulty != *difficulty)
            || (category && entry.category != *category))
            continue;
        total.questions += entry.questions;
        total.marks += entry.marks;
    }
    return total;
}
