/*
 * Maps a table name to the functions that import and export it, with their file dialog filters.
 * The map is built on the first lookup, but files and database are touched only when an editor
 * runs one of the functions. CurrentDb() is called inside them, so each run asks for the database
 * anew.
 */
#include "TableExchange.h"

#include "core/clsCurrentDb.h"
#include "core/modFiles.h"
#include "domain/QuestionKind.h"
#include "exchange/QuestionExport.h"
#include "exchange/QuestionImport.h"
#include "exchange/RosterExport.h"
#include "exchange/RosterImport.h"
#include "exchange/SpreadsheetReader.h"

#include <QFileInfo>
#include <QHash>

namespace {

TableExchange rosterExchange(const QString& table)
{
    // The values follow the member order of TableExchange: import filter, reader, export filter,
    // suffix, writer. The table name is captured by value because the functions outlive this call.
    return {QStringLiteral("表格 (%1)").arg(SpreadsheetReader::fileFilter()),
            [table](const QString& path) -> std::unique_ptr<PendingImport> {
                return RosterImport::read(CurrentDb(), path, table);
            },
            QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
            [table](const QString& path) {
                const int rows = ExportRoster(CurrentDb(), table, path);
                return QStringLiteral("已把 %1 行写入“%2”。").arg(rows).arg(QFileInfo(path).fileName());
            }};
}

// A question editor imports a whole file, whatever kinds it holds (the
// preview names each question's kind), and exports its own kind.
TableExchange questionExchange(const QString& kind)
{
    return {QStringLiteral("Word 文档或表格 (%1)").arg(QuestionImport::fileFilter()),
            [](const QString& path) -> std::unique_ptr<PendingImport> {
                return QuestionImport::read(CurrentDb(), path, DocFolder());
            },
            QStringLiteral("Word 文档 (*.docx);;Excel 工作簿 (*.xlsx)"), QStringLiteral("docx"),
            [kind](const QString& path) {
                // Only the export captures the kind; the reader above takes none.
                const int count = QuestionExport::ToFile(CurrentDb().database(), {kind, {}}, DocFolder(), path);
                return QStringLiteral("已把 %1 道%2写入“%3”。").arg(count).arg(kind, QFileInfo(path).fileName());
            }};
}

QHash<QString, TableExchange> makeExchanges()
{
    QHash<QString, TableExchange> exchanges;
    for (const QString& table :
         {QStringLiteral("学校"), QStringLiteral("班级"), QStringLiteral("教师"), QStringLiteral("学生")})
        exchanges.insert(table, rosterExchange(table));
    // Every kind QuestionKind lists gets an exchange, so a new kind needs no change here, while a
    // new roster table has to be added to the list above.
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::Bank))
        exchanges.insert(kind, questionExchange(kind));
    return exchanges;
}

}

const TableExchange* FindTableExchange(const QString& table)
{
    static const QHash<QString, TableExchange> exchanges = makeExchanges();
    const auto found = exchanges.constFind(table);
    // The pointer refers into the static map, which is not changed after it is built, so callers
    // may keep it.
    return found == exchanges.constEnd() ? nullptr : &found.value();
}
