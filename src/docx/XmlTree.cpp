/*
 * Reads the bytes of an XML part into a tree of XmlNode, and holds the tree's lookup and editing
 * methods. ParseXml follows the reader's tokens with a stack of open elements: a finished element
 * moves into its parent, and the outermost one becomes the root. Scopes grows and shrinks with
 * that stack to resolve prefixes inside attribute values, Names lets nodes share repeated strings,
 * and spend charges the growing tree to the caller's budget. Broken XML and exceeded limits end in
 * a DocxError, never in a partial tree.
 */
#include "XmlTree.h"

#include "DocxError.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace Ns {
// Constants at namespace scope are private to their file unless first declared extern, which the
// header included above does.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString M = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/math");
const QString Mc = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString Wp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString O = QStringLiteral("urn:schemas-microsoft-com:office:office");
const QString Xml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString PackageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString ContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
}

QString XmlNode::attribute(const QString& attributeNs, const QString& attributeName) const
{
    for (const XmlAttribute& a : attributes) {
        if (a.name == attributeName && a.ns == attributeNs)
            return a.value;
    }
    // An attribute that is present but empty gives the same result.
    return {};
}

void XmlNode::setAttribute(const QString& attributeNs, const QString& attributeName, const QString& value)
{
    for (XmlAttribute& a : attributes) {
        if (a.name == attributeName && a.ns == attributeNs) {
            a.value = value;
            return;
        }
    }
    // A new attribute goes last, while a changed one keeps its place.
    attributes.append({attributeNs, attributeName, value});
}

void XmlNode::removeAttribute(const QString& attributeNs, const QString& attributeName)
{
    attributes.removeIf([&](const XmlAttribute& a) { return a.name == attributeName && a.ns == attributeNs; });
}

// The result points into children, so adding or removing children can leave it dangling.
const XmlNode* XmlNode::child(const QString& childNs, const QString& childName) const
{
    for (const XmlNode& c : children) {
        if (c.is(childNs, childName))
            return &c;
    }
    return nullptr;
}

bool IsPrefixListAttribute(const XmlAttribute& attribute)
{
    static const QStringList names{QStringLiteral("Ignorable"),        QStringLiteral("Requires"),
                                   QStringLiteral("ProcessContent"),   QStringLiteral("MustUnderstand"),
                                   QStringLiteral("PreserveElements"), QStringLiteral("PreserveAttributes")};
    return attribute.ns == Ns::Mc && names.contains(attribute.name);
}

namespace {

// The namespace declarations in scope, innermost last. Most elements
// declare none and cost no scope of their own.
class Scopes
{
public:
    // Must be called once for each start tag and matched by one pop at the end tag. m_declares
    // then has one entry per open element, which tells pop whether a scope goes with it.
    void push(const QXmlStreamNamespaceDeclarations& declarations)
    {
        m_declares.push_back(!declarations.isEmpty());
        if (declarations.isEmpty())
            return;
        QHash<QString, QString> scope;
        for (const QXmlStreamNamespaceDeclaration& d : declarations)
            scope.insert(d.prefix().toString(), d.namespaceUri().toString());
        m_scopes.push_back(std::move(scope));
    }
    void pop()
    {
        if (m_declares.back())
            m_scopes.pop_back();
        m_declares.pop_back();
    }
    QString resolve(const QString& prefix) const
    {
        // Searched from the innermost scope outwards, so that a prefix declared again hides the
        // outer declaration.
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            const auto found = scope->constFind(prefix);
            if (found != scope->constEnd())
                return found.value();
        }
        return {};
    }

private:
    std::vector<QHash<QString, QString>> m_scopes;
    // Per open element: whether it declared a scope.
    std::vector<bool> m_declares;
};

// The names and namespaces of a part, each held once: the nodes share the
// text of the few dozen names a part repeats thousands of times.
class Names
{
public:
    QString get(QStringView name)
    {
        // Looked up without a copy; copied once, when first seen.
        const QString key = QString::fromRawData(name.data(), name.size());
        const auto found = m_names.constFind(key);
        if (found != m_names.constEnd())
            return *found;
        // The key only borrows the reader's characters, which do not outlive the token. The set
        // must hold a real copy.
        const QString held = name.toString();
        m_names.insert(held);
        return held;
    }

private:
    QSet<QString> m_names;
};

// "w14 wp14" becomes "{uri} {uri}"; "w14:para" becomes "{uri}para".
QString resolvePrefixList(const QString& value, const Scopes& scopes)
{
    QStringList tokens = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& token : tokens) {
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        const QString prefix = colon < 0 ? token : token.left(colon);
        const QString rest = colon < 0 ? QString() : token.mid(colon + 1);
        const QString ns = scopes.resolve(prefix);
        // Markup compatibility makes an undeclared prefix here an error.
        if (ns.isEmpty())
            return {};
        token = QLatin1Char('{') + ns + QLatin1Char('}') + rest;
    }
    return tokens.join(QLatin1Char(' '));
}

}

