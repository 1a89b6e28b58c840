/*
 * Writes the question bank, or the part of it that a kind and a category select, as a Word
 * document in the import template or as a workbook with one sheet per kind. Both start from
 * readQuestions, whose rows keep the order of kind->columns, so a value is found by the index of
 * its column name. For Word, the documents that questions name are converted and opened before any
 * text is written, so an unreadable one stops the export early. ToFile chooses the format by the
 * suffix of the path.
 */
#include "QuestionExport.h"

#include "ExchangeError.h"
#include "QuestionTemplate.h"
#include "Spreadsheet.h"
#include "SpreadsheetWriter.h"
#include "core/DocumentNames.h"
#include "core/SqlExec.h"
#include "docx/DocxDocument.h"
#include "docx/DocxError.h"
#include "docx/DocxPackage.h"
#include "docx/OfficeConverter.h"
#include "domain/QuestionKind.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

#include <map>

namespace QuestionExport {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

struct KindQuestions
{
    const QuestionKind* kind;
    // Each question's columns in the order of kind->columns.
    QList<QStringList> rows;
};

QList<KindQuestions> readQuestions(QSqlDatabase database, const Selection& selection)
{
    // Without this check an unknown kind would match nothing in the loop below and give an empty
    // export instead of an error.
    if (!selection.kind.isEmpty() && !QuestionKind::Find(selection.kind))
        throw ExchangeError(
            QStringLiteral("“%1”不是题型:题型是 %2。")
                .arg(selection.kind, QuestionKind::Tables(QuestionKind::Order::Bank).join(QStringLiteral("、"))));
    QList<KindQuestions> result;
    for (const QuestionKind* kind : QuestionKind::InOrder(QuestionKind::Order::Bank)) {
        if (!selection.kind.isEmpty() && kind->table != selection.kind)
            continue;
        // Table and column names cannot be bound as parameters, so they are quoted for the
        // database; the category is a value and is bound.
        QStringList names;
        for (const QString& column : kind->columns)
            names.append(QuoteIdentifier(database, column));
        QString statement = QStringLiteral("SELECT %1 FROM %2")
                                .arg(names.join(QLatin1Char(',')), QuoteIdentifier(database, kind->table));
        QVariantList values;
        if (!selection.category.isEmpty()) {
            statement += QStringLiteral(" WHERE 类型 = ?");
            values.append(selection.category);
        }
        statement += QStringLiteral(" ORDER BY ID");
        QSqlQuery query(database);
        ExecuteStatement(query, statement, values);
        KindQuestions questions{kind, {}};
        while (query.next()) {
            QStringList row;
            for (int c = 0; c < kind->columns.size(); ++c)
                row.append(query.value(c).toString());
            questions.rows.append(row);
        }
        // Kinds without questions are left out, so the section numbers in the Word document run on
        // without gaps.
        if (!questions.rows.isEmpty())
            result.append(questions);
    }
    return result;
}

// The documents the design and calculation questions name, each read once.
class QuestionDocuments
{
public:
    // Works in three steps: collect the path of each distinct name, convert the files that need it
    // in one call, then open them all.
    QuestionDocuments(const QList<KindQuestions>& kinds, const QString& folder,
                      const std::function<void()>& keepResponsive)
    {
        QList<OfficeConverter::Source> conversions;
        for (const KindQuestions& questions : kinds) {
            const qsizetype column =
                questions.kind->columns.indexOf(QuestionTemplate::DocumentColumn(questions.kind->table));
            if (column < 0)
                continue;
            for (const QStringList& row : questions.rows) {
                const QString& name = row.at(column);
                const QString path = ResolveDocumentName(folder, name);
                // A name that resolves to no file is passed over. find then returns nullptr for it
                // and the question is exported without a document.
                if (path.isEmpty() || m_paths.contains(name))
                    continue;
                m_paths.insert(name, path);
                if (OfficeConverter::converts(path))
                    conversions.append({path, name});
                else if (QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) != 0)
                    throw DocxError(
                        QStringLiteral("无法读取文档“%1”:只能插入 .docx、.doc、.rtf 或 .odt 文档。").arg(name));
            }
        }
        OfficeConverter& converter = OfficeConverter::shared();
        // Calling an empty std::function throws, so a callback that does nothing stands in when
        // the caller gave none.
        if (!conversions.isEmpty())
            converter.convert(conversions, keepResponsive ? keepResponsive : std::function<void()>([] {}));
        for (auto p = m_paths.cbegin(); p != m_paths.cend(); ++p) {
            const QString docx = OfficeConverter::converts(p.value()) ? converter.converted(p.value()) : p.value();
            m_packages.emplace(p.key(), DocxPackage::open(docx, p.key()));
        }
    }

    const DocxPackage* find(const QString& name) const
    {
        // The pointer is valid as long as this object: map entries do not move, and the map is not
        // changed after the constructor.
        const auto found = m_packages.find(name);
        return found == m_packages.end() ? nullptr : &found->second;
    }

private:
    QHash<QString, QString> m_paths;
    std::map<QString, DocxPackage> m_packages;
};

