/*
 * Reads the parts of a zip-based Office file on demand while keeping the memory it takes within a
 * limit. openPackage() loads the file, lists the zip's entries, reads the content types and finds
 * the main part through the package's relationships; open() adds the check that it is a Word
 * document. Later, part() inflates an entry, xml() parses it and keeps the tree, and
 * relationships() keeps the links built from such a tree. File, directory, inflated parts and
 * trees are charged to one running sum by spend(). Failures leave through fail() as a DocxError
 * naming the document.
 */
#include "DocxPackage.h"

#include "DocxError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <optional>

namespace {

// The relationship part of a part: word/document.xml -> word/_rels/document.xml.rels.
QString relationshipPartOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return name.left(slash + 1) + QStringLiteral("_rels/") + name.mid(slash + 1) + QStringLiteral(".rels");
}

// A target relative to the folder of the part that names it, as a part name.
QString resolveTarget(const QString& source, const QString& target)
{
    // For the source word/charts/chart1.xml, the target ../embeddings/b.xlsx gives
    // word/embeddings/b.xlsx. A leading slash in the target means the package's root. Part names
    // are kept without one, hence the cut at the end.
    QString path = target;
    if (!path.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
        path = QLatin1Char('/') + source.left(slash + 1) + path;
    }
    path = QDir::cleanPath(path);
    return path.mid(1);
}

QString mebibytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

struct DirectoryEntry
{
    QString name;
    qint64 uncompressedSize;
};

// The name and size of the zip's current entry, read as the zip reader's
// own file information is, name, extra field and comment, but without the
// entry's time: making that takes the lock of the time zone, which
// packages opened side by side would wait for in turn. Nothing when the
// directory is damaged.
std::optional<DirectoryEntry> currentEntry(QuaZip& zip)
{
    // The first call gets the lengths, the second fills buffers of that size.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    QByteArray name(qsizetype(info.size_filename), '\0');
    QByteArray extra(qsizetype(info.size_file_extra), '\0');
    QByteArray comment(qsizetype(info.size_file_comment), '\0');
    if (unzGetCurrentFileInfo64(zip.getUnzFile(), nullptr, name.data(), uLong(name.size()), extra.data(),
                                uLong(extra.size()), comment.data(), uLong(comment.size()))
        != UNZ_OK)
        return std::nullopt;
    // A flag in the entry tells whether its name is UTF-8; otherwise the zip reader's codec
    // decodes it.
    return DirectoryEntry{(info.flag & UNZ_ENCODING_UTF8) ? QString::fromUtf8(name)
                                                          : zip.getFileNameCodec()->toUnicode(name),
                          qint64(info.uncompressed_size)};
}

}

// The file in memory (the zip reader reads in small pieces, which memory
// serves far faster than the file system), its directory, and what has been
// taken from it so far.
struct DocxPackage::Archive
{
    // The order of these members matters: buffer points to bytes and zip to buffer, so they are
    // built in this order and torn down in reverse.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QuaZip zip{&buffer};
    // Part name -> the entry's name in the zip and its stated size.
    QHash<QString, std::pair<QString, qint64>> entries;
    // The sum spend() compares with the package limit. It is not lowered when inflated data is
    // dropped.
    qint64 spent = 0;
};

DocxPackage DocxPackage::open(const QString& path, const QString& displayName, const DocxLimits& limits)
{
    DocxPackage package = openPackage(path, displayName, QStringLiteral(".docx 文档"), limits);
    const XmlNode& document = package.xml(package.m_mainPart);
    if (!document.is(Ns::W, QStringLiteral("document")) || !document.child(Ns::W, QStringLiteral("body")))
        package.fail(QStringLiteral("正文部件不是 Word 文档"));
    return package;
}

DocxPackage DocxPackage::openPackage(const QString& path, const QString& displayName, const QString& formatName,
                                     const DocxLimits& limits)
{
    DocxPackage package;
    package.m_displayName = displayName;
    package.m_limits = limits;
    package.m_archive = std::make_shared<Archive>();
    Archive& archive = *package.m_archive;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        package.fail(QStringLiteral("无法读取这个文件"));
    if (input.size() > limits.partBytes)
        package.fail(QStringLiteral("文件大于 %1 MiB").arg(mebibytes(limits.partBytes)));
    package.spend(input.size());
    archive.bytes = input.readAll();
    input.close();
    if (!archive.zip.open(QuaZip::mdUnzip))
        package.fail(QStringLiteral("它不是 %1(无法作为 zip 包打开)").arg(formatName));
    for (bool more = archive.zip.goToFirstFile(); more; more = archive.zip.goToNextFile()) {
        const std::optional<DirectoryEntry> entry = currentEntry(archive.zip);
        if (!entry)
            package.fail(QStringLiteral("zip 包的目录已损坏"));
        if (entry->name.endsWith(QLatin1Char('/')))
            continue;
        // Part names are held without the leading slash, but the zip's own name is kept beside
        // them, as part() needs it to find the entry.
        const QString name = entry->name.startsWith(QLatin1Char('/')) ? entry->name.mid(1) : entry->name;
        // The charge below stands for the memory of the directory: a name of 20 characters adds 80
        // bytes to a fixed amount, so a zip with a huge number of tiny entries also reaches the
        // limit.
        archive.entries.insert(name, {entry->name, entry->uncompressedSize});
        package.spend(qint64(sizeof(QuaZipFileInfo64)) + 4 * entry->name.size());
    }
    // goToNextFile() also returns false on an error, so the loop's end alone does not show that
    // the directory was read through.
    if (archive.zip.getZipError() != UNZ_OK)
        package.fail(QStringLiteral("zip 包已损坏"));

    if (!package.hasPart(QStringLiteral("[Content_Types].xml")))
        package.fail(QStringLiteral("缺少 [Content_Types].xml"));
    const XmlNode& types = package.xml(QStringLiteral("[Content_Types].xml"));
    // Extensions are compared in lower case; an override's PartName loses its leading slash to
    // match the names in entries.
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
    return package;
}

