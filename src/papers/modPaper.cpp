/*
 * Clears both tables of the named paper's rows, committing only after the two deletes have run.
 */
#include "modPaper.h"

#include "core/DbTransaction.h"
#include "core/clsCurrentDb.h"

void DeletePaper(clsCurrentDb& db, const QString& paper)
{
    DbTransaction transaction(db.database());
    db.ExeSql(QStringLiteral("DELETE FROM 试卷 WHERE 试卷名称=?"), {paper});
    db.ExeSql(QStringLiteral("DELETE FROM 试卷Log WHERE 试卷名称=?"), {paper});
    transaction.commit();
}
