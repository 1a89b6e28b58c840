#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>

// One relationship of a part: where its target lies (a part name inside
// the package, or an outside address for an external target).
struct Relationship
{
    QString type;
    QString target;
    bool external = false;
};

// A word-processing document read from a .docx file: its parts, their
// content types and relationships. The whole file is read and checked when
// it is opened; every failure names the file.
class DocxPackage final
{
public:
    // Reads the file; displayName names it in failures.
    static DocxPackage open(const QString& path, const QString& displayName);

    const QString& displayName() const { return m_displayName; }
    // The main document part, e.g. "word/document.xml".
    const QString& mainPart() const { return m_mainPart; }
    bool hasPart(const QString& name) const { return m_parts.contains(name); }
    QByteArray part(const QString& name) const;
    QString contentType(const QString& name) const;
    // The relationships of a part by id (none when it has no relationship part).
    const QHash<QString, Relationship>& relationships(const QString& name) const;
    // The target of the part's first relationship of a type ending in typeSuffix.
    QString relatedPart(const QString& name, const QString& typeSuffix) const;
    // The element tree of an XML part, parsed once.
    const XmlNode& xml(const QString& name) const;

    // A failure that names this file.
    [[noreturn]] void fail(const QString& reason) const;

private:
    DocxPackage() = default;

    QString m_displayName;
    QString m_mainPart;
    QHash<QString, QByteArray> m_parts;
    QHash<QString, QString> m_defaultTypes;
    QHash<QString, QString> m_overrideTypes;
    mutable QHash<QString, QHash<QString, Relationship>> m_relationships;
    mutable std::map<QString, XmlNode> m_trees;
};
