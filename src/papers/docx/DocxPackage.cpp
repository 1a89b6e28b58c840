/*
 * Reads a .docx zip package into memory and answers questions about its parts from there. Opening
 * unpacks the entries, then reads the content types, then follows the package's relationships to
 * the main part and checks that it is a Word document; each step needs the one before.
 * Relationships and XML trees are parsed on first request and kept in mutable caches, so const
 * methods fill them. Failures go through fail, which puts the document's display name into the
 * message.
 */
#include "DocxPackage.h"

#include "DocxError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// The package stays small: a question document of more than this is refused
// rather than read into memory.
constexpr qint64 MaximumPartSize = 256LL * 1024 * 1024;

// The relationship part of a part: word/document.xml -> word/_rels/document.xml.rels.
QString relationshipPartOf(const QString& name)
{
    // Without a slash lastIndexOf gives -1, so the folder is empty and the whole name is kept:
    // "a.xml" becomes "_rels/a.xml.rels".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return name.left(slash + 1) + QStringLiteral("_rels/") + name.mid(slash + 1) + QStringLiteral(".rels");
}

// A target relative to the folder of the part that names it, as a part name.
QString resolveTarget(const QString& source, const QString& target)
{
    QString path = target;
    // A target with a leading slash already counts from the package root. Others are put behind
    // the source's folder: "../media/a.png" named by word/document.xml becomes
    // "/word/../media/a.png", which cleans to "/media/a.png" and is returned as "media/a.png".
    if (!path.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
        path = QLatin1Char('/') + source.left(slash + 1) + path;
    }
    path = QDir::cleanPath(path);
    return path.mid(1);
}

}

DocxPackage DocxPackage::open(const QString& path, const QString& displayName)
{
    DocxPackage package;
    package.m_displayName = displayName;
    // Read whole first: the zip reader reads in small pieces, which a file
    // in memory serves far faster than the file system.
    QFile input(path);
    // The limit for a part is applied to the packed file too, before readAll takes it into memory.
    if (!input.open(QIODevice::ReadOnly) || input.size() > MaximumPartSize)
        package.fail(QStringLiteral("无法读取这个文件"));
    QByteArray bytes = input.readAll();
    input.close();
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        package.fail(QStringLiteral("它不是 .docx 文档(无法作为 zip 包打开)"));
    QuaZipFile file(&zip);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            package.fail(QStringLiteral("zip 包的目录已损坏"));
        // An entry whose name ends in a slash is a folder and has no content to keep.
        if (info.name.endsWith(QLatin1Char('/')))
            continue;
        // The size comes from the zip directory, so a part that declares too much is refused
        // before it is unpacked.
        if (info.uncompressedSize > MaximumPartSize)
            package.fail(QStringLiteral("部件 %1 太大").arg(info.name));
        if (!file.open(QIODevice::ReadOnly))
            package.fail(QStringLiteral("无法解压部件 %1").arg(info.name));
        const QByteArray data = file.readAll();
        // readAll returns whatever it got without signalling an error, so both the zip status and
        // the declared length are compared.
        const bool intact = file.getZipError() == UNZ_OK && qint64(data.size()) == qint64(info.uncompressedSize);
        file.close();
        // The status is asked again after close, because the checksum of an entry read to its end
        // is compared only when it is closed.
        if (!intact || file.getZipError() != UNZ_OK)
            package.fail(QStringLiteral("部件 %1 已损坏").arg(info.name));
        package.m_parts.insert(info.name.startsWith(QLatin1Char('/')) ? info.name.mid(1) : info.name, data);
    }
    // The loop ends alike after the last entry and on a directory error; the status tells the two
    // apart.
    if (zip.getZipError() != UNZ_OK)
        package.fail(QStringLiteral("zip 包已损坏"));

    if (!package.m_parts.contains(QStringLiteral("[Content_Types].xml")))
        package.fail(QStringLiteral("缺少 [Content_Types].xml"));
    const XmlNode& types = package.xml(QStringLiteral("[Content_Types].xml"));
    // Extensions are stored in lower case, and part names without their leading slash, so
    // "/word/document.xml" matches the key "word/document.xml" in m_parts.
    for (const XmlNode& entry : types.children) {
        if (entry.is(Ns::ContentTypes, QStringLiteral("Default")))
            package.m_defaultTypes.insert(entry.attribute({}, QStringLiteral("Extension")).toLower(),
                                          entry.attribute({}, QStringLiteral("ContentType")));
        else if (entry.is(Ns::ContentTypes, QStringLiteral("Override")))
            package.m_overrideTypes.insert(entry.attribute({}, QStringLiteral("PartName")).mid(1),
                                           entry.attribute({}, QStringLiteral("ContentType")));
    }

    package.m_mainPart = package.relatedPart(QString(), QStringLiteral("/officeDocument"));
    if (package.m_mainPart.isEmpty() || !package.hasPart(package.m_mainPart))
        package.fail(QStringLiteral("找不到文档的正文部件"));
    // Parsing the main part here makes broken XML fail at opening rather than halfway through a
    // later use; the tree stays cached.
    const XmlNode& document = package.xml(package.m_mainPart);
    if (!document.is(Ns::W, QStringLiteral("document")) || !document.child(Ns::W, QStringLiteral("body")))
        package.fail(QStringLiteral("正文部件不是 Word 文档"));
    return package;
}

