#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class AccessSource;

// What an import found and did.
struct ImportReport
{
    struct Table
    {
        QString name; // the schema's name
        QString oldName; // as the old database spells it
        qint64 read = 0;
        qint64 written = 0;
    };
    QList<Table> tables; // schema tables the old database holds, in schema order
    QStringList skippedTables; // tables of the old database the schema does not know
    QStringList emptyTables; // schema tables the old database lacks, left empty
    QStringList skippedColumns; // "table.column" of the old database the schema does not know
    QStringList emptyColumns; // "table.column" of the schema the old table lacks, left null
    QStringList skippedQueries; // saved queries of the old database
    int hashedPasswords = 0;
    QString documentFolder; // the old Doc folder copied, empty when there was none
    int copiedDocuments = 0;
    QStringList missingDocuments; // named by questions but not in the old Doc folder
    // Questions a student has answered in more than one row of 试卷Log (the
    // old program could store two); all rows are kept as they were.
    struct RepeatedAnswer
    {
        QString paper;
        QString student;
        QString kind;
        QString question;
        qint64 rows = 0;
    };
    QList<RepeatedAnswer> repeatedAnswers;
};

// Called after every row: the schema table, rows done and rows announced.
using ImportProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// Copies every table of the schema that the old database holds into a
// database that holds the schema and no rows, inside one transaction. Table
// and column names match without letter case; an old table none of whose
// columns the schema knows is skipped. Keys keep their values and every
// AutoNumber counter is set past the old one, past every key and past every
// question a paper or answer refers to; plain passwords are stored as
// hashes. A row that cannot be read or written, or whose text holds a
// character the database does not keep as it is, is a DbError.
ImportReport ImportDatabase(AccessSource& source, QSqlDatabase database, const ImportProgress& progress = {});

// Writes a new database file at newPath, which must not exist, with the
// rows of source (through ImportDatabase) and the documents of
// documentFolder (none when empty) in the Doc folder beside it. The file is
// written under a temporary name beside it and renamed at the end, so that
// a failure leaves no new database behind; a document that would replace a
// different one in the new Doc folder is a failure too, before anything is
// written. Failures are DbErrors.
ImportReport ImportIntoFile(AccessSource& source, const QString& newPath, const QString& documentFolder,
                            const ImportProgress& progress = {});

// The whole import of an old Access file, read by the reader process beside
// the running program (MdbProcessSource): the old Doc folder is
// documentFolder, or the Doc folder beside the old file.
ImportReport ImportAccessFile(const QString& oldPath, const QString& newPath, const QString& documentFolder,
                              const QString& jet3CodePage, const ImportProgress& progress = {});
