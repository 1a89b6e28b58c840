/*
 * Copies the body of one document, or some of its blocks, into another that is being built, giving
 * ids new values on the way. run() passes each block to transform(), which rewrites an element's
 * attributes and then copies its children through appendCopy(). Ids lead to ensureStyle(),
 * numbering(), note() and relationship(), which fetch what they name from the source and put it in
 * the target, often by calling transform() again. The id maps here hold for one insertion; the
 * counters, style ids and copied parts live in the target and last across insertions.
 */
#include "DocxImport.h"

#include "DocxDocument.h"
#include "DocxPackage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString W14 = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml");
const QString Drawing = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString Chart = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart");
const QString Vml = QStringLiteral("urn:schemas-microsoft-com:vml");

QString val(const XmlNode& node)
{
    return node.attribute(Ns::W, QStringLiteral("val"));
}

// Elements left behind: section properties (they would break the pages of
// the document), comments (their part is not carried) and picture bullets.
bool isLeftBehind(const XmlNode& node)
{
    static const QSet<QString> names{QStringLiteral("sectPr"),          QStringLiteral("commentRangeStart"),
                                     QStringLiteral("commentRangeEnd"), QStringLiteral("commentReference"),
                                     QStringLiteral("lvlPicBulletId"),  QStringLiteral("headerReference"),
                                     QStringLiteral("footerReference")};
    return node.ns == Ns::W && names.contains(node.name);
}

bool namesStyle(const XmlNode& node)
{
    static const QSet<QString> names{QStringLiteral("pStyle"),       QStringLiteral("rStyle"),
                                     QStringLiteral("tblStyle"),     QStringLiteral("basedOn"),
                                     QStringLiteral("next"),         QStringLiteral("link"),
                                     QStringLiteral("numStyleLink"), QStringLiteral("styleLink")};
    return node.ns == Ns::W && names.contains(node.name);
}

// Marks between blocks that may also stand inside a paragraph.
bool isMarker(const XmlNode& node)
{
    static const QSet<QString> names{QStringLiteral("bookmarkStart"), QStringLiteral("bookmarkEnd"),
                                     QStringLiteral("permStart"), QStringLiteral("permEnd"),
                                     QStringLiteral("proofErr")};
    return node.ns == Ns::W && names.contains(node.name);
}

// A relationship target from one part of the written package to another.
QString relativeTarget(const QString& fromPart, const QString& toPart)
{
    // The leading slashes make both paths absolute, so the result does not depend on the current
    // directory: from word/charts/merged1.xml to word/embeddings/merged2.xlsx gives
    // ../embeddings/merged2.xlsx.
    return QDir(QLatin1Char('/') + QFileInfo(fromPart).path()).relativeFilePath(QLatin1Char('/') + toPart);
}

// The fields that read a file when a word processor updates them.
bool includesFile(const QString& instruction)
{
    static const QSet<QString> fields{QStringLiteral("INCLUDEPICTURE"), QStringLiteral("INCLUDETEXT"),
                                      QStringLiteral("INCLUDE"),        QStringLiteral("IMPORT"),
                                      QStringLiteral("LINK"),           QStringLiteral("DDE"),
                                      QStringLiteral("DDEAUTO")};
    // The field's name is the first word, in upper or lower case. SectionSkipEmpty passes over
    // leading spaces, so "  includepicture a.png" gives INCLUDEPICTURE.
    return fields.contains(instruction.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper());
}

bool isFileField(const XmlNode& node)
{
    return node.is(Ns::W, QStringLiteral("fldSimple")) && includesFile(node.attribute(Ns::W, QStringLiteral("instr")));
}

QString textOf(const XmlNode& node)
{
    QString text;
    for (const XmlNode& c : node.children)
        text += c.text;
    return text;
}

