/*
 * Reads a CSV file or a workbook into sheets of plain text, within the given limits.
 * SpreadsheetReader::read chooses the way by suffix: CSV is decoded and split here, .xlsx is read
 * from its XML parts, and other workbook formats are first converted and then read as .xlsx. Both
 * parsers put their cells through SheetBuilder, which enforces the limits on rows, columns and
 * characters. Each failure found here ends in refuse(), which throws with the file's display name,
 * and tidy() trims the sheets at the end.
 */
#include "SpreadsheetReader.h"

#include "ExchangeError.h"
#include "docx/DocxError.h"
#include "docx/DocxPackage.h"
#include "docx/OfficeConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString SpreadsheetNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// Throws, so callers need no return after it. The reason is given without a full stop, since the
// message adds one.
[[noreturn]] void refuse(const QString& displayName, const QString& reason)
{
    throw ExchangeError(QStringLiteral("无法读取表格“%1”:%2。").arg(displayName, reason));
}

// Puts cells into a sheet within the limits, and tidies it at the end.
class SheetBuilder
{
public:
    // The limits are kept by reference and must outlive the builder; the display name is copied.
    SheetBuilder(const QString& name, const QString& displayName, const SpreadsheetLimits& limits)
        : m_displayName(displayName)
        , m_limits(limits)
    {
        m_sheet.name = name;
    }

    // Row and column count from 0.
    void setCell(qint64 row, qint64 column, const QString& text)
    {
        // The limits are tested before anything grows, so a cell that claims a far-off row or
        // column cannot make the padding below fill the memory. Counting is from 0: with 200,000
        // rows allowed, 199,999 is the last index.
        if (row >= m_limits.rows)
            refuse(m_displayName, QStringLiteral("工作表“%1”超过 %2 行").arg(m_sheet.name).arg(m_limits.rows));
        if (column >= m_limits.columns)
            refuse(m_displayName, QStringLiteral("工作表“%1”超过 %2 列").arg(m_sheet.name).arg(m_limits.columns));
        if (text.size() > m_limits.cellCharacters)
            refuse(m_displayName,
                   QStringLiteral("工作表“%1”第 %2 行有一格超过 %3 个字")
                       .arg(m_sheet.name)
                       .arg(row + 1)
                       .arg(m_limits.cellCharacters));
        // An empty cell takes no space but has passed the limits above. Rows therefore differ in
        // length, and readers must check the size of each.
        if (text.isEmpty())
            return;
        // Fills the gap up to the cell: the first text at row 3, column 2 creates rows 0 to 3,
        // with three cells in the last.
        while (m_sheet.rows.size() <= row)
            m_sheet.rows.append(QStringList());
        QStringList& cells = m_sheet.rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
    }

    // Moves the sheet out, so it is the last call on a builder.
    Sheet take() { return std::move(m_sheet); }

private:
    QString m_displayName;
    const SpreadsheetLimits& m_limits;
    Sheet m_sheet;
};

// Looks at the file's size before its content is loaded, unpacked or converted.
void checkSize(const QString& path, const QString& displayName, const SpreadsheetLimits& limits)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        refuse(displayName, QStringLiteral("无法打开这个文件"));
    if (file.size() > limits.fileBytes)
        refuse(displayName, QStringLiteral("文件大于 %1 MiB").arg(limits.fileBytes / (1024 * 1024)));
}

QByteArray readBounded(const QString& path, const QString& displayName, const SpreadsheetLimits& limits)
{
    checkSize(path, displayName, limits);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(displayName, QStringLiteral("无法打开这个文件"));
    // Bounded again, in case the file has grown since its size was checked.
    return file.read(limits.fileBytes);
}

