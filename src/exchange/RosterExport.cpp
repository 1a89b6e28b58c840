/*
 * Reads one roster table in the order of its key and hands it to SpreadsheetWriter as a single
 * sheet of text. The column list in RosterTables decides both the captions and the SELECT, so a
 * change there reaches the export as well.
 */
#include "RosterExport.h"

#include "ExchangeError.h"
#include "RosterTables.h"
#include "SpreadsheetWriter.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlQuery>

int ExportRoster(clsCurrentDb& db, const QString& table, const QString& path)
{
    const RosterTable* roster = FindRosterTable(table);
    if (!roster)
        throw ExchangeError(QStringLiteral("“%1”不是名单:只能导出 学校、班级、教师 和 学生。").arg(table));
    const QSqlDatabase database = db.database();
    QStringList captions, columns;
    for (const RosterColumn& column : roster->columns) {
        // Skipped before either list grows, so that captions and columns stay in step.
        if (column.password)
            continue;
        captions.append(column.caption);
        columns.append(QuoteIdentifier(database, column.column));
    }
    // The key is not among the roster's columns; it serves just for the order. 学校 and 班级 share the
    // name 编号.
    const QString key = table == u"教师" ? QStringLiteral("教师编号")
        : table == u"学生"               ? QStringLiteral("学生编号")
                                         : QStringLiteral("编号");
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(
        query,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(columns.join(QStringLiteral(", ")), QuoteIdentifier(database, table), QuoteIdentifier(database, key)));
    Sheet sheet{table, {captions}};
    while (query.next()) {
        QStringList cells;
        for (qsizetype i = 0; i < columns.size(); ++i)
            cells.append(query.value(int(i)).toString());
        sheet.rows.append(cells);
    }
    SpreadsheetWriter::write(path, {sheet});
    // The caption row is not counted: an empty table gives 0.
    return int(sheet.rows.size() - 1);
}
