#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class DocxDocument;
class DocxPackage;
class PartRelationships;

// One insertion of a document into the document being built: the inserted
// body is copied with every reference renumbered for its new home
// (relationships and the parts they name, numbering, notes, drawings,
// bookmarks), and the styles it names are added where the document lacks
// them.
class DocxImport final
{
public:
    DocxImport(DocxDocument& target, const DocxPackage& source);
    void run();

private:
    // Where the element being copied comes from and goes to.
    struct Context
    {
        QString sourcePart;
        PartRelationships* relationships;
    };

    std::optional<XmlNode> transform(const XmlNode& node, const Context& context);
    QString relationship(const QString& id, const Context& context);
    // The name of the copy of a part of the source (with the parts it names).
    QString copyPart(const QString& name);
    void ensureStyle(const QString& styleId);
    QString numbering(const QString& numId);
    QString note(bool footnote, const QString& id);
    void markIgnorable(const XmlNode& root);

    DocxDocument& m_target;
    const DocxPackage& m_source;
    QHash<QString, QString> m_numIds;
    QHash<QString, QString> m_abstractNumIds;
    QHash<QString, QString> m_bookmarkIds;
};
