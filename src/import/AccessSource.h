#pragma once

#include "AccessTable.h"

#include <QStringList>

#include <memory>

// An old Access database as the import reads it: its user tables (system
// tables left out) and the names of its saved queries.
class AccessSource
{
public:
    virtual ~AccessSource() = default;

    virtual QStringList tableNames() const = 0;
    virtual QStringList queryNames() const = 0;
    // Opens one of tableNames(); a table that cannot be opened is a DbError.
    virtual std::unique_ptr<AccessTable> openTable(const QString& name) = 0;
};
