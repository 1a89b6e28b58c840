/*
 * Builds an .xlsx package in memory and puts it on disk in one step. The sheet names are checked
 * first, then one function per kind of part returns its XML as bytes, the parts are zipped into a
 * buffer, and the finished buffer goes out through QSaveFile. The parts refer to each other by
 * number: sheet n is sheetn.xml and rIdn wherever it is mentioned, so all the loops over sheets
 * must keep counting from 1 in the same order.
 */
#include "SpreadsheetWriter.h"

#include "ExchangeError.h"
#include "docx/XmlOutput.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const QByteArray MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Only a prefix: the callers append officeDocument, worksheet or styles to its closing slash.
const QByteArray RelationshipType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The characters a sheet name may not hold in Excel.
const QString ForbiddenInSheetNames = QStringLiteral("[]:*?/\\");

// The message shows the file's name without its folder and ends with its own full stop, so a
// reason is passed without one. Both texts go into one arg call, so a %2 inside a file name is not
// taken for a placeholder.
[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw ExchangeError(QStringLiteral("无法写入表格“%1”:%2。").arg(QFileInfo(path).fileName(), reason));
}

// The attribute flag is for values written between quotes, as a sheet name is; cell text leaves it
// false.
QByteArray escaped(const QString& text, bool attribute = false)
{
    QByteArray out;
    XmlOutput::escape(out, text, attribute);
    return out;
}

// "A" for the first column, "AA" for the 27th.
QByteArray columnName(qsizetype column)
{
    QByteArray name;
    // The letters have no zero, so 1 is taken off before each remainder and division. Column 27
    // starts with n = 28: 27 % 26 gives B, n becomes 1 and gives A, then 0 ends the loop with
    // "AB".
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('A' + (n - 1) % 26));
    return name;
}

QByteArray contentTypes(qsizetype sheets)
{
    QByteArray xml = Declaration
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Each sheet needs its own override: by the default for xml it would be plain application/xml
    // and not be known as a worksheet.
    for (qsizetype i = 1; i <= sheets; ++i) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i)
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    return xml + "</Types>";
}

// The way into the package: a reader finds the workbook by this relationship, with a target
// relative to the package's root.
QByteArray packageRelationships()
{
    return Declaration
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\""
        + RelationshipType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

QByteArray workbook(const QList<Sheet>& sheets)
{
    QByteArray xml = Declaration + "<workbook xmlns=\"" + MainNs
        + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QByteArray number = QByteArray::number(i + 1);
        // The r:id must equal an Id in workbookRelationships: the second sheet has rId2, which
        // leads there to worksheets/sheet2.xml.
        xml += "<sheet name=\"" + escaped(sheets.at(i).name, true) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number
            + "\"/>";
    }
    return xml + "</sheets></workbook>";
}

QByteArray workbookRelationships(qsizetype sheets)
{
    QByteArray xml =
        Declaration + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (qsizetype i = 1; i <= sheets; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Targets are relative to the workbook's folder, so they lack the xl/ that the names in
        // the zip carry.
        xml += "<Relationship Id=\"rId" + number + "\" Type=\"" + RelationshipType
            + "worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    }
    // An Id without a number cannot collide with a sheet's, however many sheets there are.
    xml += "<Relationship Id=\"rIdStyles\" Type=\"" + RelationshipType + "styles\" Target=\"styles.xml\"/>";
    return xml + "</Relationships>";
}

// Two cell formats: 0 plain, 1 bold (the captions).
QByteArray styles()
{
    // A cell's s attribute is a position in cellXfs, so changing the order there changes which
    // rows are bold. Each count must match its list. Excel keeps the first two fills for none and
    // gray125, which is why the second is listed though no format uses it.
    return Declaration + "<styleSheet xmlns=\"" + MainNs
        + "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"11\"/>"
          "<name val=\"Calibri\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
          "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/>"
          "<top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
          "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" "
          "fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" "
          "xfId=\"0\" applyFont=\"1\"/></cellXfs></styleSheet>";
}

QByteArray worksheet(const Sheet& sheet)
{
    QByteArray xml = Declaration + "<worksheet xmlns=\"" + MainNs + "\"><sheetData>";
    for (qsizetype row = 0; row < sheet.rows.size(); ++row) {
        const QByteArray rowNumber = QByteArray::number(row + 1);
        xml += "<row r=\"" + rowNumber + "\">";
        const QStringList& cells = sheet.rows.at(row);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            // An empty cell can be left out because the others carry their own reference: "a", "",
            // "c" in the first row become A1 and C1.
            if (cells.at(column).isEmpty())
                continue;
            // Inline strings keep the text in the sheet itself, so the package needs no shared
            // strings part. Without xml:space a reader may drop blanks at either end of a text.
            xml += "<c r=\"" + columnName(column) + rowNumber + "\" t=\"inlineStr\"" + (row == 0 ? " s=\"1\"" : "")
                + "><is><t xml:space=\"preserve\">" + escaped(cells.at(column)) + "</t></is></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

}

void SpreadsheetWriter::write(const QString& path, const QList<Sheet>& sheets)
{
    for (const Sheet& sheet : sheets) {
        const QString& name = sheet.name;
        // Excel allows 31 characters in a sheet name; size() counts UTF-16 units, so a character
        // outside the basic plane counts as two.
        if (name.isEmpty() || name.size() > 31
            || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return ForbiddenInSheetNames.contains(c); }))
            fail(path, QStringLiteral("工作表名“%1”不能使用").arg(name));
    }
    QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"), contentTypes(sheets.size())},
        {QStringLiteral("_rels/.rels"), packageRelationships()},
        {QStringLiteral("xl/workbook.xml"), workbook(sheets)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationships(sheets.size())},
        {QStringLiteral("xl/styles.xml"), styles()},
    };
    for (qsizetype i = 0; i < sheets.size(); ++i)
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), worksheet(sheets.at(i))});

    // Declared outside the block because the buffer writes into it; zip and buffer are gone before
    // the bytes are saved.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            fail(path, QStringLiteral("无法建立 zip 包"));
        for (const auto& [name, data] : parts) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(data) != data.size())
                fail(path, QStringLiteral("无法写入部件 %1").arg(name));
            // A zip takes one entry at a time, so this one must be finished before the next is
            // opened.
            file.close();
        }
        // Closing writes the zip's central directory and returns nothing, so a failure shows only
        // in getZipError.
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            fail(path, QStringLiteral("无法完成 zip 包"));
    }
    // The bytes go to a temporary file that commit renames over the path. If a step fails, the
    // later ones are skipped, errorString tells of that step, and an earlier file at the path
    // stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(path, file.errorString());
}
