#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>

// One relationship of a part: where its target lies (a part name inside
// the package, or an outside address for an external target).
struct Relationship
{
    QString type;
    QString target;
    bool external = false;
};

// How much reading one document may take. A document needs more only when
// it is damaged or made to exhaust the memory, and is refused then.
struct DocxLimits
{
    // The .docx file itself, and each part inflated from it.
    qint64 partBytes = 256LL * 1024 * 1024;
    // Everything held for the document: the file, the parts it reaches and
    // their element trees.
    qint64 packageBytes = 512LL * 1024 * 1024;
    // How deeply the elements of a part may nest.
    int elementDepth = 512;
};

// A word-processing document read from a .docx file: its parts, their
// content types and relationships. Opening reads the zip directory, the
// content types and the main document part; any other part is inflated
// when it is first asked for, so that parts nothing refers to cost nothing.
// Every failure names the file.
class DocxPackage final
{
public:
    // Reads the file; displayName names it in failures.
    static DocxPackage open(const QString& path, const QString& displayName, const DocxLimits& limits = {});
    // Reads any Office Open XML package (a workbook too) without asking for
    // a Word document: the main part is the target of the package's
    // officeDocument relationship. formatName says in failures what the
    // file should have been (".xlsx 工作簿").
    static DocxPackage openPackage(const QString& path, const QString& displayName, const QString& formatName,
                                   const DocxLimits& limits = {});

    const QString& displayName() const { return m_displayName; }
    // The main document part, e.g. "word/document.xml".
    const QString& mainPart() const { return m_mainPart; }
    bool hasPart(const QString& name) const;
    // The part's bytes, inflated now; counted against the package's limit.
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
    struct Archive;

    DocxPackage() = default;
    // Counts bytes held for the document against its limit.
    void spend(qint64 bytes) const;

    QString m_displayName;
    QString m_mainPart;
    DocxLimits m_limits;
    // The zip file, shared by the copies of the package.
    std::shared_ptr<Archive> m_archive;
    QHash<QString, QString> m_defaultTypes;
    QHash<QString, QString> m_overrideTypes;
    mutable QHash<QString, QHash<QString, Relationship>> m_relationships;
    mutable std::map<QString, XmlNode> m_trees;
};
