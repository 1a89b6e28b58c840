/*
 * Turns the rows of a spreadsheet into questions. The captions of a sheet's first row are
 * translated by columnOf() into a list that runs parallel to the cells, and that list decides
 * where a cell of a later row goes. A caption or workbook that cannot be understood stops the
 * whole read with an exception, while a fault in one row is recorded in that question's problems,
 * so that the preview can show it.
 */
#include "QuestionSheetReader.h"

#include "ExchangeError.h"
#include "QuestionTemplate.h"
#include "domain/QuestionKind.h"

namespace {

const QString KindColumn = QStringLiteral("题型");
// Recognised but not read: a numbering column would otherwise be refused as an unknown caption.
const QString IgnoredColumn = QStringLiteral("ID");

// The column a caption names: the editors' captions, with or without their
// colon, and a few other words for the same column.
QString columnOf(const QString& caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    name = name.trimmed();
    if (name == QStringLiteral("题型") || name == QStringLiteral("题目类型"))
        return KindColumn;
    if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 || name == QStringLiteral("编号"))
        return IgnoredColumn;
    const QString field = QuestionTemplate::FieldColumn(name);
    if (!field.isEmpty())
        return field;
    // A column of whichever kind is accepted here; whether the row's own kind has it is settled in
    // Read().
    for (const QuestionKind* kind : QuestionKind::InOrder(QuestionKind::Order::Bank)) {
        if (kind->columns.contains(name))
            return name;
    }
    return {};
}

}

QList<ImportedQuestion> QuestionSheetReader::Read(const QList<Sheet>& sheets, const QString& displayName)
{
    QList<ImportedQuestion> questions;
    bool anyQuestionSheet = false;
    for (const Sheet& sheet : sheets) {
        if (sheet.rows.isEmpty())
            continue;
        QStringList columns;
        for (const QString& caption : sheet.rows.first())
            columns.append(columnOf(caption));
        if (!columns.contains(QStringLiteral("题目")))
            continue;
        anyQuestionSheet = true;
        // Comes after the test for 题目, so a sheet of notes is skipped rather than refused. An
        // empty caption is let through and its cells are ignored.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns.at(c).isEmpty() && !sheet.rows.first().at(c).trimmed().isEmpty())
                throw ExchangeError(QStringLiteral("无法导入“%1”:工作表“%2”第一行的“%3”不是题目的列。")
                                        .arg(displayName, sheet.name, sheet.rows.first().at(c)));
        }
        const QString sheetKind = QuestionTemplate::KindOfHeading(sheet.name);
        for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
            const QStringList& row = sheet.rows.at(r);
            if (std::all_of(row.cbegin(), row.cend(), [](const QString& cell) { return cell.trimmed().isEmpty(); }))
                continue;
            ImportedQuestion question;
            // Row 0 holds the captions, so r = 1 is the spreadsheet's row 2. Blank rows are
            // skipped but still counted.
            question.place = QStringLiteral("%1第 %2 行").arg(sheet.name).arg(r + 1);
            const qsizetype kindAt = columns.indexOf(KindColumn);
            // A 题型 column outranks the sheet's name even where its cell is blank. value() gives an
            // empty string for a row shorter than the captions.
            question.kind = kindAt >= 0 ? QuestionTemplate::KindOfHeading(row.value(kindAt)) : sheetKind;
            if (question.kind.isEmpty()) {
                question.problems.append(kindAt >= 0 ? QStringLiteral("题型“%1”不是五种题型之一").arg(row.value(kindAt))
                                                     : QStringLiteral("没有题型:请加一列“题型”,或把工作表命名为题型"));
                questions.append(question);
                continue;
            }
            const QuestionKind* kind = QuestionKind::Find(question.kind);
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString& column = columns.at(c);
                if (column.isEmpty() || column == KindColumn || column == IgnoredColumn)
                    continue;
                const QString cell = row.value(c).trimmed();
                // An empty cell under another kind's column is no problem, which lets one sheet
                // mix kinds: a row leaves blank the columns its kind lacks.
                if (kind->columns.contains(column))
                    question.values.insert(column, cell);
                else if (!cell.isEmpty())
                    question.problems.append(QStringLiteral("%1没有“%2”").arg(question.kind, column));
            }
            // The count of blanks, when not given, is that of the blanks answered.
            if (question.kind == QStringLiteral("填空题")
                && question.values.value(QuestionTemplate::BlankCountColumn).isEmpty()) {
                int count = 0;
                // The last filled blank decides, not the number filled: K1 and K3 with K2 empty
                // give 3, none filled gives 0.
                for (int k = 0; k < QuestionTemplate::BlankColumns().size(); ++k) {
                    if (!question.values.value(QuestionTemplate::BlankColumns().at(k)).isEmpty())
                        count = k + 1;
                }
                question.values.insert(QuestionTemplate::BlankCountColumn, QString::number(count));
            }
            questions.append(question);
        }
    }
    // A sheet with captions but no questions passes here and yields an empty list, which
    // QuestionImport::read() refuses.
    if (!anyQuestionSheet)
        throw ExchangeError(
            QStringLiteral("无法导入“%1”:表格中没有“题目”列,第一行应写出题目、答案等列名。").arg(displayName));
    return questions;
}
