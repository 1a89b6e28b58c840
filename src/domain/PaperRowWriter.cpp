/*
 * Stores question rows of 试卷 through one INSERT, prepared in the constructor and executed again by
 * each write.
 */
#include "PaperRowWriter.h"

#include "core/DbError.h"
#include "core/SqlExec.h"

#include <QSqlError>

PaperRowWriter::PaperRowWriter(QSqlDatabase database) : m_insert(database)
{
    if (!m_insert.prepare(
            QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, ?)")))
        throw StatementFailure(m_insert);
}

void PaperRowWriter::write(const Row& row)
{
    // The placeholders are positional, so the values must be bound in the order of the INSERT's
    // column list.
    m_insert.addBindValue(row.paper);
    m_insert.addBindValue(row.kind);
    m_insert.addBindValue(row.questionId);
    m_insert.addBindValue(row.mark);
    m_insert.addBindValue(row.category);
    if (!m_insert.exec())
        throw StatementFailure(m_insert);
}
