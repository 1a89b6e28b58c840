/*
 * Puts the tables of a paper's results into one file, as CSV text or as a workbook, whichever the
 * suffix of the path asks for. ExportResults picks the format, and tablesOf gathers the same four
 * tables for both. The CSV way joins the tables into one text and replaces the file in one go; the
 * workbook way turns each table into a sheet and leaves the writing to SpreadsheetWriter.
 */
#include "ResultsExport.h"

#include "ExchangeError.h"
#include "SpreadsheetWriter.h"
#include "domain/PaperResults.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QList<PaperResults::Table> tablesOf(clsCurrentDb& db, const PaperResults& results)
{
    return {results.studentTable(), results.classTable(), results.questionTable(), results.answerTable(db)};
}

// The cells as text. A text a spreadsheet would take for a formula (an
// answer a student typed as "=..." or "@...") gets an apostrophe in front,
// so that opening the file computes nothing; a number stays as it is.
QStringList csvCells(const QVariantList& row)
{
    static const QRegularExpression formula(QStringLiteral("^[=+\\-@\\t\\r]"));
    // A signed number matches the first pattern too, and this one lets it through: "-5" stays as
    // it is, while "-5+A1" becomes "'-5+A1". Values that do not hold a QString skip both tests.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    QStringList cells;
    for (const QVariant& value : row) {
        QString cell = value.toString();
        if (value.typeId() == QMetaType::QString && formula.match(cell).hasMatch() && !number.match(cell).hasMatch())
            cell.prepend(QLatin1Char('\''));
        cells.append(cell);
    }
    return cells;
}

QString csvLine(const QStringList& cells)
{
    QStringList quoted;
    for (QString cell : cells) {
        if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
            || cell.contains(QLatin1Char('\r'))) {
            // Inner quotes are doubled before the outer ones go on, or the outer ones would be
            // doubled too: a"b becomes "a""b".
            cell.replace(QLatin1String("\""), QLatin1String("\"\""));
            cell = QLatin1Char('"') + cell + QLatin1Char('"');
        }
        quoted.append(cell);
    }
    return quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

void writeCsv(const QList<PaperResults::Table>& tables, const QString& path)
{
    QString text;
    for (const PaperResults::Table& table : tables) {
        // The empty line comes before each table but the first, so the text does not end in one.
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += csvLine({table.name});
        text += csvLine(table.captions);
        for (const QVariantList& row : table.rows)
            text += csvLine(csvCells(row));
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failed write leaves
    // an older file at the path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExchangeError(QStringLiteral("无法写入“%1”:%2").arg(QFileInfo(path).fileName(), file.errorString()));
}

void writeXlsx(const QList<PaperResults::Table>& tables, const QString& path)
{
    QList<Sheet> sheets;
    for (const PaperResults::Table& table : tables) {
        Sheet sheet{table.name, {table.captions}};
        for (const QVariantList& row : table.rows) {
            QStringList cells;
            for (const QVariant& value : row)
                cells.append(value.toString());
            sheet.rows.append(cells);
        }
        sheets.append(sheet);
    }
    SpreadsheetWriter::write(path, sheets);
}

}

void ExportResults(clsCurrentDb& db, const PaperResults& results, const QString& path)
{
    // The last suffix counts, in upper or lower case: "a.b.CSV" is written as CSV. Another suffix,
    // or none, is refused before the tables are gathered.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        writeCsv(tablesOf(db, results), path);
    else if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        writeXlsx(tablesOf(db, results), path);
    else
        throw ExchangeError(
            QStringLiteral("无法写入“%1”:成绩只能导出为 .csv 或 .xlsx 文件。").arg(QFileInfo(path).fileName()));
}
