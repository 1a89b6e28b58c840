#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class DocxDocument;
class DocxPackage;
class PartRelationships;

// One insertion of a document into the document being built: the inserted
// body is copied with every reference renumbered for its new home
// (relationships and the parts they name, numbering, notes, drawings,
// bookmarks), and the styles it names are added where the document lacks
// them. Nothing that makes a word processor read a file comes along: fields
// that include a file keep only what they show; outside targets that name
// files, linked pictures and VML pictures naming files are left out, with
// every reference to them, in the document and in the parts copied.
class DocxImport final
{
public:
    // blocks, when given, stands for the source's body: the blocks inserted.
    DocxImport(DocxDocument& target, const DocxPackage& source, const XmlNode* blocks = nullptr);
    void run();

private:
    // Where the element being copied comes from and goes to.
    struct Context
    {
        QString sourcePart;
        PartRelationships* relationships;
    };

    std::optional<XmlNode> transform(const XmlNode& node, const Context& context);
    // Appends the copy of child to children; a field that includes a file
    // gives what it shows.
    void appendCopy(std::vector<XmlNode>& children, const XmlNode& child, const Context& context);
    // The id of the relationship in its new part, nothing when it is left out.
    std::optional<QString> relationship(const QString& id, const Context& context);
    // The name of the copy of a part of the source (with the parts it names).
    QString copyPart(const QString& name);
    // An XML part of the source without what refers to the relationships
    // left out and without VML links to files; its own bytes when it holds
    // none of those.
    QByteArray xmlCopy(const QString& name, const QSet<QString>& leftOutIds);
    void ensureStyle(const QString& styleId);
    QString numbering(const QString& numId);
    QString note(bool footnote, const QString& id);
    void markIgnorable(const XmlNode& root);

    DocxDocument& m_target;
    const DocxPackage& m_source;
    const XmlNode* m_blocks;
    QHash<QString, QString> m_numIds;
    QHash<QString, QString> m_abstractNumIds;
    QHash<QString, QString> m_bookmarkIds;
    // The runs of the source's fields that include a file.
    QSet<const XmlNode*> m_fileFieldRuns;
};