// The runs that make up the fields of root that include a file, written as
// a start, an instruction, a separator, what the field shows and an end in
// runs of their own: every run but those of what it shows. The tree is
// walked in document order without recursion.
QSet<const XmlNode*> fileFieldRuns(const XmlNode& root)
{
    // One open field. Its first run is kept because the field's kind is known later, when its
    // instruction is read; decided stops later pieces of the instruction from changing the
    // verdict.
    struct Field
    {
        const XmlNode* startRun;
        bool decided = false;
        bool includesFile = false;
        bool inInstruction = true;
    };
    // Open fields, innermost last. An outer field still in its instruction also claims the runs of
    // fields nested there, their results included.
    std::vector<Field> fields;
    QSet<const XmlNode*> runs;
    std::vector<std::pair<const XmlNode*, size_t>> path{{&root, 0}};
    const auto enclosingRun = [&]() -> const XmlNode* {
        for (auto p = path.rbegin(); p != path.rend(); ++p) {
            if (p->first->is(Ns::W, QStringLiteral("r")))
                return p->first;
        }
        return nullptr;
    };
    while (!path.empty()) {
        auto& [parent, next] = path.back();
        if (next == parent->children.size()) {
            path.pop_back();
            continue;
        }
        // next is advanced before the emplace_back() below, which may move the entries and leave
        // parent and next dangling.
        const XmlNode& node = parent->children[next++];
        if (!node.isElement())
            continue;
        // A run is met before the marks inside it. So the run holding the separator is still
        // caught here, while those holding the start, the deciding instruction text and the end
        // are added when their marks are met. Of five runs with start, instruction, separator,
        // picture and end, the picture's stays out of the set.
        if (node.is(Ns::W, QStringLiteral("r"))) {
            // Inside the instruction of a field that includes a file, every run goes.
            if (std::any_of(fields.cbegin(), fields.cend(),
                            [](const Field& f) { return f.includesFile && f.inInstruction; }))
                runs.insert(&node);
        } else if (node.is(Ns::W, QStringLiteral("fldChar"))) {
            const QString type = node.attribute(Ns::W, QStringLiteral("fldCharType"));
            if (type == QLatin1String("begin")) {
                fields.push_back({enclosingRun()});
            } else if (!fields.empty() && type == QLatin1String("separate")) {
                fields.back().inInstruction = false;
            } else if (!fields.empty() && type == QLatin1String("end")) {
                if (fields.back().includesFile)
                    runs.insert(enclosingRun());
                fields.pop_back();
            }
        } else if (node.is(Ns::W, QStringLiteral("instrText")) && !fields.empty() && !fields.back().decided) {
            Field& field = fields.back();
            const QString instruction = textOf(node);
            if (!instruction.trimmed().isEmpty()) {
                field.decided = true;
                field.includesFile = includesFile(instruction);
                if (field.includesFile) {
                    runs.insert(field.startRun);
                    runs.insert(enclosingRun());
                }
            }
        }
        path.emplace_back(&node, 0);
    }
    // Marks found outside a run give a null run, which must not stay in the set.
    runs.remove(nullptr);
    return runs;
}

