#pragma once

// Small helpers of the paper window tests: a question bank with chosen IDs,
// the rows of a paper as the database holds them.

#include "core/clsCurrentDb.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace PaperTest {

// One 试卷 row.
struct PaperRow
{
    QString kind;
    qint64 id;
    int mark;
    QString category;
    bool operator==(const PaperRow&) const = default;
};

// How a row reads in a failed comparison.
inline char* toString(const PaperRow& row)
{
    return qstrdup(
        qPrintable(QStringLiteral("%1 %2, %3 marks, %4").arg(row.kind).arg(row.id).arg(row.mark).arg(row.category)));
}

// A question of kind with the given ID, text, difficulty and category.
inline void addQuestion(const QString& kind, qint64 id, const QString& text = QStringLiteral("题"),
                        const QString& difficulty = QStringLiteral("一般"),
                        const QString& category = QStringLiteral("数学"))
{
    CurrentDb().ExeSql(QStringLiteral("INSERT INTO ") + kind
                           + QStringLiteral(" (ID, 题目, 难易度, 类型) VALUES (?, ?, ?, ?)"),
                       {id, text, difficulty, category});
}

// Questions with IDs 1..count of kind.
inline void addQuestions(const QString& kind, int count)
{
    for (int id = 1; id <= count; ++id)
        addQuestion(kind, id, kind + QString::number(id));
}

// The paper's rows in the order they were written.
inline QList<PaperRow> paperRows(const QString& paper)
{
    QList<PaperRow> rows;
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 题目类型, 题目编号, 题目分值, 类型 FROM 试卷 WHERE 试卷名称=? ORDER BY rowid"), {paper});
    while (!rs->IsEOF()) {
        rows.append(
            {rs->Value(0).toString(), rs->Value(1).toLongLong(), rs->Value(2).toInt(), rs->Value(3).toString()});
        rs->MoveNext();
    }
    return rows;
}

inline int rowCount(const QString& table, const QString& paper)
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE 试卷名称=?"), {paper});
    return rs->Value(0).toInt();
}

inline void addPaperRow(const QString& paper, const QString& kind, qint64 id, int mark, const QString& category)
{
    CurrentDb().ExeSql(
        QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, ?)"),
        {paper, kind, id, mark, category});
}

}
