/*
 * Collects the relationships of one part in the order they are added and writes them out as XML. A
 * repeated add gets the id of the first one.
 */
#include "PartRelationships.h"

#include "XmlOutput.h"

QString PartRelationships::add(const QString& type, const QString& target, bool external)
{
    // The line feed keeps type and target apart, and the ending keeps an external target from
    // sharing the id of an internal one with the same text.
    const QString key = type + QLatin1Char('\n') + target + (external ? QLatin1String("\nx") : QLatin1String(""));
    const auto found = m_ids.constFind(key);
    if (found != m_ids.constEnd())
        return found.value();
    // Entries made by addFixed count too: after two of them, the first new target gets rId3.
    const QString id = QStringLiteral("rId%1").arg(m_entries.size() + 1);
    m_entries.append({id, type, target, external});
    m_ids.insert(key, id);
    return id;
}

void PartRelationships::addFixed(const QString& id, const QString& type, const QString& target, bool external)
{
    m_entries.append({id, type, target, external});
}

QByteArray PartRelationships::xml() const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const Entry& e : m_entries) {
        out += "<Relationship Id=\"";
        XmlOutput::escape(out, e.id, true);
        out += "\" Type=\"";
        XmlOutput::escape(out, e.type, true);
        out += "\" Target=\"";
        XmlOutput::escape(out, e.target, true);
        out += e.external ? "\" TargetMode=\"External\"/>" : "\"/>";
    }
    out += "</Relationships>";
    return out;
}