// The text of CSV bytes: UTF-8 (with or without its BOM), UTF-16 with its
// BOM (Excel's "Unicode text"), or else GBK (read as GB18030, which
// contains it).
QString decodeCsv(const QByteArray& bytes, const QString& displayName)
{
    // Stateless makes an incomplete sequence at the end an error instead of keeping it for a next
    // call. The bytes are decoded when the result is assigned to text, so hasError() must come
    // after that.
    auto decodeStrictly = [&](QStringConverter::Encoding encoding, QByteArrayView data, QString& text) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        text = decoder.decode(data);
        return !decoder.hasError();
    };
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // A byte order mark settles the encoding: bytes that do not fit it are refused and not
        // tried as GBK.
        if (!decodeStrictly(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), text))
            refuse(displayName, QStringLiteral("它标明是 UTF-8 编码,却含有不是 UTF-8 的字节"));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto encoding = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        if (!decodeStrictly(encoding, QByteArrayView(bytes).sliced(2), text))
            refuse(displayName, QStringLiteral("它标明是 UTF-16 编码,却含有不是 UTF-16 的字节"));
    } else if (!decodeStrictly(QStringConverter::Utf8, bytes, text)) {
        // Tried last, because GBK text seldom happens to be valid UTF-8, while UTF-8 bytes often
        // decode as GB18030 into wrong characters. isValid() is false when Qt has no converter of
        // this name.
        QStringDecoder gbk("GB18030", QStringConverter::Flag::Stateless);
        text = gbk.decode(bytes);
        if (!gbk.isValid() || gbk.hasError())
            refuse(displayName, QStringLiteral("它既不是 UTF-8 也不是 GBK 编码的文本"));
    }
    // Catches binary files, and also UTF-16 without its mark: there, plain ASCII letters alternate
    // with zero bytes, which UTF-8 accepts.
    if (text.contains(QChar(0)))
        refuse(displayName, QStringLiteral("它不是文本文件"));
    return text;
}

// The separator the first line uses most, outside quotes: comma, semicolon
// or tab; a comma when the line has none (one column).
QChar csvSeparator(const QString& text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the state twice, so it needs no case of its own.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
    }
    // A tab must beat both others, and a semicolon must beat the comma. "a;b;c,d" has two
    // semicolons to one comma and is split at semicolons; a tie of these two goes to the comma.
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    if (semicolons > commas)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

// CSV as RFC 4180 writes it: a quoted cell may hold separators, line
// breaks and doubled quotes; lines end in LF or CR LF.
Sheet readCsv(const QByteArray& bytes, const QString& displayName, const SpreadsheetLimits& limits)
{
    const QString text = decodeCsv(bytes, displayName);
    const QChar separator = csvSeparator(text);
    // The sheet is named after the file without its last suffix, 学生 for "学生.csv"; the roster
    // import recognises the table by it.
    SheetBuilder sheet(QFileInfo(displayName).completeBaseName(), displayName, limits);
    qint64 row = 0, column = 0;
    QString cell;
    bool quoted = false;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        // Inside quotes, separators and line breaks are plain text. A quote followed by another
        // adds one quote and skips the second, so "a""b" in the file becomes a"b; a quote on its
        // own ends the quoted part.
        if (quoted) {
            if (c != QLatin1Char('"'))
                cell.append(c);
            else if (i + 1 < length && text.at(i + 1) == QLatin1Char('"'))
                cell.append(text.at(++i));
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            // Quotes may open in the middle of a cell: ab"c,d" reads as the one cell abc,d.
            quoted = true;
        } else if (c == separator) {
            sheet.setCell(row, column++, cell);
            cell.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one break, or every second row would be empty. A CR alone ends the
            // row as well.
            if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            sheet.setCell(row++, column, cell);
            cell.clear();
            column = 0;
        } else {
            cell.append(c);
        }
    }
    // The row does not advance inside quotes, so this names the row in which the open quote
    // stands.
    if (quoted)
        refuse(displayName, QStringLiteral("第 %1 行的引号没有结束").arg(row + 1));
    // Stores the last cell of a text that does not end in a line break. After a final break the
    // cell is empty and adds no row.
    sheet.setCell(row, column, cell);
    return sheet.take();
}

// The text of an element: its text nodes and those of its runs (rich text
// of <r><t>), leaving out phonetic hints (<rPh>).
QString textOf(const XmlNode& node)
{
    QString text;
    // Goes down through runs, so the parts of rich text are joined in order: the runs "ab" and "c"
    // give "abc".
    for (const XmlNode& child : node.children) {
        if (!child.isElement())
            text += child.text;
        else if (child.is(SpreadsheetNs, QStringLiteral("t")) || child.is(SpreadsheetNs, QStringLiteral("r")))
            text += textOf(child);
    }
    return text;
}

