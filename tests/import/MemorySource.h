/*
 * Serves tables and query names from lists filled by the test, through the AccessSource interface.
 * A test fills the source with addTable and addQuery, and openTable then hands out a Reader that
 * walks the stored rows from the first. Each Reader has its own position but refers to the table
 * inside the source, so the source must outlive it.
 */
#pragma once

#include "core/DbError.h"
#include "import/AccessSource.h"

#include <QMap>

// An old database held in memory, for tests of the mapping into the schema.
class MemorySource final : public AccessSource
{
public:
    struct Table
    {
        QList<AccessColumn> columns;
        QList<QVariantList> rows;
        qint64 lastAutoNumber = 0;
        // Reading fails at this row (1-based); 0 reads every row.
        int failAtRow = 0;
    };

    Table& addTable(const QString& name, const QList<AccessColumn>& columns, const QList<QVariantList>& rows = {})
    {
        // The list keeps the order of adding, which the map, sorted by name, would lose; adding a
        // name again replaces its table without listing it twice.
        if (!m_names.contains(name))
            m_names.append(name);
        m_tables[name] = Table{columns, rows};
        return m_tables[name];
    }
    void addQuery(const QString& name) { m_queries.append(name); }

    QStringList tableNames() const override { return m_names; }
    QStringList queryNames() const override { return m_queries; }
    std::unique_ptr<AccessTable> openTable(const QString& name) override
    {
        if (!m_tables.contains(name))
            throw DbError(DbError::OpenFailed, QStringLiteral("no table ") + name);
        return std::make_unique<Reader>(name, m_tables[name]);
    }

private:
    class Reader final : public AccessTable
    {
    public:
        Reader(const QString& name, const Table& table) : m_name(name), m_table(table) {}
        const QList<AccessColumn>& columns() const override { return m_table.columns; }
        qint64 rowCount() const override { return m_table.rows.size(); }
        qint64 lastAutoNumber() const override { return m_table.lastAutoNumber; }
        bool next(QVariantList& values) override
        {
            // With failAtRow 3 two rows are delivered and the third call throws; 0 gives -1, which
            // m_next never equals.
            if (m_next == m_table.failAtRow - 1)
                throw DbError(DbError::OpenFailed, QStringLiteral("Table %1 is damaged.").arg(m_name));
            if (m_next >= m_table.rows.size())
                return false;
            values = m_table.rows.at(m_next++);
            return true;
        }

    private:
        QString m_name;
        const Table& m_table;
        int m_next = 0;
    };

    QStringList m_names;
    QStringList m_queries;
    QMap<QString, Table> m_tables;
};