// The 答案 line of a fill-in question: its blanks up to the last one used
// or counted.
QString blanksAnswer(const QuestionKind& kind, const QStringList& row)
{
    const QStringList& blanks = QuestionTemplate::BlankColumns();
    bool counted = false;
    // A count that is not a number is taken as 0, and one outside the range is brought into it;
    // the loop below can still raise it.
    int count = row.at(kind.columns.indexOf(QuestionTemplate::BlankCountColumn)).trimmed().toInt(&counted);
    count = counted ? std::clamp(count, 0, int(blanks.size())) : 0;
    QStringList answers;
    for (int k = 0; k < blanks.size(); ++k) {
        const QString answer = row.at(kind.columns.indexOf(blanks.at(k)));
        answers.append(answer);
        // A filled blank beyond the count is kept: with a count of 1 and only the first and third
        // filled, count becomes 3 and the second is written empty. With a count of 3 and only the
        // first filled, the two empty ones still get their separators.
        if (!answer.isEmpty())
            count = std::max(count, k + 1);
    }
    return answers.mid(0, count).join(QuestionTemplate::BlankSeparator);
}

}

QByteArray ToDocx(QSqlDatabase database, const Selection& selection, const QString& documentFolder, int& count,
                  const std::function<void()>& keepResponsive)
{
    const QList<KindQuestions> kinds = readQuestions(database, selection);
    const QuestionDocuments documents(kinds, documentFolder, keepResponsive);
    DocxDocument document;
    document.setTitle(QStringLiteral("题库"));
    count = 0;
    for (int section = 0; section < kinds.size(); ++section) {
        const QuestionKind& kind = *kinds.at(section).kind;
        // The column must be one of the kind's, as indexOf gives -1 otherwise and at() does not
        // accept that. Columns that not every kind has are therefore checked before the call.
        const auto value = [&](const QStringList& row, const QString& column) {
            return row.at(kind.columns.indexOf(column));
        };
        const QString documentColumn = QuestionTemplate::DocumentColumn(kind.table);
        document.appendText(QuestionTemplate::Heading(section, kind.table) + LineEnd + LineEnd);
        int number = 1;
        for (const QStringList& row : kinds.at(section).rows) {
            // No line end follows the text yet, because an inserted document carries on from it.
            document.appendText(QString::number(number++) + QStringLiteral(". ") + value(row, QStringLiteral("题目")));
            const DocxPackage* inserted =
                documentColumn.isEmpty() ? nullptr : documents.find(value(row, documentColumn));
            if (inserted) {
                // The mark has to stand between the text and the document: on import,
                // startQuestion cuts the paragraph there into 题目 and the document.
                document.appendBookmark(QuestionTemplate::DocumentMark);
                document.insertDocument(*inserted);
            } else
                document.appendText(LineEnd);
            if (kind.table == QStringLiteral("选择题")) {
                for (const QString& option : QuestionTemplate::OptionColumns())
                    document.appendText(option + QStringLiteral(". ") + value(row, option) + LineEnd);
            }
            const QString answer =
                kind.table == QStringLiteral("填空题") ? blanksAnswer(kind, row) : value(row, QStringLiteral("答案"));
            // 答案 uses the text worked out above, since fill-in questions keep theirs in several
            // columns. The other captions appear only for columns the kind has, and 答案文档名 only
            // when it is filled in.
            for (const QuestionTemplate::Field& field : QuestionTemplate::Fields()) {
                if (field.column == QStringLiteral("答案"))
                    document.appendText(field.caption + QStringLiteral(":") + answer + LineEnd);
                else if (kind.columns.contains(field.column)
                         && (field.column != QStringLiteral("答案文档名") || !value(row, field.column).isEmpty()))
                    document.appendText(field.caption + QStringLiteral(":") + value(row, field.column) + LineEnd);
            }
            // The blank line separates the questions for the import as well: directly after a long
            // answer, a line such as "2. ..." would be read as part of that answer.
            document.appendText(LineEnd);
            ++count;
        }
    }
    return document.toByteArray();
}

int ToXlsx(QSqlDatabase database, const Selection& selection, const QString& path)
{
    QList<Sheet> sheets;
    int count = 0;
    for (const KindQuestions& questions : readQuestions(database, selection)) {
        // The first row of a sheet holds the column names; the questions follow in the same column
        // order.
        Sheet sheet{questions.kind->table, {questions.kind->columns}};
        sheet.rows += questions.rows;
        count += int(questions.rows.size());
        sheets.append(sheet);
    }
    // A workbook needs at least one sheet, so an empty selection gives one with headings only and
    // a count of 0.
    if (sheets.isEmpty())
        sheets.append(Sheet{QStringLiteral("题目"), {{QStringLiteral("题型"), QStringLiteral("题目")}}});
    SpreadsheetWriter::write(path, sheets);
    return count;
}

int ToFile(QSqlDatabase database, const Selection& selection, const QString& documentFolder, const QString& path,
           const std::function<void()>& keepResponsive)
{
    // Any suffix other than xlsx gets the Word format.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return ToXlsx(database, selection, path);
    int count = 0;
    const QByteArray document = ToDocx(database, selection, documentFolder, count, keepResponsive);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves an existing file as it was. The tests run in this order and stop at the first
    // failure, so commit is reached only after a full write.
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        throw ExchangeError(QStringLiteral("无法写入“%1”:%2").arg(QFileInfo(path).fileName(), file.errorString()));
    return count;
}

}
