#pragma once

// Reading back what the writer wrote: the paragraphs and contents of a
// .docx, and LibreOffice's reading of it.

#include "papers/docx/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

struct DocxContent
{
    // Every paragraph's text in document order, table cells included.
    QStringList paragraphs;
    int tables = 0;
    int pictures = 0;
    int numberedParagraphs = 0;
    int formulas = 0;
    int footnoteReferences = 0;
    int footnotes = 0;
    QByteArray documentXml;
    QByteArray numberingXml;
    QByteArray stylesXml;
    QByteArray footnotesXml;
};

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
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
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
        content.footnotes = int(content.footnotesXml.count("<w:footnote ")) - 2;
    }

    QXmlStreamReader xml(content.documentXml);
    QString paragraph;
    bool inParagraph = false;
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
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
                ++content.pictures;
            } else if (name == u"w:numId" && xml.attributes().value(QStringLiteral("w:val")) != u"0") {
                ++content.numberedParagraphs;
            } else if (name == u"m:oMath") {
                ++content.formulas;
            } else if (name == u"w:footnoteReference") {
                ++content.footnoteReferences;
            }
        } else if (xml.isEndElement()) {
            if (name == u"w:p") {
                content.paragraphs.append(paragraph);
                inParagraph = false;
            } else if (name == u"w:t") {
                inText = false;
            }
        } else if (xml.isCharacters() && inText) {
            paragraph += xml.text();
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(QStringLiteral("document.xml: ") + xml.errorString()), __FILE__, __LINE__);
    return content;
}

// Has LibreOffice convert every file to format (an extension such as "txt",
// "pdf" or "fodt") in one run; the converted files lie in outFolder under
// the files' base names.
inline bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outFolder)
{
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
    if (!soffice.waitForFinished(300'000)) {
        qWarning() << "LibreOffice did not finish:" << soffice.readAll();
        return false;
    }
    return soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0;
}

// The file of outFolder that LibreOffice made from file.
inline QString ConvertedPath(const QString& outFolder, const QString& file, const QString& extension)
{
    return QDir(outFolder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
}

// The lines of a text file LibreOffice wrote (UTF-8, maybe with a byte order mark).
inline QStringList TextLines(const QString& path)
{
    QString text = QString::fromUtf8(ReadFile(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}
