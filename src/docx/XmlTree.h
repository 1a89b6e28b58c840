#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// A small element tree of an XML part, with every name resolved to its
// namespace: the merging of documents works on namespaces, never on the
// prefixes a word processor happened to choose. Text is kept exactly,
// whitespace included.
struct XmlAttribute
{
    QString ns;
    QString name;
    QString value;
};

struct XmlNode
{
    // An element has a name; a text node has none and only text.
    QString ns;
    QString name;
    QString text;
    QList<XmlAttribute> attributes;
    std::vector<XmlNode> children;

    bool isElement() const { return !name.isEmpty(); }
    bool is(const QString& elementNs, const QString& elementName) const
    {
        return name == elementName && ns == elementNs;
    }
    // The value of an attribute, empty when it is missing.
    QString attribute(const QString& attributeNs, const QString& attributeName) const;
    void setAttribute(const QString& attributeNs, const QString& attributeName, const QString& value);
    void removeAttribute(const QString& attributeNs, const QString& attributeName);
    // The first child element of that name, nullptr when there is none.
    const XmlNode* child(const QString& childNs, const QString& childName) const;
};

// What parsing a part may take: how deeply its elements may nest (the tree
// is walked recursively, so a deeper one is refused), and the memory left
// for its tree, an estimate counted down as the tree grows.
struct XmlBudget
{
    int maximumDepth;
    qint64 bytes;
};

// Parses an XML part; partName names it in the failure. The attributes of
// markup compatibility that list namespace prefixes (Ignorable, Requires...)
// come back with each prefix replaced by "{namespace}", since the prefixes
// of the written document differ. A part nested deeper or needing more
// memory than the budget allows is refused as soon as that shows.
XmlNode ParseXml(const QByteArray& data, const QString& partName, XmlBudget& budget);

// Well-known namespaces.
namespace Ns {
extern const QString W; // wordprocessingml main
extern const QString R; // relationships in markup
extern const QString M; // office math
extern const QString Mc; // markup compatibility
extern const QString Wp; // drawing in a document
extern const QString O; // VML office
extern const QString Xml; // xml:space
extern const QString PackageRelationships;
extern const QString ContentTypes;
}

// The names of the markup-compatibility attributes that list prefixes.
bool IsPrefixListAttribute(const XmlAttribute& attribute);
