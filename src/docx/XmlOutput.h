#pragma once

#include "XmlTree.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Writes XML of the document being built. Every namespace gets one prefix
// for the whole document (the usual one where there is a usual one), and
// every part's root element declares them all, so that fragments written
// early stay valid whatever namespaces later insertions bring.
class XmlOutput final
{
public:
    XmlOutput();

    // The prefix of a namespace, assigned on first use.
    QString prefix(const QString& ns);
    // A namespace that may be ignored by readers that do not know it.
    void markIgnorable(const QString& ns);

    // Appends an element tree.
    void write(QByteArray& out, const XmlNode& node);
    // The start tag of a part's root element (qualified name), declaring
    // every namespace and the ignorable ones.
    QByteArray rootStart(const QString& qualifiedName);
    // A whole part whose root element is root, for an output of its own:
    // the root declares every namespace the output has given a prefix.
    QByteArray part(const XmlNode& root);

    // Text and attribute values with the markup characters escaped and the
    // characters XML cannot hold left out.
    static void escape(QByteArray& out, const QString& text, bool attribute);
    static QString withoutInvalidCharacters(const QString& text);

private:
    QString qualified(const QString& ns, const QString& name);
    void writeAttributes(QByteArray& out, const XmlNode& node);
    // The declaration, then the root's start tag up to its attributes.
    QByteArray startOfRoot(const QString& qualifiedName);
    QString prefixList(const QString& resolved);

    QHash<QString, QString> m_prefixes;
    QSet<QString> m_usedPrefixes;
    QList<QString> m_order;
    QList<QString> m_ignorable;
};
