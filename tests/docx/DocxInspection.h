/*
 * Helpers that build small .docx packages for tests and examine finished ones. On the building
 * side, Picture, ChartParagraph and the relationship functions give XML fragments, DocxParts joins
 * them into a list of parts, and WriteZip stores that list as a file. On the reading side,
 * ReadDocx counts what the document holds, UnresolvedRelationshipIds looks for dangling
 * references, and AllParts gives the unpacked bytes. ConvertWithLibreOffice adds the judgement of
 * a second program, whose output ConvertedPath locates and TextLines splits. Everything is inline,
 * so that several test programs can include it.
 */
#pragma once

// Reading back what the writer wrote: the paragraphs and contents of a
// .docx, and LibreOffice's reading of it.

#include "docx/DocxPackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Filled by ReadDocx. The counts come from the main document part, except footnotes, which is
// taken from the footnotes part; comparing it with footnoteReferences shows whether notes and
// references match.
struct DocxContent
{
    // Every paragraph's text in document order, table cells included.
    QStringList paragraphs;
    int tables = 0;
    // Counts places that refer to a picture, not picture files: one image used twice counts as
    // two.
    int pictures = 0;
    int numberedParagraphs = 0;
    int formulas = 0;
    int footnoteReferences = 0;
    int footnotes = 0;
    QByteArray documentXml;
    // Stays empty if the package has no numbering part; footnotesXml behaves likewise.
    QByteArray numberingXml;
    QByteArray stylesXml;
    QByteArray footnotesXml;
};

// Returns empty bytes for a file that cannot be opened, the same as for an empty one.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short or failed write returns a count other than the size, so it counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Writes a zip file of the given entries (name, bytes).
inline bool WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : entries) {
        // QuaZip can have only one entry of an archive open for writing at a time, so each is
        // closed before the next begins.
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(data) != data.size())
            return false;
        file.close();
    }
    zip.close();
    // Asked after close(), because the zip's central directory is written there and an error in it
    // would otherwise be missed.
    return zip.getZipError() == ZIP_OK;
}

// A relationship of a type such as "image" or "hyperlink".
inline QByteArray RelationshipElement(const QString& id, const QString& type, const QString& target,
                                      bool external = false)
{
    // The four values go in with one arg() call, which does not search inserted text again: a
    // target such as "my%20file.png" keeps its "%20", where chained calls could take it for a
    // placeholder. Only the target is escaped, so id and type must already be fit for XML.
    return QStringLiteral("<Relationship Id=\"%1\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2\" "
                          "Target=\"%3\"%4/>")
        .arg(id, type, target.toHtmlEscaped(), external ? QStringLiteral(" TargetMode=\"External\"") : QString())
        .toUtf8();
}

inline QByteArray ImageRelationship(const QString& id, const QString& target, bool external = false)
{
    return RelationshipElement(id, QStringLiteral("image"), target, external);
}

// The parts' relationship part: the relationship elements inside.
inline QByteArray RelationshipsPart(const QByteArray& relationships)
{
    // The elements are inserted as they are, so callers join the results of RelationshipElement
    // without a separator.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relationships + "</Relationships>";
}

// The parts of a small .docx: its body (prefixes w, r, wp, a, pic and c),
// the document part's relationships and any further parts.
inline QList<std::pair<QString, QByteArray>> DocxParts(const QByteArray& body, const QByteArray& relationships = {},
                                                       const QList<std::pair<QString, QByteArray>>& parts = {})
{
    // Body and relationships go in unescaped and must be well-formed, using only the prefixes
    // declared on w:document. Types are given by file extension except for two named parts, so a
    // chart has to be called word/charts/chart1.xml to get its type.
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
         "ContentType=\"image/png\"/><Default Extension=\"vml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/charts/chart1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
         "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><w:body>"
             + body + "</w:body></w:document>"},
        {QStringLiteral("word/_rels/document.xml.rels"), RelationshipsPart(relationships)}};
    // Further parts need names other than the four above; WriteZip would store a second entry
    // under the same name.
    entries += parts;
    return entries;
}