QByteArray DocxPackage::part(const QString& name) const
{
    const auto found = m_parts.constFind(name);
    if (found == m_parts.constEnd())
        fail(QStringLiteral("缺少部件 %1").arg(name));
    return found.value();
}

QString DocxPackage::contentType(const QString& name) const
{
    // An entry for the part itself wins over the one for its extension. With neither, the type
    // falls back to plain binary data: "media/a.PNG" is looked up as "png" first.
    const QString overridden = m_overrideTypes.value(name);
    if (!overridden.isEmpty())
        return overridden;
    const QString type = m_defaultTypes.value(QFileInfo(name).suffix().toLower());
    return type.isEmpty() ? QStringLiteral("application/octet-stream") : type;
}

const QHash<QString, Relationship>& DocxPackage::relationships(const QString& name) const
{
    const auto cached = m_relationships.constFind(name);
    if (cached != m_relationships.constEnd())
        return cached.value();
    QHash<QString, Relationship> relationships;
    // The package's own relationships belong to the empty part name.
    const QString relsPart = name.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipPartOf(name);
    // A missing relationship part is normal and gives an empty table, which is cached like any
    // other.
    if (m_parts.contains(relsPart)) {
        for (const XmlNode& r : xml(relsPart).children) {
            if (!r.is(Ns::PackageRelationships, QStringLiteral("Relationship")))
                continue;
            Relationship relationship;
            relationship.type = r.attribute({}, QStringLiteral("Type"));
            relationship.external = r.attribute({}, QStringLiteral("TargetMode")) == QLatin1String("External");
            const QString target = r.attribute({}, QStringLiteral("Target"));
            // An external target is an outside address and stays as written; resolving it as a
            // part name would garble it.
            relationship.target = relationship.external ? target : resolveTarget(name, target);
            relationships.insert(r.attribute({}, QStringLiteral("Id")), relationship);
        }
    }
    return m_relationships.insert(name, relationships).value();
}

QString DocxPackage::relatedPart(const QString& name, const QString& typeSuffix) const
{
    // External targets and targets absent from the package are passed over, so a name returned
    // here can be handed to part or xml.
    for (const Relationship& r : relationships(name)) {
        if (!r.external && r.type.endsWith(typeSuffix) && hasPart(r.target))
            return r.target;
    }
    return {};
}

const XmlNode& DocxPackage::xml(const QString& name) const
{
    // The trees lie in a std::map, whose elements do not move when others are added, so a returned
    // reference stays valid while further parts are parsed.
    const auto cached = m_trees.find(name);
    if (cached != m_trees.end())
        return cached->second;
    try {
        return m_trees.emplace(name, ParseXml(part(name), name)).first->second;
    } catch (const DocxError& error) {
        // Rethrown through fail so that a parsing error, which knows the part, also names the
        // document.
        fail(error.description());
    }
}

void DocxPackage::fail(const QString& reason) const
{
    throw DocxError(QStringLiteral("无法读取文档“%1”:%2。").arg(m_displayName, reason));
}