// Whether an outside address names a file (file:, a path, a share) rather
// than a place on the network.
bool namesFile(const QString& address)
{
    // An address without a scheme, such as ../a.png or a network share, counts as a file too, as
    // its scheme has length 0.
    const QString scheme = QUrl(address.trimmed()).scheme();
    // A one-letter scheme is a drive letter.
    return scheme.size() < 2 || scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

// Whether an outside target is left out: one that names a file, and any
// linked picture, which a word processor would fetch to show the document.
bool isLeftOut(const Relationship& relationship)
{
    return relationship.external
        && (namesFile(relationship.target) || relationship.type.endsWith(QLatin1String("/image")));
}

// The attributes that name a relationship of their part by its id.
bool isRelationshipReference(const XmlAttribute& attribute)
{
    return attribute.ns == Ns::R || (attribute.ns == Ns::O && attribute.name == QLatin1String("relid"));
}

// Elements that are nothing but a reference to an outside target (a link,
// the data of a chart, a linked object, sound or film, a subdocument): when
// the relationship is left out, they go with it.
bool isReferenceOnly(const XmlNode& node)
{
    // A w:hyperlink is not in this list: transform() drops its reference and keeps the text inside
    // it.
    static const QSet<QString> drawing{QStringLiteral("hlinkClick"), QStringLiteral("hlinkHover"),
                                       QStringLiteral("audioFile"), QStringLiteral("videoFile"),
                                       QStringLiteral("quickTimeFile")};
    return (node.ns == Drawing && drawing.contains(node.name)) || node.is(Chart, QStringLiteral("externalData"))
        || node.is(Ns::O, QStringLiteral("OLEObject")) || node.is(Ns::W, QStringLiteral("subDoc"));
}

// A VML picture, fill or stroke may name its picture by address, besides
// the relationship: such an address naming a file is left out.
bool isVmlFileLink(const XmlNode& element, const XmlAttribute& attribute)
{
    static const QSet<QString> elements{QStringLiteral("imagedata"), QStringLiteral("image"), QStringLiteral("fill"),
                                        QStringLiteral("stroke")};
    if (element.ns != Vml || !elements.contains(element.name))
        return false;
    const bool names = (attribute.ns.isEmpty() && attribute.name == QLatin1String("src"))
        || (attribute.ns == Ns::O
            && (attribute.name == QLatin1String("href") || attribute.name == QLatin1String("althref")));
    return names && namesFile(attribute.value);
}

// Takes out of a copied part's tree what refers to the relationships left
// out and the VML links to files; whether anything was taken out. The
// tree's depth is bounded when it is parsed.
bool takeOutLeftOut(XmlNode& node, const QSet<QString>& leftOutIds)
{
    const auto refersToLeftOut = [&](const XmlAttribute& a) {
        return isRelationshipReference(a) && leftOutIds.contains(a.value);
    };
    const auto goesWhole = [&](const XmlNode& c) {
        return isReferenceOnly(c) && std::any_of(c.attributes.cbegin(), c.attributes.cend(), refersToLeftOut);
    };
    const auto attributeGoes = [&](const XmlAttribute& a) { return refersToLeftOut(a) || isVmlFileLink(node, a); };
    bool changed = node.attributes.removeIf(attributeGoes) > 0;
    // Children that go whole are erased while they still have their reference. If the recursion
    // came first, it would strip the attribute and this test would no longer find them.
    changed |= std::erase_if(node.children, goesWhole) > 0;
    for (XmlNode& child : node.children)
        changed |= takeOutLeftOut(child, leftOutIds);
    return changed;
}

// Parts written as XML, whose references are followed.
bool isXmlPart(const QString& contentType)
{
    return contentType.endsWith(QLatin1String("xml"), Qt::CaseInsensitive)
        || contentType.endsWith(QLatin1String(".vmlDrawing"), Qt::CaseInsensitive);
}

QString safeNamePiece(const QString& piece, const QString& fallback)
{
    // Pieces of the source's names end up in names of the written package, so odd or long ones
    // give way to the fallback: PNG becomes png, while an empty suffix or one with an underscore
    // is replaced.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return allowed.match(piece).hasMatch() ? piece.toLower() : fallback;
}

}

// The references and blocks are kept, not copied, so what they refer to must outlive run(). One
// object serves one source: its maps are keyed by the source's ids, which mean something else in
// another document.
DocxImport::DocxImport(DocxDocument& target, const DocxPackage& source, const XmlNode* blocks)
    : m_target(target)
    , m_source(source)
    , m_blocks(blocks)
{
}