// A picture paragraph whose blip embeds and/or links by relationship id.
inline QByteArray Picture(const QByteArray& blipAttributes)
{
    // Sizes are in EMU, 914400 to the inch: 95250 is 10 pixels at 96 dpi. The argument is the
    // blip's attribute text, such as r:embed="rId5", and the id must be in the relationships given
    // to DocxParts.
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"95250\" cy=\"95250\"/><wp:docPr id=\"1\" name=\"p\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
        + blipAttributes
        + "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
          "<a:ext cx=\"95250\" cy=\"95250\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic>"
          "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

// A minimal chart part: two bars.
inline const QByteArray ChartXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c:chartSpace "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><c:chart><c:plotArea>"
    "<c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:ser><c:idx val=\"0\"/>"
    "<c:order val=\"0\"/><c:val><c:numLit><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>3</c:v></c:pt>"
    "<c:pt idx=\"1\"><c:v>5</c:v></c:pt></c:numLit></c:val></c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/>"
    "</c:barChart><c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
    "<c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/><c:scaling>"
    "<c:orientation val=\"minMax\"/></c:scaling><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>"
    "</c:plotArea></c:chart><c:userShapes r:id=\"rIdShapes\"/></c:chartSpace>";

// Measures 1828800 by 1371600 EMU, which is 2 by 1.5 inches. The document's relationships must
// define rIdChart, and ChartXml in turn uses rIdShapes, which belongs in the chart part's own
// relationships.
inline const QByteArray ChartParagraph =
    "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1828800\" cy=\"1371600\"/><wp:docPr id=\"7\" name=\"c\"/>"
    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
    "r:id=\"rIdChart\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";

// A small PNG picture carrying a text of its own, so that its bytes are known.
inline QByteArray PngWith(const QString& text, QRgb colour)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    // Stored in the PNG as text, so two pictures of the same colour still differ in their bytes
    // and can be told apart in a package.
    image.setText(QStringLiteral("Comment"), text);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Every part of a package, one after another: for "these bytes are nowhere in it".
inline QByteArray AllParts(const QString& path)
{
    // Entries are unpacked first, since compressed data would not show the bytes being looked for.
    // A file that does not open as a zip also gives an empty result, so a search that finds
    // nothing means something only for a package known to open.
    QByteArray all;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return all;
    QuaZipFile file(&zip);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (file.open(QIODevice::ReadOnly)) {
            all += file.readAll();
            file.close();
        }
    }
    return all;
}

// The relationship ids that the XML parts of a written package use (r:id,
// r:embed, r:link, o:relid...) and that the part's relationships lack, as
// "part: id".
inline QStringList UnresolvedRelationshipIds(const QString& path)
{
    QStringList unresolved;
    const DocxPackage package = DocxPackage::open(path, path);
    QuaZip zip(path);
    // Returns a message, not an empty list, because callers take an empty list to mean that all is
    // well.
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("not a zip file")};
    for (const QString& name : zip.getFileNameList()) {
        const QString type = package.contentType(name);
        // Relationship parts declare ids and do not use them, so they are passed over. Of the rest
        // only XML is parsed; VML drawings are named separately because their content type does
        // not end in "xml".
        if (name.endsWith(QLatin1String(".rels"))
            || !(type.endsWith(QLatin1String("xml")) || type.endsWith(QLatin1String("vmlDrawing"))))
            continue;
        const QHash<QString, Relationship>& relationships = package.relationships(name);
        QXmlStreamReader xml(package.part(name));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                // Compares namespaces, not prefixes, so a part that binds the same namespace to
                // another prefix is checked as well.
                const bool refers =
                    a.namespaceUri() == Ns::R || (a.namespaceUri() == Ns::O && a.name() == QLatin1String("relid"));
                // Reports each use, for example "word/document.xml: rId9", so an id missing in two
                // places appears twice.
                if (refers && !relationships.contains(a.value().toString()))
                    unresolved.append(name + QStringLiteral(": ") + a.value().toString());
            }
        }
        // Malformed XML ends the loop early; it joins the list so that an unread remainder does
        // not pass as resolved.
        if (xml.hasError())
            unresolved.append(name + QStringLiteral(": ") + xml.errorString());
    }
    return unresolved;
}

