#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The relationships of one part of the document being built: each distinct
// target gets one id.
class PartRelationships final
{
public:
    // The id of the relationship to target (relative to the part's folder,
    // or an outside address), added when new.
    QString add(const QString& type, const QString& target, bool external = false);
    // A relationship under a fixed id (the document's own parts, the
    // relationships of a copied part).
    void addFixed(const QString& id, const QString& type, const QString& target, bool external = false);
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The relationship part's XML.
    QByteArray xml() const;

private:
    struct Entry
    {
        QString id;
        QString type;
        QString target;
        bool external;
    };
    QList<Entry> m_entries;
    QHash<QString, QString> m_ids;
};