void DocxPackage::spend(qint64 bytes) const
{
    m_archive->spent += bytes;
    if (m_archive->spent > m_limits.packageBytes)
        fail(QStringLiteral("读入它需要超过 %1 MiB 的内存").arg(mebibytes(m_limits.packageBytes)));
}

bool DocxPackage::hasPart(const QString& name) const
{
    return m_archive->entries.contains(name);
}

// Inflates the part anew on each call and charges it again, whereas xml() keeps its result. The
// stated size is charged before anything is inflated.
QByteArray DocxPackage::part(const QString& name) const
{
    const auto entry = m_archive->entries.constFind(name);
    if (entry == m_archive->entries.constEnd())
        fail(QStringLiteral("缺少部件 %1").arg(name));
    const auto& [zipName, statedSize] = entry.value();
    if (statedSize > m_limits.partBytes)
        fail(QStringLiteral("部件 %1 大于 %2 MiB").arg(name, mebibytes(m_limits.partBytes)));
    spend(statedSize);
    QuaZip& zip = m_archive->zip;
    QuaZipFile file(&zip);
    if (!zip.setCurrentFile(zipName) || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法解压部件 %1").arg(name));
    // The stated size may lie: never more than it is inflated.
    const QByteArray data = file.read(statedSize + 1);
    // One byte more than stated was asked for, so an entry longer than its stated size shows up as
    // unequal, like a shorter one.
    const bool intact = file.getZipError() == UNZ_OK && qint64(data.size()) == statedSize;
    file.close();
    // The zip reader compares the checksum on closing, so the error is asked for again.
    if (!intact || file.getZipError() != UNZ_OK)
        fail(QStringLiteral("部件 %1 已损坏").arg(name));
    return data;
}

QString DocxPackage::contentType(const QString& name) const
{
    const QString overridden = m_overrideTypes.value(name);
    if (!overridden.isEmpty())
        return overridden;
    const QString type = m_defaultTypes.value(QFileInfo(name).suffix().toLower());
    return type.isEmpty() ? QStringLiteral("application/octet-stream") : type;
}

// A part without a relationship part gets an empty table, which is cached as well and is not an
// error.
const QHash<QString, Relationship>& DocxPackage::relationships(const QString& name) const
{
    const auto cached = m_relationships.constFind(name);
    if (cached != m_relationships.constEnd())
        return cached.value();
    QHash<QString, Relationship> relationships;
    // The package's own relationships belong to the empty part name.
    const QString relsPart = name.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipPartOf(name);
    if (hasPart(relsPart)) {
        for (const XmlNode& r : xml(relsPart).children) {
            if (!r.is(Ns::PackageRelationships, QStringLiteral("Relationship")))
                continue;
            Relationship relationship;
            relationship.type = r.attribute({}, QStringLiteral("Type"));
            relationship.external = r.attribute({}, QStringLiteral("TargetMode")) == QLatin1String("External");
            const QString target = r.attribute({}, QStringLiteral("Target"));
            // Targets inside the package become part names that hasPart() understands; outside
            // ones stay as written.
            relationship.target = relationship.external ? target : resolveTarget(name, target);
            relationships.insert(r.attribute({}, QStringLiteral("Id")), relationship);
        }
    }
    return m_relationships.insert(name, relationships).value();
}

// Types are matched by their ending, since strict and transitional files differ in the rest. The
// result is empty when there is no such part.
QString DocxPackage::relatedPart(const QString& name, const QString& typeSuffix) const
{
    for (const Relationship& r : relationships(name)) {
        if (!r.external && r.type.endsWith(typeSuffix) && hasPart(r.target))
            return r.target;
    }
    return {};
}

const XmlNode& DocxPackage::xml(const QString& name) const
{
    const auto cached = m_trees.find(name);
    if (cached != m_trees.end())
        return cached->second;
    const QByteArray data = part(name);
    XmlBudget budget{m_limits.elementDepth, m_limits.packageBytes - m_archive->spent};
    try {
        XmlNode tree = ParseXml(data, name, budget);
        // What parsing took is the budget given less what is left: with a limit of 100, 30 spent
        // and 50 left of the remaining 70, 20 is charged.
        spend(m_limits.packageBytes - m_archive->spent - budget.bytes);
        return m_trees.emplace(name, std::move(tree)).first->second;
    } catch (const DocxError& error) {
        fail(error.description());
    }
}

// Callers rely on this not returning: the code after a check goes on as if the check had held.
void DocxPackage::fail(const QString& reason) const
{
    throw DocxError(QStringLiteral("无法读取文档“%1”:%2。").arg(m_displayName, reason));
}