void DocxImport::markIgnorable(const XmlNode& root)
{
    const QString ignorable = root.attribute(Ns::Mc, QStringLiteral("Ignorable"));
    for (const QString& token : ignorable.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_target.m_xml.markIgnorable(token.mid(1, token.indexOf(QLatin1Char('}')) - 1));
}

void DocxImport::run()
{
    const XmlNode& document = m_source.xml(m_source.mainPart());
    markIgnorable(document);
    const XmlNode* body = m_blocks ? m_blocks : document.child(Ns::W, QStringLiteral("body"));
    // Collected before the copying starts. transform() finds these runs by address, so it has to
    // be given nodes of this very tree, not copies.
    m_fileFieldRuns += fileFieldRuns(*body);
    const Context context{m_source.mainPart(), &m_target.m_documentRelationships};
    // The paragraph the insertion splits: both halves keep its properties.
    const QByteArray splitProperties = m_target.m_paragraphProperties;
    // Stays true until a block other than a mark is written. Marks ahead of that block go into the
    // current paragraph, later ones between the blocks of the body.
    bool first = true;
    for (const XmlNode& child : body->children) {
        if (!child.isElement())
            continue;
        const std::optional<XmlNode> copy = transform(child, context);
        if (!copy)
            continue;
        if (isMarker(*copy)) {
            m_target.m_xml.write(first ? m_target.m_paragraphContent : m_target.m_body, *copy);
            continue;
        }
        if (copy->is(Ns::W, QStringLiteral("p")) && first) {
            // The first paragraph continues the current one and ends it with
            // its own paragraph properties.
            m_target.m_paragraphProperties.clear();
            for (const XmlNode& c : copy->children)
                m_target.m_xml.write(c.is(Ns::W, QStringLiteral("pPr")) ? m_target.m_paragraphProperties
                                                                        : m_target.m_paragraphContent,
                                     c);
            m_target.finishParagraph();
        } else {
            // A table or other block cannot continue a paragraph, so text already typed is ended
            // first and stays ahead of it.
            if (first)
                m_target.closeParagraph();
            m_target.m_xml.write(m_target.m_body, *copy);
        }
        // Put back after each block, because the text typed next belongs to the second half of the
        // split paragraph and must not take on the formatting of the inserted one.
        m_target.m_paragraphProperties = splitProperties;
        first = false;
    }
}

std::optional<XmlNode> DocxImport::transform(const XmlNode& node, const Context& context)
{
    if (!node.isElement())
        return node;
    if (isLeftBehind(node) || m_fileFieldRuns.contains(&node))
        return std::nullopt;
    XmlNode copy;
    copy.ns = node.ns;
    copy.name = node.name;
    copy.attributes.reserve(node.attributes.size());
    for (const XmlAttribute& a : node.attributes) {
        // Paragraph ids must be unique in a document; readers make new ones.
        if (a.ns == W14 && (a.name == QLatin1String("paraId") || a.name == QLatin1String("textId")))
            continue;
        if (isVmlFileLink(node, a))
            continue;
        if (isRelationshipReference(a)) {
            if (const std::optional<QString> id = relationship(a.value, context))
                copy.attributes.append({a.ns, a.name, *id});
            else if (isReferenceOnly(node))
                return std::nullopt;
        } else
            copy.attributes.append(a);
    }

    // The style keeps its id, so the element is unchanged; where the target already has that id,
    // its own definition applies to the inserted text.
    if (namesStyle(copy)) {
        ensureStyle(val(copy));
    } else if (copy.is(Ns::W, QStringLiteral("numId"))) {
        copy.setAttribute(Ns::W, QStringLiteral("val"), numbering(val(copy)));
    } else if (copy.is(Ns::W, QStringLiteral("footnoteReference"))
               || copy.is(Ns::W, QStringLiteral("endnoteReference"))) {
        const QString id = copy.attribute(Ns::W, QStringLiteral("id"));
        copy.setAttribute(Ns::W, QStringLiteral("id"), note(copy.name == QLatin1String("footnoteReference"), id));
    } else if (copy.is(Ns::Wp, QStringLiteral("docPr"))) {
        copy.setAttribute({}, QStringLiteral("id"), QString::number(m_target.m_nextDrawingId++));
    } else if (copy.is(Ns::W, QStringLiteral("bookmarkStart")) || copy.is(Ns::W, QStringLiteral("bookmarkEnd"))) {
        const QString id = copy.attribute(Ns::W, QStringLiteral("id"));
        // Start and end share an id and must still match afterwards: with the counter at 4, the
        // first mark met with id 7 gets 4, and its partner finds 4 in the map.
        if (!m_bookmarkIds.contains(id))
            m_bookmarkIds.insert(id, QString::number(m_target.m_nextBookmarkId++));
        copy.setAttribute(Ns::W, QStringLiteral("id"), m_bookmarkIds.value(id));
    }

    copy.children.reserve(node.children.size());
    for (const XmlNode& child : node.children)
        appendCopy(copy.children, child, context);
    return copy;
}

void DocxImport::appendCopy(std::vector<XmlNode>& children, const XmlNode& child, const Context& context)
{
    // Checked here and not in transform() because one element may turn into several siblings. The
    // recursion also unwraps a file field directly inside another.
    if (isFileField(child)) {
        for (const XmlNode& shown : child.children)
            appendCopy(children, shown, context);
    } else if (std::optional<XmlNode> c = transform(child, context)) {
        children.push_back(std::move(*c));
    }
}

std::optional<QString> DocxImport::relationship(const QString& id, const Context& context)
{
    const QHash<QString, Relationship>& relationships = m_source.relationships(context.sourcePart);
    const auto found = relationships.constFind(id);
    // Styles and numbering are copied with no relationships to add to, so a reference there stops
    // the import just as an unknown id does. fail() throws, so found is valid from here on.
    if (found == relationships.constEnd() || !context.relationships)
        m_source.fail(QStringLiteral("%1 引用了不存在的关系 %2").arg(context.sourcePart, id));
    const Relationship& r = found.value();
    if (isLeftOut(r))
        return std::nullopt;
    if (r.external)
        return context.relationships->add(r.type, r.target, true);
    if (!m_source.hasPart(r.target))
        m_source.fail(QStringLiteral("缺少部件 %1").arg(r.target));
    // Notes come through here too, and their targets are also worked out from the word folder, so
    // the notes parts have to lie there. word/media/merged3.png becomes media/merged3.png.
    return context.relationships->add(r.type, relativeTarget(QStringLiteral("word/document.xml"), copyPart(r.target)));
}

// The map of copies belongs to the target, so a picture used in several places, or again in a
// later insertion from the same source, is stored once and later calls return the first copy's
// name.
QString DocxImport::copyPart(const QString& name)
{
    const QString key = m_source.displayName() + QLatin1Char('\n') + name;
    const auto copied = m_target.m_copiedParts.constFind(key);
    if (copied != m_target.m_copiedParts.constEnd())
        return copied.value();
    const QFileInfo info(name);
    // With four parts in the target, word/media/image1.PNG becomes word/media/merged5.png; a part
    // directly in word goes to media. m_parts also holds the .rels parts, so the numbers may skip.
    const QString folder = safeNamePiece(QFileInfo(info.path()).fileName(), QStringLiteral("media"));
    const QString newName = QStringLiteral("word/%1/merged%2.%3")
                                .arg(folder == QLatin1String("word") ? QStringLiteral("media") : folder)
                                .arg(m_target.m_parts.size() + 1)
                                .arg(safeNamePiece(info.suffix(), QStringLiteral("bin")));
    // Recorded before the part's relationships are followed: parts that name each other then find
    // the entry instead of recursing without end. The entry in m_parts takes up the number at
    // once, and its data is filled in last.
    m_target.m_copiedParts.insert(key, newName);
    const QString contentType = m_source.contentType(name);
    m_target.m_parts.insert(newName, {{}, contentType});

    // A part that names parts of its own (a chart and its data) takes them along.
    const QHash<QString, Relationship>& relationships = m_source.relationships(name);
    QSet<QString> leftOutIds;
    if (!relationships.isEmpty()) {
        // The ids stay as they are, since the part's content is copied without rewriting its
        // references; relationship(), by contrast, gives ids that transform() puts into the copy.
        PartRelationships own;
        for (auto r = relationships.constBegin(); r != relationships.constEnd(); ++r) {
            if (isLeftOut(*r)) {
                leftOutIds.insert(r.key());
                continue;
            }
            if (r->external || !m_source.hasPart(r->target))
                own.addFixed(r.key(), r->type, r->target, r->external);
            else
                own.addFixed(r.key(), r->type, relativeTarget(newName, copyPart(r->target)));
        }
        const QFileInfo written(newName);
        m_target.m_parts.insert(
            written.path() + QStringLiteral("/_rels/") + written.fileName() + QStringLiteral(".rels"),
            {own.xml(), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")});
    }
    m_target.m_parts[newName].data = isXmlPart(contentType) ? xmlCopy(name, leftOutIds) : m_source.part(name);
    return newName;
}

QByteArray DocxImport::xmlCopy(const QString& name, const QSet<QString>& leftOutIds)
{
    // A copy, because the package keeps its tree for later readers. An unchanged part goes out as
    // its original bytes, not as a rewritten equivalent.
    XmlNode tree = m_source.xml(name);
    if (!takeOutLeftOut(tree, leftOutIds))
        return m_source.part(name);
    XmlOutput output;
    return output.part(tree);
}

void DocxImport::ensureStyle(const QString& styleId)
{
    if (styleId.isEmpty() || m_target.m_styleIds.contains(styleId))
        return;
    // Entered before the search, as styles may name each other in a circle, such as a paragraph
    // style and its linked character style. An id the source does not define stays entered too,
    // and nothing is added for it.
    m_target.m_styleIds.insert(styleId);
    const QString stylesPart = m_source.relatedPart(m_source.mainPart(), QStringLiteral("/styles"));
    if (stylesPart.isEmpty())
        return;
    for (const XmlNode& style : m_source.xml(stylesPart).children) {
        if (!style.is(Ns::W, QStringLiteral("style")) || style.attribute(Ns::W, QStringLiteral("styleId")) != styleId)
            continue;
        // The copy cannot be empty, as a w:style is not among the elements left behind. Missing
        // styles it names are written during this call, so they come ahead of it in the buffer.
        std::optional<XmlNode> copy = transform(style, {stylesPart, nullptr});
        // The document keeps its own default styles.
        copy->removeAttribute(Ns::W, QStringLiteral("default"));
        m_target.m_xml.write(m_target.m_addedStyles, *copy);
        return;
    }
}

QString DocxImport::numbering(const QString& numId)
{
    // In WordprocessingML a numId of 0 switches numbering off, so it is not looked up. It is also
    // the answer for a list the source does not define, so that a stray number cannot hit one of
    // the target's lists by chance.
    if (numId == QLatin1String("0"))
        return numId;
    const auto known = m_numIds.constFind(numId);
    if (known != m_numIds.constEnd())
        return known.value();
    const QString numberingPart = m_source.relatedPart(m_source.mainPart(), QStringLiteral("/numbering"));
    if (numberingPart.isEmpty())
        return QStringLiteral("0");
    const XmlNode& definitions = m_source.xml(numberingPart);
    const XmlNode* num = nullptr;
    for (const XmlNode& n : definitions.children) {
        if (n.is(Ns::W, QStringLiteral("num")) && n.attribute(Ns::W, QStringLiteral("numId")) == numId)
            num = &n;
    }
    if (!num)
        return QStringLiteral("0");
    // Recorded before anything is copied, since a level can name a style that names this same
    // list: the inner call then returns the new id and ends the circle.
    const QString newNumId = QString::number(m_target.m_nextNumId++);
    m_numIds.insert(numId, newNumId);

    const XmlNode* abstractRef = num->child(Ns::W, QStringLiteral("abstractNumId"));
    const QString abstractId = abstractRef ? val(*abstractRef) : QString();
    // Lists that share a definition go on sharing it. With both counters at 1, source lists 3 and
    // 5 on definition 2 become lists 1 and 2 on definition 1, which is copied once.
    if (!m_abstractNumIds.contains(abstractId)) {
        const QString newAbstractId = QString::number(m_target.m_nextAbstractNumId++);
        m_abstractNumIds.insert(abstractId, newAbstractId);
        for (const XmlNode& a : definitions.children) {
            if (!a.is(Ns::W, QStringLiteral("abstractNum"))
                || a.attribute(Ns::W, QStringLiteral("abstractNumId")) != abstractId)
                continue;
            std::optional<XmlNode> copy = transform(a, {numberingPart, nullptr});
            copy->setAttribute(Ns::W, QStringLiteral("abstractNumId"), newAbstractId);
            // The list's identity belongs to the source; the copy is a list of its own.
            std::erase_if(copy->children, [](const XmlNode& c) {
                return c.is(Ns::W, QStringLiteral("nsid")) || c.is(Ns::W, QStringLiteral("tmpl"));
            });
            m_target.m_xml.write(m_target.m_abstractNumbering, *copy);
        }
    }
    // transform() leaves the list's own numId attribute and its w:abstractNumId child alone, so
    // both are set by hand here.
    std::optional<XmlNode> copy = transform(*num, {numberingPart, nullptr});
    copy->setAttribute(Ns::W, QStringLiteral("numId"), newNumId);
    for (XmlNode& c : copy->children) {
        if (c.is(Ns::W, QStringLiteral("abstractNumId")))
            c.setAttribute(Ns::W, QStringLiteral("val"), m_abstractNumIds.value(abstractId));
    }
    // Kept apart from the definitions because a numbering part must have its w:abstractNum
    // elements ahead of the w:num elements.
    m_target.m_xml.write(m_target.m_numbering, *copy);
    return newNumId;
}

// Copies the note a reference points to and returns its new id. Nothing is remembered, so each
// reference gets a note of its own. A reference without its note stops the import.
QString DocxImport::note(bool footnote, const QString& id)
{
    const QString kind = footnote ? QStringLiteral("footnote") : QStringLiteral("endnote");
    const QString notesPart = m_source.relatedPart(m_source.mainPart(), QLatin1Char('/') + kind + QLatin1Char('s'));
    if (notesPart.isEmpty())
        m_source.fail(QStringLiteral("缺少%1部件").arg(footnote ? QStringLiteral("脚注") : QStringLiteral("尾注")));
    const XmlNode& notes = m_source.xml(notesPart);
    markIgnorable(notes);
    DocxDocument::Notes& target = footnote ? m_target.m_footnotes : m_target.m_endnotes;
    for (const XmlNode& n : notes.children) {
        if (!n.is(Ns::W, kind) || n.attribute(Ns::W, QStringLiteral("id")) != id)
            continue;
        // run() searched the blocks alone, so the fields of a note are collected here, again ahead
        // of transform().
        m_fileFieldRuns += fileFieldRuns(n);
        std::optional<XmlNode> copy = transform(n, {notesPart, &target.relationships});
        const QString newId = QString::number(target.nextId++);
        copy->setAttribute(Ns::W, QStringLiteral("id"), newId);
        m_target.m_xml.write(target.xml, *copy);
        return newId;
    }
    m_source.fail(
        QStringLiteral("缺少编号为 %1 的%2").arg(id, footnote ? QStringLiteral("脚注") : QStringLiteral("尾注")));
}