namespace {

// The budget belongs to the caller and is not refilled here, so parts parsed with the same one
// draw on a single sum. With 100 bytes left, a charge of 100 passes and one of 101 is refused.
void spend(XmlBudget& budget, qint64 bytes, const QString& partName)
{
    budget.bytes -= bytes;
    if (budget.bytes < 0)
        throw DocxError(QStringLiteral("%1 太大,读入它需要的内存超出了限度").arg(partName));
}

// What a node costs in memory, roughly: the node and its strings.
qint64 estimatedSize(const XmlNode& node)
{
    // A QString holds two bytes per UTF-16 unit, so the name "tbl" counts 6. Strings shared
    // through Names are counted in full for each node. Children are left out, since each is
    // charged when it is read.
    qint64 size = qint64(sizeof(XmlNode)) + 2 * (node.ns.size() + node.name.size() + node.text.size());
    for (const XmlAttribute& a : node.attributes)
        size += qint64(sizeof(XmlAttribute)) + 2 * (a.ns.size() + a.name.size() + a.value.size());
    return size;
}

}

XmlNode ParseXml(const QByteArray& data, const QString& partName, XmlBudget& budget)
{
    QXmlStreamReader reader(data);
    Scopes scopes;
    Names names;
    // The elements whose end tag has not come yet, outermost first. Each is held by value and
    // joins its parent only when complete.
    std::vector<XmlNode> open;
    XmlNode root;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Comes before the attributes are read, because an element's own declarations already
            // apply to them.
            scopes.push(reader.namespaceDeclarations());
            XmlNode node;
            node.ns = names.get(reader.namespaceUri());
            node.name = names.get(reader.name());
            const QXmlStreamAttributes attributes = reader.attributes();
            node.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute& a : attributes) {
                XmlAttribute attribute{names.get(a.namespaceUri()), names.get(a.name()), a.value().toString()};
                if (IsPrefixListAttribute(attribute)) {
                    const QString resolved = resolvePrefixList(attribute.value, scopes);
                    // A blank list also resolves to nothing and is accepted. Only a list that had
                    // tokens and came back empty names an undeclared prefix.
                    if (resolved.isEmpty() && !attribute.value.trimmed().isEmpty())
                        throw DocxError(QStringLiteral("%1 的 %2 属性列出了没有声明的命名空间前缀(第 %3 行)")
                                            .arg(partName, attribute.name, QString::number(reader.lineNumber())));
                    attribute.value = resolved;
                }
                node.attributes.append(std::move(attribute));
            }
            // The new element is not on the stack yet: with a maximum of 3, the fourth level finds
            // three open elements and is refused. This keeps recursive walks of the tree within
            // bounds.
            if (int(open.size()) >= budget.maximumDepth)
                throw DocxError(
                    QStringLiteral("%1 的元素嵌套超过 %2 层(第 %3 行)")
                        .arg(partName, QString::number(budget.maximumDepth), QString::number(reader.lineNumber())));
            spend(budget, estimatedSize(node), partName);
            open.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement: {
            scopes.pop();
            // Moved out before pop_back destroys its slot; after that, back() is the parent.
            XmlNode node = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                root = std::move(node);
                haveRoot = true;
            } else {
                open.back().children.push_back(std::move(node));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace outside the root has no element to hold it and is left out.
            if (!open.empty()) {
                // Charged as a whole node even when the text joins the one before it.
                spend(budget, qint64(sizeof(XmlNode)) + 2 * reader.text().size(), partName);
                std::vector<XmlNode>& siblings = open.back().children;
                // The reader can deliver neighbouring text in pieces, for example on both sides of
                // a comment. Joining them makes a<!--x-->b the single text node "ab".
                if (!siblings.empty() && !siblings.back().isElement())
                    siblings.back().text += reader.text();
                else
                    siblings.push_back(XmlNode{{}, {}, reader.text().toString(), {}, {}});
            }
            break;
        // Comments and processing instructions have no place in the tree and are dropped.
        default:
            break;
        }
    }
    // atEnd is also true after an error, so data that breaks off early leaves the loop and is
    // refused here, even with elements still open.
    if (reader.hasError() || !haveRoot) {
        throw DocxError(QStringLiteral("%1 不是格式正确的 XML(第 %2 行:%3)")
                            .arg(partName, QString::number(reader.lineNumber()), reader.errorString()));
    }
    return root;
}
