/*
 * Builds a Word document in memory and packs it as a .docx zip file. Text and bookmarks collect in
 * an open paragraph held in m_paragraphProperties and m_paragraphContent; a line break or a block
 * such as a table moves that paragraph to m_body, so content keeps the order of the calls. Content
 * of other packages comes in through DocxImport, which is handed this same object. toByteArray
 * wraps the body, styles, settings, numbering, notes and footer in their XML roots, lists them
 * with the further parts in the relationships and content types, and writes the zip.
 */
#include "DocxDocument.h"

#include "DocxError.h"
#include "DocxImport.h"

#include <QBuffer>
#include <QDateTime>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// The last word of a relationship type, such as styles or footer, is appended, so the slash at the
// end has to stay.
const QString RelationshipBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// Completed in the same way, for example with styles+xml.
const QString ContentTypeBase = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// The document's defaults: the fonts and size of a Chinese word processor's
// blank document, A4 pages.
const char StylesContent[] =
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Times New Roman\" w:eastAsia=\"宋体\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
    "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"24\"/>"
    "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault/></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>"
    "<w:pPr><w:widowControl w:val=\"0\"/></w:pPr></w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
    "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
    "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/>"
    "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
    "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"NoList\"><w:name w:val=\"No List\"/>"
    "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>";
// Must match the w:styleId values in StylesContent. The constructor enters them in m_styleIds, so
// that set holds the built-in styles from the start.
const char* const OwnStyles[] = {"Normal", "DefaultParagraphFont", "TableNormal", "NoList"};

// A4 in twentieths of a point. The side margins leave 11906 - 2 * 1800 = 8306 for text, the width
// that appendTable shares out. The string must begin with the bare w:sectPr start tag, because
// toByteArray inserts the footer reference right behind it.
const char SectionProperties[] =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\""
    " w:gutter=\"0\"/><w:cols w:space=\"425\"/><w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>";

// The notes every notes part begins with: the separator lines above the notes.
const char NoteSeparators[] =
    "<w:%1 w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
    "</w:pPr><w:r><w:separator/></w:r></w:p></w:%1>"
    "<w:%1 w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\""
    " w:lineRule=\"auto\"/></w:pPr><w:r><w:continuationSeparator/></w:r></w:p></w:%1>";

// The zip must already be open for writing. The entry is closed before returning, as QuaZip has
// one entry open for writing at a time.
void addFile(QuaZip& zip, const QString& name, const QByteArray& data)
{
    // The fastest compression: the document is written while the user waits,
    // and most of its size is text that compresses well at any level.
    constexpr int CompressionLevel = 1;
    // Every entry gets the zip format's first moment, not the clock's: the
    // same paper written again gives the same bytes.
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, CompressionLevel)
        || file.write(data) != data.size())
        throw DocxError(QStringLiteral("无法写出文档的部件 %1。").arg(name));
    // Closing writes out the rest of the compressed data, so an error can still show up here after
    // a write() that took all bytes.
    file.close();
    if (file.getZipError() != ZIP_OK)
        throw DocxError(QStringLiteral("无法写出文档的部件 %1。").arg(name));
}

}

DocxDocument::DocxDocument()
{
    for (const char* id : OwnStyles)
        m_styleIds.insert(QString::fromLatin1(id));
}

// Writes one run with a w:tab element in place of each tab character; empty pieces get no w:t, so
// text with a leading tab starts with w:tab. Empty text adds nothing, which matters because
// closeParagraph and finishParagraph go by whether m_paragraphContent is empty.
void DocxDocument::addRun(const QString& text)
{
    if (text.isEmpty())
        return;
    m_paragraphContent += "<w:r>";
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            m_paragraphContent += "<w:tab/>";
        if (!pieces.at(i).isEmpty()) {
            // xml:space keeps spaces at the start and end of the text. The last argument of escape
            // is false for element text and true where the value stands in an attribute.
            m_paragraphContent += "<w:t xml:space=\"preserve\">";
            XmlOutput::escape(m_paragraphContent, pieces.at(i), false);
            m_paragraphContent += "</w:t>";
        }
    }
    m_paragraphContent += "</w:r>";
}