// The column of a cell reference, from 0 ("C7" is 2); -1 when it has none.
qint64 columnOf(const QString& reference)
{
    qint64 column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // Letters are digits to base 26 with A as 1: "AB12" gives 1, then 1 * 26 + 2 = 28, and 27
        // counted from 0.
        column = column * 26 + (c.unicode() - 'A' + 1);
        // Ends the loop long before the number could overflow.
        if (column > 1'000'000)
            break;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// Turns one worksheet part into a sheet. The file leaves out empty cells, so the position of a
// cell comes from its reference where it has one, and from its neighbour otherwise.
Sheet readWorksheet(const DocxPackage& package, const QString& part, const QString& name,
                    const QStringList& sharedStrings, const SpreadsheetLimits& limits)
{
    const QString& displayName = package.displayName();
    const XmlNode& worksheet = package.xml(part);
    SheetBuilder sheet(name, displayName, limits);
    const XmlNode* data = worksheet.child(SpreadsheetNs, QStringLiteral("sheetData"));
    if (!worksheet.is(SpreadsheetNs, QStringLiteral("worksheet")) || !data)
        refuse(displayName, QStringLiteral("工作表“%1”已损坏").arg(name));
    qint64 row = -1;
    for (const XmlNode& rowNode : data->children) {
        if (!rowNode.is(SpreadsheetNs, QStringLiteral("row")))
            continue;
        bool numbered = false;
        const qint64 stated = rowNode.attribute({}, QStringLiteral("r")).toLongLong(&numbered);
        row = numbered && stated > row ? stated - 1 : row + 1;
        qint64 column = -1;
        for (const XmlNode& cell : rowNode.children) {
            if (!cell.is(SpreadsheetNs, QStringLiteral("c")))
                continue;
            const qint64 referenced = columnOf(cell.attribute({}, QStringLiteral("r")));
            // A cell without a reference, or with one that does not lead forward, goes right after
            // the previous cell: after C1 (column 2) it lands in column 3. No cell overwrites
            // another of the same row element.
            column = referenced > column ? referenced : column + 1;
            const QString type = cell.attribute({}, QStringLiteral("t"));
            const XmlNode* value = cell.child(SpreadsheetNs, QStringLiteral("v"));
            QString text;
            // Inline text stands in its own element, not in the value element that the other types
            // use.
            if (type == QLatin1String("inlineStr")) {
                if (const XmlNode* inlineText = cell.child(SpreadsheetNs, QStringLiteral("is")))
                    text = textOf(*inlineText);
            } else if (value && type == QLatin1String("s")) {
                // The value is a position in the shared strings, counted from 0. It is checked
                // because a damaged file may point outside the list.
                bool isIndex = false;
                const qsizetype index = textOf(*value).toLongLong(&isIndex);
                if (!isIndex || index < 0 || index >= sharedStrings.size())
                    refuse(displayName,
                           QStringLiteral("工作表“%1”第 %2 行引用了不存在的共享文字").arg(name).arg(row + 1));
                text = sharedStrings.at(index);
            } else if (value) {
                // Anything else is taken as the file holds it. A date stored as a number therefore
                // arrives as that number, and a formula as its saved result.
                text = textOf(*value);
            }
            sheet.setCell(row, column, text);
        }
    }
    return sheet.take();
}

QList<Sheet> readXlsx(const QString& path, const QString& displayName, const SpreadsheetLimits& limits)
{
    DocxLimits packageLimits;
    // The parts of a workbook are compressed and may unpack to far more than the file's size. With
    // the default limits this allows 16 * 64 MiB = 1 GiB, next to the 512 MiB of packageBytes.
    packageLimits.partBytes = limits.fileBytes * 16;
    packageLimits.packageBytes = limits.memoryBytes;
    packageLimits.elementDepth = 64;
    const DocxPackage package =
        DocxPackage::openPackage(path, displayName, QStringLiteral(".xlsx 工作簿"), packageLimits);
    const XmlNode& workbook = package.xml(package.mainPart());
    const XmlNode* sheets = workbook.child(SpreadsheetNs, QStringLiteral("sheets"));
    if (!workbook.is(SpreadsheetNs, QStringLiteral("workbook")) || !sheets)
        refuse(displayName, QStringLiteral("它不是 Excel 工作簿"));

    // A workbook without shared strings has no such part, and the list stays empty. An entry
    // without text is still appended, since cells refer to entries by position.
    QStringList sharedStrings;
    const QString sharedPart = package.relatedPart(package.mainPart(), QStringLiteral("/sharedStrings"));
    if (!sharedPart.isEmpty()) {
        for (const XmlNode& item : package.xml(sharedPart).children) {
            if (item.is(SpreadsheetNs, QStringLiteral("si")))
                sharedStrings.append(textOf(item));
        }
    }

    QList<Sheet> result;
    const auto& relationships = package.relationships(package.mainPart());
    for (const XmlNode& entry : sheets->children) {
        if (!entry.is(SpreadsheetNs, QStringLiteral("sheet")))
            continue;
        // Compares the worksheets read so far, so the one beyond the limit is refused before it is
        // parsed.
        if (result.size() >= limits.sheets)
            refuse(displayName, QStringLiteral("它有 %1 个以上的工作表").arg(limits.sheets));
        const QString name = entry.attribute({}, QStringLiteral("name"));
        // The workbook lists names and ids; the part with the cells is found through the
        // relationship of that id. The result keeps the workbook's order of sheets.
        const Relationship target = relationships.value(entry.attribute(Ns::R, QStringLiteral("id")));
        // A chart sheet or a sheet in another file has no rows to read.
        if (target.external || !target.type.endsWith(QLatin1String("/worksheet")) || !package.hasPart(target.target))
            continue;
        result.append(readWorksheet(package, target.target, name, sharedStrings, limits));
    }
    // Guarantees callers at least one sheet, though it may have no rows.
    if (result.isEmpty())
        refuse(displayName, QStringLiteral("它没有工作表"));
    return result;
}

// Leaves out the empty cells at the end of each row and the empty rows at
// the end of the sheet.
void tidy(Sheet& sheet)
{
    // Cells of blanks only count as empty at the end of a row. Empty cells and rows in between
    // stay, because columns are matched by position and problems are reported by row number.
    for (QStringList& cells : sheet.rows) {
        while (!cells.isEmpty() && cells.last().trimmed().isEmpty())
            cells.removeLast();
    }
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
        sheet.rows.removeLast();
}

}

