/*
 * Reads, extends and deletes the rows of 试卷 that share a paper name. The functions keep no state
 * between calls: each takes the connection and the name and runs its SQL at once. The two that run
 * several writes commit only after the last one, so an exception on the way skips the commit.
 */
#include "PaperStore.h"

#include "PaperRowWriter.h"
#include "core/DbTransaction.h"
#include "core/Recordset.h"
#include "core/SqlExec.h"

bool PaperNameInUse(QSqlDatabase database, const QString& name)
{
    // A matching row yields the constant 1, so a null result means that no row has the name.
    return !ExecuteStatement(database, QStringLiteral("SELECT 1 FROM 试卷 WHERE 试卷名称=? LIMIT 1"), {name}).isNull();
}

PaperSettings LoadPaperSettings(QSqlDatabase database, const QString& name)
{
    PaperSettings settings;
    Recordset rs(database, QStringLiteral("SELECT 题目类型, 题目分值, 类型 FROM 试卷 WHERE 试卷名称=? ORDER BY rowid"),
                 {name});
    while (!rs.IsEOF() && !rs.IsBOF()) {
        const QString kind = rs.Value(0).toString();
        // A kind met for the first time starts at 0. Three rows of one kind with marks 2, 2 and 5
        // end as count 3 and mark "5", since insert replaces the earlier value.
        ++settings.counts[kind];
        settings.marks.insert(kind, rs.Value(1).toString());
        settings.category = rs.Value(2).toString();
        rs.MoveNext();
    }
    rs.Close();
    return settings;
}

void SaveChosenQuestions(QSqlDatabase database, const QString& name, const QString& kind,
                         const QList<qint64>& questionIds, int mark, const QString& category)
{
    DbTransaction transaction(database);
    PaperRowWriter writer(database);
    for (const qint64 id : questionIds) {
        // Looked up anew for each id, so rows written earlier in this loop count too: ids 7, 9, 7
        // add two rows. A question already stored keeps its old mark and category.
        const bool stored = !ExecuteStatement(database,
                                              QStringLiteral("SELECT 1 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? "
                                                             "AND 题目编号=? LIMIT 1"),
                                              {name, kind, id})
                                 .isNull();
        if (!stored)
            writer.write({name, kind, id, mark, category});
    }
    transaction.commit();
}

void DeletePaperQuestions(QSqlDatabase database, const QString& name)
{
    // Rows under this name in the six other tables that DeletePaperWithAnswers clears stay.
    ExecuteStatement(database, QStringLiteral("DELETE FROM 试卷 WHERE 试卷名称=?"), {name});
}

void DeletePaperWithAnswers(QSqlDatabase database, const QString& name)
{
    DbTransaction transaction(database);
    // Everything stored under the paper's name goes with it: a length, a
    // start, extra minutes or drafts left behind would belong to a later
    // paper of the same name, and the record of marks to answers it never had.
    for (const QString& statement :
         {QStringLiteral("DELETE FROM 试卷 WHERE 试卷名称=?"), QStringLiteral("DELETE FROM 试卷Log WHERE 试卷名称=?"),
          QStringLiteral("DELETE FROM 试卷设置 WHERE 试卷名称=?"),
          QStringLiteral("DELETE FROM 考试开始 WHERE 试卷名称=?"),
          QStringLiteral("DELETE FROM 时间调整 WHERE 试卷名称=?"),
          QStringLiteral("DELETE FROM 答案草稿 WHERE 试卷名称=?"),
          QStringLiteral("DELETE FROM 评分记录 WHERE 试卷名称=?")})
        ExecuteStatement(database, statement, {name});
    transaction.commit();
}