// Parses the written package with the zip reader and a plain XML reader.
inline DocxContent ReadDocx(const QString& path)
{
    DocxContent content;
    const DocxPackage package = DocxPackage::open(path, path);
    content.documentXml = package.part(QStringLiteral("word/document.xml"));
    if (package.hasPart(QStringLiteral("word/numbering.xml")))
        content.numberingXml = package.part(QStringLiteral("word/numbering.xml"));
    content.stylesXml = package.part(QStringLiteral("word/styles.xml"));
    if (package.hasPart(QStringLiteral("word/footnotes.xml"))) {
        content.footnotesXml = package.part(QStringLiteral("word/footnotes.xml"));
        // Two footnote elements are taken off for the separator lines that the part holds besides
        // real notes: 5 elements mean 3 notes. The space in the search text keeps w:footnotes and
        // w:footnoteRef from being counted.
        content.footnotes = int(content.footnotesXml.count("<w:footnote ")) - 2;
    }

    QXmlStreamReader xml(content.documentXml);
    QString paragraph;
    bool inParagraph = false;
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Names are compared with their prefix, so this works for documents that use the customary
        // w, a, v and m.
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"w:p") {
                inParagraph = true;
                paragraph.clear();
            } else if (name == u"w:t") {
                inText = true;
            } else if (name == u"w:tab" && inParagraph) {
                paragraph += QLatin1Char('\t');
            } else if (name == u"w:tbl") {
                ++content.tables;
            } else if (name == u"a:blip" || name == u"v:imagedata") {
                // Covers both ways of placing a picture: DrawingML's blip and the older VML image
                // data.
                ++content.pictures;
            } else if (name == u"w:numId" && xml.attributes().value(QStringLiteral("w:val")) != u"0") {
                // A w:numId of 0 takes a paragraph out of its list, so it is not counted.
                ++content.numberedParagraphs;
            } else if (name == u"m:oMath") {
                ++content.formulas;
            } else if (name == u"w:footnoteReference") {
                ++content.footnoteReferences;
            }
        } else if (xml.isEndElement()) {
            if (name == u"w:p") {
                // Added when the paragraph ends, also if it has no text, so empty paragraphs keep
                // their place in the list.
                content.paragraphs.append(paragraph);
                inParagraph = false;
            } else if (name == u"w:t") {
                inText = false;
            }
        } else if (xml.isCharacters() && inText) {
            // The reader may deliver one text in several pieces, hence the appending. Only w:t
            // counts, so formula text in m:t and field instructions stay out.
            paragraph += xml.text();
        }
    }
    // Marks the running test as failed but does not leave it; the caller still receives what was
    // read up to the error.
    if (xml.hasError())
        QTest::qFail(qPrintable(QStringLiteral("document.xml: ") + xml.errorString()), __FILE__, __LINE__);
    return content;
}

// Has LibreOffice convert every file to format (an extension such as "txt",
// "pdf" or "fodt") in one run; the converted files lie in outFolder under
// the files' base names.
inline bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outFolder)
{
    // One LibreOffice profile for all calls in this process, apart from the user's own. With a
    // shared profile, an instance already running could take over the request and this process
    // would end before the files were made.
    static QTemporaryDir profile;
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--convert-to"),
                          format,
                          QStringLiteral("--outdir"),
                          outFolder};
    arguments += files;
    soffice.start(QStringLiteral("soffice"), arguments);
    // 300,000 ms are five minutes for all files together. After a timeout, the QProcess destructor
    // kills the program that is still running.
    if (!soffice.waitForFinished(300'000)) {
        qWarning() << "LibreOffice did not finish:" << soffice.readAll();
        return false;
    }
    return soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0;
}

// The file of outFolder that LibreOffice made from file.
inline QString ConvertedPath(const QString& outFolder, const QString& file, const QString& extension)
{
    // Drops only the last extension: "a.b.docx" becomes "a.b.pdf". Files of the same base name
    // from different folders therefore end up at one path and should not share a run.
    return QDir(outFolder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
}

// The lines of a text file LibreOffice wrote (UTF-8, maybe with a byte order mark).
inline QStringList TextLines(const QString& path)
{
    QString text = QString::fromUtf8(ReadFile(path));
    // Left in place, the mark would make the first line differ from the expected text without
    // being visible.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A newline at the end leaves an empty last element: "a\nb\n" gives "a", "b" and "". A file
    // that cannot be read gives a single empty line.
    return text.split(QLatin1Char('\n'));
}