QString SpreadsheetReader::fileFilter()
{
    // The patterns offered for choosing a file. A .txt file is read as CSV too but is not listed.
    return QStringLiteral("*.csv *.xlsx *.xls *.ods");
}

QList<Sheet> SpreadsheetReader::read(const QString& path, const SpreadsheetLimits& limits,
                                     const std::function<void()>& keepResponsive)
{
    // Messages use this name even when the content comes from a converted copy, so that users see
    // the file they chose.
    const QString displayName = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toLower();
    QList<Sheet> sheets;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        sheets.append(readCsv(readBounded(path, displayName, limits), displayName, limits));
    } else if (suffix == QLatin1String("xlsx")) {
        checkSize(path, displayName, limits);
        sheets = readXlsx(path, displayName, limits);
    } else if (OfficeConverter::convertsWorkbook(path)) {
        checkSize(path, displayName, limits);
        OfficeConverter converter(OfficeConverter::DefaultTimeoutMs, OfficeConverter::Target::Workbook);
        // The only step that is given keepResponsive; the other formats are read without calling
        // it.
        converter.convert({{path, displayName}}, keepResponsive);
        sheets = readXlsx(converter.converted(path), displayName, limits);
    } else {
        refuse(displayName, QStringLiteral("只能读入 .csv、.xlsx、.xls 和 .ods 文件"));
    }
    // Done for every format alike. A sheet may end up with no rows, which callers must expect.
    for (Sheet& sheet : sheets)
        tidy(sheet);
    return sheets;
}
