/*
 * Turns XmlNode trees into the bytes of XML parts, writing each namespace as a prefix. One prefix
 * table serves all calls on an object: writing names adds to it, and a root start tag declares
 * what it holds at that moment. Fragments therefore have to be written before the root start tag
 * that is to cover them. Text and attribute values pass through escape, which first drops the
 * characters XML does not allow.
 */
#include "XmlOutput.h"

namespace {

// A namespace and the prefix it gets as long as that prefix is still free.
struct KnownNamespace
{
    const char* prefix;
    const char* uri;
};

// The prefixes word processors use, declared by every written part.
const KnownNamespace Known[] = {
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"c", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
    {"v", "urn:schemas-microsoft-com:vml"},
    {"o", "urn:schemas-microsoft-com:office:office"},
    {"w10", "urn:schemas-microsoft-com:office:word"},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
    {"w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
    {"wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
    {"wpi", "http://schemas.microsoft.com/office/word/2010/wordprocessingInk"},
    {"wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"a14", "http://schemas.microsoft.com/office/drawing/2010/main"},
};

// Below 0x20 only tab, line feed and carriage return pass; surrogates, 0xFFFE and 0xFFFF do not.
bool isValidXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

}

XmlOutput::XmlOutput()
{
    // XML reserves these two names, so they count as taken from the start.
    m_usedPrefixes.insert(QStringLiteral("xml"));
    m_usedPrefixes.insert(QStringLiteral("xmlns"));
    // The main namespaces are declared whether or not the document uses them.
    for (const char* ns : {Known[0].uri, Known[1].uri, Known[2].uri, Known[3].uri})
        prefix(QString::fromLatin1(ns));
}

QString XmlOutput::prefix(const QString& ns)
{
    const auto found = m_prefixes.constFind(ns);
    if (found != m_prefixes.constEnd())
        return found.value();
    QString chosen;
    for (const KnownNamespace& known : Known) {
        if (ns == QLatin1String(known.uri))
            chosen = QString::fromLatin1(known.prefix);
    }
    // Reached with nothing chosen for a namespace outside the table. Used prefixes are stepped
    // over, so the first such namespace gets ns1 and the next ns2.
    for (int n = 1; chosen.isEmpty() || m_usedPrefixes.contains(chosen); ++n)
        chosen = QStringLiteral("ns%1").arg(n);
    m_prefixes.insert(ns, chosen);
    m_usedPrefixes.insert(chosen);
    // The root declares namespaces in this order; the hash alone would give no stable one.
    m_order.append(ns);
    return chosen;
}

void XmlOutput::markIgnorable(const QString& ns)
{
    if (!ns.isEmpty() && !m_ignorable.contains(ns)) {
        // Gives the namespace a prefix even if no element uses it, because the Ignorable list may
        // name only declared prefixes.
        prefix(ns);
        m_ignorable.append(ns);
    }
}

QString XmlOutput::qualified(const QString& ns, const QString& name)
{
    // No default namespace is ever declared here, so a name without a prefix stays in no
    // namespace.
    if (ns.isEmpty())
        return name;
    // The xml prefix is bound by the standard itself and needs no declaration, so it stays out of
    // the table.
    if (ns == Ns::Xml)
        return QStringLiteral("xml:") + name;
    return prefix(ns) + QLatin1Char(':') + name;
}

// The reverse of what ParseXml does to these lists. Each token must begin with a namespace in
// braces: with u standing for a namespace whose prefix is ns1, "{u} {u}para" becomes "ns1
// ns1:para".
QString XmlOutput::prefixList(const QString& resolved)
{
    QStringList tokens = resolved.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& token : tokens) {
        const qsizetype close = token.indexOf(QLatin1Char('}'));
        const QString ns = token.mid(1, close - 1);
        const QString rest = token.mid(close + 1);
        token = rest.isEmpty() ? prefix(ns) : prefix(ns) + QLatin1Char(':') + rest;
    }
    return tokens.join(QLatin1Char(' '));
}

// Recurses once per level of nesting, so the tree's depth decides the stack used; for a parsed
// tree that depth is bounded by XmlBudget::maximumDepth.
void XmlOutput::write(QByteArray& out, const XmlNode& node)
{
    if (!node.isElement()) {
        escape(out, node.text, false);
        return;
    }
    const QByteArray name = qualified(node.ns, node.name).toUtf8();
    out += '<';
    out += name;
    writeAttributes(out, node);
    if (node.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const XmlNode& child : node.children)
        write(out, child);
    out += "</";
    out += name;
    out += '>';
}

void XmlOutput::writeAttributes(QByteArray& out, const XmlNode& node)
{
    for (const XmlAttribute& a : node.attributes) {
        out += ' ';
        out += qualified(a.ns, a.name).toUtf8();
        out += "=\"";
        // In the tree these lists hold whole namespaces, which a reader of the file would not take
        // for prefixes.
        escape(out, IsPrefixListAttribute(a) ? prefixList(a.value) : a.value, true);
        out += '"';
    }
}

QByteArray XmlOutput::rootStart(const QString& qualifiedName)
{
    return startOfRoot(qualifiedName) + '>';
}

QByteArray XmlOutput::part(const XmlNode& root)
{
    // The content first, so that every namespace it uses has its prefix
    // when the root declares them.
    QByteArray content;
    for (const XmlNode& child : root.children)
        write(content, child);
    // The root's own attributes and name can bring in new namespaces as well, so both are worked
    // out before startOfRoot lists the declarations.
    QByteArray attributes;
    writeAttributes(attributes, root);
    const QString name = qualified(root.ns, root.name);
    return startOfRoot(name) + attributes + '>' + content + "</" + name.toUtf8() + '>';
}

QByteArray XmlOutput::startOfRoot(const QString& qualifiedName)
{
    QStringList ignorable;
    for (const QString& ns : m_ignorable)
        ignorable.append(prefix(ns));
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<";
    out += qualifiedName.toUtf8();
    for (const QString& ns : m_order) {
        out += " xmlns:" + m_prefixes.value(ns).toUtf8() + "=\"";
        escape(out, ns, true);
        out += '"';
    }
    // The constructor gave this namespace its prefix, so the attribute's own prefix is among the
    // declarations above.
    if (!ignorable.isEmpty())
        out += " " + prefix(Ns::Mc).toUtf8() + ":Ignorable=\"" + ignorable.join(QLatin1Char(' ')).toUtf8() + '"';
    return out;
}

QString XmlOutput::withoutInvalidCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair stands for one character from 0x10000 up, which XML allows, so both
        // halves are kept. A half without its partner matches neither branch and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
        } else if (!c.isSurrogate() && isValidXmlCharacter(c.unicode())) {
            kept.append(c);
        }
    }
    return kept;
}

void XmlOutput::escape(QByteArray& out, const QString& text, bool attribute)
{
    const QString clean = withoutInvalidCharacters(text);
    QString escaped;
    escaped.reserve(clean.size());
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        // XML forbids a bare "]]>" in text; escaping the last character rules it out.
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        // Parsers turn a literal tab or line feed in an attribute value into a space. The
        // character reference keeps it; in text the character survives as it is.
        case '\t':
            escaped += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case '\n':
            escaped += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        // A literal carriage return is read back as a line feed, in text too, so it becomes a
        // reference in both places.
        case '\r':
            escaped += QLatin1String("&#13;");
            break;
        default:
            escaped += c;
        }
    }
    out += escaped.toUtf8();
}
