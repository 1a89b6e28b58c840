#pragma once

#include "PartRelationships.h"
#include "XmlOutput.h"
#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class DocxPackage;

// A word-processing document (Office Open XML, .docx) built from the start
// to the end, as text is typed: text is appended at the end, and another
// document can be inserted at the end the way a word processor inserts a
// file there. Text goes in the document's default paragraph style.
class DocxDocument final
{
public:
    DocxDocument();

    // The title kept in the document's properties.
    void setTitle(const QString& title) { m_title = title; }
    // The footer of every page: paragraphs (w:p elements) written with the
    // prefixes w and r; none when empty.
    void setFooter(const QByteArray& paragraphs) { m_footer = paragraphs; }

    // Appends text at the end. Each line end ("\r\n", "\r" or "\n") ends
    // the paragraph; a tab is a tab.
    void appendText(const QString& text);
    // Appends a table of plain text cells with grid lines, in a paragraph
    // of its own.
    void appendTable(const QList<QStringList>& rows);
    // Marks the end of the text so far with a bookmark of that name, which
    // a word processor keeps but does not show.
    void appendBookmark(const QString& name);
    // Appends one block (a w:p or w:tbl element) written with the prefixes
    // w, r and m.
    void appendBlockXml(const QByteArray& block);

    // Inserts the body of another document at the end: its first paragraph
    // continues the current one, the others follow whole, and the text
    // appended afterwards starts a new paragraph. Pictures and other parts,
    // numbering, footnotes, endnotes and the styles the content uses come
    // along; headers, footers, comments and section properties stay behind.
    void insertDocument(const DocxPackage& source);
    // Inserts some of another document's body the same way: blocks is an
    // element whose children are paragraphs, tables and marks of source's
    // main part, whole or cut (the references they hold are source's).
    void insertBlocks(const DocxPackage& source, const XmlNode& blocks);

    // The finished .docx file.
    QByteArray toByteArray();

private:
    friend class DocxImport;

    struct Part
    {
        QByteArray data;
        QString contentType;
    };
    struct Notes
    {
        QByteArray xml;
        int nextId = 1;
        PartRelationships relationships;
    };

    void addRun(const QString& text);
    void finishParagraph();
    // Ends the current paragraph when it holds anything.
    void closeParagraph();
    QByteArray xmlPart(const QByteArray& rootName, const QByteArray& content);

    QString m_title;
    QByteArray m_footer;
    XmlOutput m_xml;
    QByteArray m_body;
    QByteArray m_paragraphProperties;
    QByteArray m_paragraphContent;
    PartRelationships m_documentRelationships;
    QSet<QString> m_styleIds;
    QByteArray m_addedStyles;
    QByteArray m_abstractNumbering;
    QByteArray m_numbering;
    int m_nextAbstractNumId = 1;
    int m_nextNumId = 1;
    Notes m_footnotes;
    Notes m_endnotes;
    // Parts copied from inserted documents, by name, and their origins.
    QMap<QString, Part> m_parts;
    QHash<QString, QString> m_copiedParts;
    int m_nextDrawingId = 1;
    int m_nextBookmarkId = 1;
};
