#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a file as the preview lists it: where it is in the file
// ("学生 第 3 行"), what it holds, and what keeps it from being stored.
struct PreviewRow
{
    QString place;
    QString content;
    QStringList problems;
};

// Everything an import found in a file before anything is stored.
struct ImportPreview
{
    QString fileName;
    QList<PreviewRow> rows;
    // About the file as a whole: columns and sheets that are not imported.
    QStringList notes;

    qsizetype rowsWithProblems() const
    {
        return std::count_if(rows.cbegin(), rows.cend(), [](const PreviewRow& row) { return !row.problems.isEmpty(); });
    }
};

// A file read and checked, waiting for the user's confirmation. Each kind of
// import (rosters, questions) is one of these.
class PendingImport
{
public:
    virtual ~PendingImport() = default;
    virtual const ImportPreview& preview() const = 0;
    // Stores every row in one transaction and says what was stored
    // ("已导入 3 名学生。"). While any row has a problem, or when the database
    // has changed since the check so that one would, nothing is stored and
    // the refusal is an ExchangeError.
    virtual QString store() = 0;
};