// CR LF, a lone CR and a lone LF each end one paragraph, and two breaks in a row give an empty
// one. Text after the last break stays in the open paragraph, so the next call continues it: a, CR
// LF, b finishes a paragraph with a and leaves b open.
void DocxDocument::appendText(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        addRun(text.mid(start, i - start));
        finishParagraph();
        // Skips the LF of a pair, which would otherwise end a second, empty paragraph; start then
        // lies behind both characters.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    addRun(text.mid(start));
}

// Marks a point and not a range, as the end follows the start directly with the same id. A
// bookmark counts as content, so closeParagraph writes a paragraph that holds nothing else.
void DocxDocument::appendBookmark(const QString& name)
{
    const QByteArray id = QByteArray::number(m_nextBookmarkId++);
    m_paragraphContent += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"";
    XmlOutput::escape(m_paragraphContent, name, true);
    m_paragraphContent += "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
}

void DocxDocument::appendTable(const QList<QStringList>& rows)
{
    // Starts at 1 so that the division below is defined without rows or with empty ones. Three
    // columns get 8306 / 3 = 2768 each, and the remainder of 2 is dropped.
    qsizetype columns = 1;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    // The text width of the page, shared out evenly.
    const int width = 8306 / int(columns);
    QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        table += QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    table += "</w:tblBorders></w:tblPr><w:tblGrid>";
    for (qsizetype c = 0; c < columns; ++c)
        table += "<w:gridCol w:w=\"" + QByteArray::number(width) + "\"/>";
    table += "</w:tblGrid>";
    for (const QStringList& row : rows) {
        table += "<w:tr>";
        // Runs to the column count of the widest row, so shorter rows are filled up with empty
        // cells and match the grid.
        for (qsizetype c = 0; c < columns; ++c) {
            // The w:p is written for an empty cell too, since a table cell has to contain a
            // paragraph. Cell text becomes one run, without the treatment of tabs and line breaks
            // that appendText gives.
            table += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/></w:tcPr><w:p>";
            if (c < row.size() && !row.at(c).isEmpty()) {
                table += "<w:r><w:t xml:space=\"preserve\">";
                XmlOutput::escape(table, row.at(c), false);
                table += "</w:t></w:r>";
            }
            table += "</w:p></w:tc>";
        }
        table += "</w:tr>";
    }
    table += "</w:tbl>";
    appendBlockXml(table);
}

// The block goes in unescaped, so it must be well-formed, stand at paragraph level and use
// prefixes that the document's root declares. The open paragraph is finished first; otherwise its
// text would end up behind the block.
void DocxDocument::appendBlockXml(const QByteArray& block)
{
    closeParagraph();
    m_body += block;
}

void DocxDocument::insertDocument(const DocxPackage& source)
{
    DocxImport(*this, source).run();
}

void DocxDocument::insertBlocks(const DocxPackage& source, const XmlNode& blocks)
{
    // The importer gets the address of blocks and ends with this statement, so the caller's tree
    // has to live for the length of the call.
    DocxImport(*this, source, &blocks).run();
}

// Clearing both buffers makes the properties apply to one paragraph. They are written before the
// content, the order the format demands inside w:p. With both empty the result is an empty
// paragraph, which is how blank lines are kept.
void DocxDocument::finishParagraph()
{
    if (m_paragraphProperties.isEmpty() && m_paragraphContent.isEmpty()) {
        m_body += "<w:p/>";
    } else {
        m_body += "<w:p>";
        m_body += m_paragraphProperties;
        m_body += m_paragraphContent;
        m_body += "</w:p>";
    }
    m_paragraphProperties.clear();
    m_paragraphContent.clear();
}

