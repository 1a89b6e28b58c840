#pragma once

#include <QString>

#include <functional>
#include <memory>

class PendingImport;

// What 导入... and 导出... do in the editor of one table: read a file into an
// import that is checked and waits for confirmation, and write the table's
// rows to a file. Each table with an import or export is a row of the
// table FindTableExchange reads.
struct TableExchange
{
    // The files offered to import from, as a file dialog's filter.
    QString importFilter;
    // Reads and checks the file, storing nothing; a file that cannot be
    // read is an AppError.
    std::function<std::unique_ptr<PendingImport>(const QString& path)> read;
    QString exportFilter;
    // The suffix of the file suggested to export to ("xlsx").
    QString exportSuffix;
    // Writes the table to the file and says what was written.
    std::function<QString(const QString& path)> write;
};

// The exchange of a table's editor, nullptr for a table without one.
const TableExchange* FindTableExchange(const QString& table);