// Does nothing without content, so a table after text that ended in a line break is not preceded
// by a blank paragraph. Properties set without content stay for the text that follows.
void DocxDocument::closeParagraph()
{
    if (!m_paragraphContent.isEmpty())
        finishParagraph();
}

// rootName includes its prefix, as in w:ftr, and is used again for the closing tag. content is
// inserted as it is, so it must already be escaped XML.
QByteArray DocxDocument::xmlPart(const QByteArray& rootName, const QByteArray& content)
{
    QByteArray out = m_xml.rootStart(QString::fromLatin1(rootName));
    out += content;
    out += "</" + rootName + '>';
    return out;
}

// Works on copies of the body and the relationships and writes the open paragraph without closing
// it, so more can be appended and the document written again. Throws DocxError when the zip cannot
// be written.
QByteArray DocxDocument::toByteArray()
{
    // The last paragraph is always written: a document ends with one.
    QByteArray body = m_body;
    body += "<w:p>" + m_paragraphProperties + m_paragraphContent + "</w:p>";
    QByteArray section = SectionProperties;
    // A footer reference comes first among the section's properties.
    if (!m_footer.isEmpty())
        section.insert(int(qstrlen("<w:sectPr>")), "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>");
    body += section;

    struct Written
    {
        // Path inside the zip without a leading slash; the content types add one.
        QString name;
        QByteArray data;
        // Empty for relationship parts: the Default entry for rels covers them, and the loop that
        // writes the overrides skips them.
        QString contentType;
    };
    QList<Written> parts;
    // A copy, because the fixed entries below are added at each call and would otherwise pile up
    // in the member.
    PartRelationships relationships = m_documentRelationships;
    // The format fixes the order of these elements: the note properties follow, footnotes before
    // endnotes, and compat comes after them.
    QByteArray settings = "<w:defaultTabStop w:val=\"420\"/>"
                          "<w:characterSpacingControl w:val=\"compressPunctuation\"/>";
    relationships.addFixed(QStringLiteral("rIdStyles"), RelationshipBase + QStringLiteral("styles"),
                           QStringLiteral("styles.xml"));
    relationships.addFixed(QStringLiteral("rIdSettings"), RelationshipBase + QStringLiteral("settings"),
                           QStringLiteral("settings.xml"));
    if (!m_footer.isEmpty()) {
        // The id must equal the r:id of the footer reference in the section, or the footer is not
        // found. The target is relative to the word folder, while the part's name is the full
        // path.
        relationships.addFixed(QStringLiteral("rIdFooter"), RelationshipBase + QStringLiteral("footer"),
                               QStringLiteral("footer1.xml"));
        parts.append({QStringLiteral("word/footer1.xml"), xmlPart("w:ftr", m_footer),
                      ContentTypeBase + QStringLiteral("footer+xml")});
    }
    // Added styles come last, as docDefaults has to stand before the styles.
    parts.append({QStringLiteral("word/styles.xml"), xmlPart("w:styles", QByteArray(StylesContent) + m_addedStyles),
                  ContentTypeBase + QStringLiteral("styles+xml")});
    // Inside the part the abstract definitions come before the numbering that refers to them, as
    // the format demands.
    if (!m_numbering.isEmpty()) {
        relationships.addFixed(QStringLiteral("rIdNumbering"), RelationshipBase + QStringLiteral("numbering"),
                               QStringLiteral("numbering.xml"));
        parts.append({QStringLiteral("word/numbering.xml"), xmlPart("w:numbering", m_abstractNumbering + m_numbering),
                      ContentTypeBase + QStringLiteral("numbering+xml")});
    }
    // The names follow from the one word: footnote gives the part word/footnotes.xml, the id
    // rIdfootnotes, the root w:footnotes and the settings element w:footnotePr.
    for (const auto& [notes, kind] :
         {std::pair{&m_footnotes, QStringLiteral("footnote")}, std::pair{&m_endnotes, QStringLiteral("endnote")}}) {
        if (notes->xml.isEmpty())
            continue;
        const QString partName = QStringLiteral("word/%1s.xml").arg(kind);
        relationships.addFixed(QStringLiteral("rId%1s").arg(kind), RelationshipBase + kind + QLatin1Char('s'),
                               kind + QStringLiteral("s.xml"));
        // arg replaces each %1 in the text at once. The separators take the ids -1 and 0, so the
        // notes themselves need others; the settings below name the same two.
        const QByteArray separators = QString::fromLatin1(NoteSeparators).arg(kind).toUtf8();
        parts.append({partName, xmlPart("w:" + kind.toLatin1() + "s", separators + notes->xml),
                      ContentTypeBase + kind + QStringLiteral("s+xml")});
        settings += "<w:" + kind.toLatin1() + "Pr><w:" + kind.toLatin1() + " w:id=\"-1\"/><w:" + kind.toLatin1()
            + " w:id=\"0\"/></w:" + kind.toLatin1() + "Pr>";
        // Relationship ids are looked up per part, so those used in notes need a rels file of
        // their own and cannot go into document.xml.rels.
        if (!notes->relationships.isEmpty())
            parts.append({QStringLiteral("word/_rels/%1s.xml.rels").arg(kind), notes->relationships.xml(), QString()});
    }
    settings +=
        "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\""
        " w:val=\"15\"/></w:compat>";
    parts.append({QStringLiteral("word/settings.xml"), xmlPart("w:settings", settings),
                  ContentTypeBase + QStringLiteral("settings+xml")});
    // Put in front so that the main document is the first part written after the content types and
    // the package relationships.
    parts.prepend({QStringLiteral("word/document.xml"), xmlPart("w:document", "<w:body>" + body + "</w:body>"),
                   ContentTypeBase + QStringLiteral("document.main+xml")});
    parts.append({QStringLiteral("word/_rels/document.xml.rels"), relationships.xml(), QString()});
    // The key is the path in the zip. A name ending in .rels gets an empty content type even if
    // one is recorded, which keeps it out of the overrides.
    for (auto p = m_parts.constBegin(); p != m_parts.constEnd(); ++p)
        parts.append({p.key(), p->data, p.key().endsWith(QLatin1String(".rels")) ? QString() : p->contentType});

    // Holds the title and no creation or change time, so this part does not vary from one writing
    // to the next.
    QByteArray core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>";
    XmlOutput::escape(core, m_title, false);
    core += "</dc:title></cp:coreProperties>";
    parts.append({QStringLiteral("docProps/core.xml"), core,
                  QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")});

    // The Default entries cover the extensions rels and xml. A part with a content type gets an
    // Override, so a part of m_parts with another extension needs no Default of its own.
    QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const Written& part : parts) {
        if (part.contentType.isEmpty())
            continue;
        types += "<Override PartName=\"/";
        XmlOutput::escape(types, part.name, true);
        types += "\" ContentType=\"";
        XmlOutput::escape(types, part.contentType, true);
        types += "\"/>";
    }
    types += "</Types>";
    const QByteArray packageRelationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/></Relationships>";

    // zip writes to buffer and buffer to file, so each is declared after what it uses and
    // destroyed before it.
    QByteArray file;
    QBuffer buffer(&file);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw DocxError(QStringLiteral("无法建立文档的 zip 包。"));
    addFile(zip, QStringLiteral("[Content_Types].xml"), types);
    addFile(zip, QStringLiteral("_rels/.rels"), packageRelationships);
    for (const Written& part : parts)
        addFile(zip, part.name, part.data);
    // Closing writes the zip's central directory, without which the file cannot be read, so the
    // error is checked afterwards.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw DocxError(QStringLiteral("无法建立文档的 zip 包。"));
    return file;
}
