/*
 * Moves the rows of an old Access database into a new SQLite file, together with the documents its
 * questions name. ImportAccessFile opens the source and hands it to ImportIntoFile, which fills a
 * database in memory through ImportDatabase, compares the documents with those already in the new
 * folder, writes the database to a part file, copies the documents and renames the part file. What
 * does not match between the two schemas is listed in the ImportReport; what cannot be kept is
 * refused with a DbError. Objects on ImportIntoFile's stack remove the files made so far when an
 * exception passes through them.
 */
#include "modImport.h"

#include "AccessSource.h"
#include "MdbProcessSource.h"
#include "core/DbError.h"
#include "core/DbTransaction.h"
#include "core/Passwords.h"
#include "core/PositionalStatement.h"
#include "core/Schema.h"
#include "core/SqlExec.h"
#include "core/StorableText.h"
#include "core/modFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Columns that hold a password in stored form: plain ones are hashed.
bool isPasswordColumn(const QString& table, const QString& column)
{
    // Both names arrive in the new schema's spelling, so an exact comparison is enough even where
    // the old file uses other letter case.
    return (table == QLatin1String("tblUser") && column == QLatin1String("Password"))
        || (table == QStringLiteral("教师") && column == QStringLiteral("教师口令"));
}

// Columns of the question tables that name a file in the Doc folder.
const QList<QPair<QString, QString>>& documentColumns()
{
    static const QList<QPair<QString, QString>> columns{{QStringLiteral("设计题"), QStringLiteral("答案文档名")},
                                                        {QStringLiteral("设计题"), QStringLiteral("题目文档名")},
                                                        {QStringLiteral("计算题"), QStringLiteral("公式文档名")}};
    return columns;
}

// Every failure made here has the kind OpenFailed, a failed write or copy included, so only the
// text tells them apart.
DbError importFailure(const QString& what)
{
    return DbError(DbError::OpenFailed, what);
}

// The first column of each result row as text, in row order; a null becomes an empty string.
QStringList column(QSqlDatabase database, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(database);
    ExecuteStatement(query, statement, values);
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

struct SchemaColumn
{
    QString name;
    // True only where the declared type is exactly INTEGER, in any letter case. Values for columns
    // of other declared types go through toText.
    bool integer;
    bool key;
};

QList<SchemaColumn> schemaColumns(QSqlDatabase database, const QString& table)
{
    QSqlQuery query(database);
    ExecuteStatement(query, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    QList<SchemaColumn> columns;
    while (query.next()) {
        columns.append({query.value(0).toString(),
                        query.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0,
                        query.value(2).toInt() == 1});
    }
    return columns;
}

// The position of the first name that matches, or -1 when there is none.
int indexWithoutCase(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Jet's True is -1.
qlonglong jetBoolean(bool value)
{
    return value ? -1 : 0;
}

// Fits a value to an INTEGER column without losing anything: 3.0 becomes 3, 2.5 stays 2.5, " 42 "
// becomes 42 and "12a" stays text. What has no whole-number form is passed on unchanged.
QVariant toInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return jetBoolean(value.toBool());
    case QMetaType::Double: {
        // 9.0e15 lies just below 2^53 (9007199254740992), up to which a double holds each whole
        // number exactly. The bound also keeps infinity, which equals its own trunc, away from the
        // cast.
        const double number = value.toDouble();
        // A whole number becomes an integer; a fraction is kept rather than cut.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return static_cast<qlonglong>(number);
        return number;
    }
    case QMetaType::QString: {
        bool whole = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&whole);
        // Empty text and numbers too large for 64 bits fail the conversion as well; the original
        // is returned, with its spaces.
        return whole ? QVariant(number) : value;
    }
    default:
        return value;
    }
}

// Fits a value to a column that is not INTEGER. A Boolean becomes "-1" or "0", the same numbers
// toInteger gives; text passes through as it is.
QVariant toText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QString::number(jetBoolean(value.toBool()));
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest digits that read back as the same double: 0.1 gives "0.1", not
        // "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Jet has one type for dates and times, and a plain date is stored as its midnight. A time
        // of 00:00:00 is therefore dropped, while 08:30:00 is kept.
        return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("yyyy-MM-dd"))
                                            : moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value;
    }
}

// Pairs a column of the old table with one of the new. Its place in the mapping list is also the
// place of its name and its question mark in the INSERT.
struct ColumnMapping
{
    int sourceIndex;
    // The file's own spelling, used in messages so that the user can find the column in Access.
    QString oldName;
    SchemaColumn target;
    bool password;
};

// Copies the rows of one table; returns the report line.
ImportReport::Table copyTable(AccessTable& oldTable, const QString& oldName, const QString& table,
                              const QList<ColumnMapping>& mapping, QSqlDatabase database, ImportReport& report,
                              const ImportProgress& progress)
{
    ImportReport::Table line{table, oldName};
    QStringList names;
    QStringList marks;
    for (const ColumnMapping& column : mapping) {
        names.append(QuoteIdentifier(database, column.target.name));
        marks.append(QStringLiteral("?"));
    }
    // Table and column names come from this program's own schema.
    const QString statement =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QuoteIdentifier(database, table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // One statement serves all rows. The loop binds each position again for every row, nulls
    // included, so no value of the row before can remain.
    PositionalStatement insert(database, statement);
    QVariantList values;
    while (oldTable.next(values)) {
        // Counted before the values are looked at, so a message about this row gives its number
        // starting from 1.
        ++line.read;
        int position = 0;
        for (const ColumnMapping& column : mapping) {
            QVariant value = values.at(column.sourceIndex);
            // ImportDatabase has already refused columns declared as binary; this catches bytes
            // that arrive in a column of another type.
            if (value.typeId() == QMetaType::QByteArray) {
                throw importFailure(QStringLiteral("Column %1 of table %2 holds binary data, which has no place in"
                                                   " the new database.")
                                        .arg(column.target.name, oldName));
            }
            // Nulls skip the conversion, which would turn a null number or Boolean into 0.
            if (!value.isNull())
                value = column.target.integer ? toInteger(value) : toText(value);
            // Comes after the conversion, so a password stored as the number 1234 is hashed as the
            // text "1234". One that is hashed already is kept, since a second hash would no longer
            // match the password; a null stays null.
            if (column.password && !value.isNull() && !Passwords::IsHashed(value.toString())) {
                value = Passwords::Hash(value.toString());
                ++report.hashedPasswords;
            }
            if (value.typeId() == QMetaType::QString && !IsStorableText(value.toString())) {
                throw importFailure(QStringLiteral("Row %1 of table %2 cannot be written: column %3 holds a character"
                                                   " that the database cannot keep (half of a surrogate pair,"
                                                   " U+FFFE or U+FFFF). Correct the text in Access, then import"
                                                   " again.")
                                        .arg(line.read)
                                        .arg(oldName, column.oldName));
            }
            insert.bind(position++, value);
        }
        if (!insert.run()) {
            throw importFailure(QStringLiteral("Row %1 of table %2 cannot be written: %3")
                                    .arg(line.read)
                                    .arg(oldName, insert.lastError()));
        }
        // A row that cannot be written throws, so read and written are equal whenever this
        // function returns.
        ++line.written;
        if (progress)
            progress(table, line.read, oldTable.rowCount());
    }
    return line;
}

// Raises a table's AutoNumber counter to at least last.
void raiseCounter(QSqlDatabase database, const QString& table, qlonglong last)
{
    // SQLite adds a table's row here only at its first insert, so a table that received no rows
    // needs one made. A counter is only ever raised: with last at 57, 40 becomes 57 and 60 stays.
    const QVariant current =
        ExecuteStatement(database, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {table});
    if (current.isNull())
        ExecuteStatement(database, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                         {table, last});
    else if (current.toLongLong() < last)
        ExecuteStatement(database, QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"), {last, table});
}

// The largest question number of a kind that papers and answers refer to.
qlonglong largestReference(QSqlDatabase database, const QString& kind)
{
    // Without any reference max gives null, which becomes 0 and leaves the caller's counter as it
    // is.
    return ExecuteStatement(database,
                            QStringLiteral("SELECT max(题目编号) FROM (SELECT 题目编号 FROM 试卷 WHERE 题目类型=?"
                                           " UNION ALL SELECT 题目编号 FROM 试卷Log WHERE 题目类型=?)"),
                            {kind, kind})
        .toLongLong();
}

// The questions answered in more than one 试卷Log row by one student, in
// the order of their first rows.
QList<ImportReport::RepeatedAnswer> repeatedAnswers(QSqlDatabase database)
{
    QSqlQuery query(database);
    // GROUP BY takes nulls as equal, so rows that lack the same value fall into one group.
    ExecuteStatement(query,
                     QStringLiteral("SELECT 试卷名称, 学生ID, 题目类型, 题目编号, count(*) FROM 试卷Log"
                                    " GROUP BY 试卷名称, 学生ID, 题目类型, 题目编号 HAVING count(*) > 1"
                                    " ORDER BY min(rowid)"));
    QList<ImportReport::RepeatedAnswer> repeated;
    while (query.next()) {
        repeated.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString(), query.value(4).toLongLong()});
    }
    return repeated;
}

}

// Runs in one transaction on a database that must hold the schema already, because the target
// columns are read from it. Tables and columns are matched by name without regard to letter case.
// The work goes in three passes: copy the tables, list what was left over, then raise the
// counters.
ImportReport ImportDatabase(AccessSource& source, QSqlDatabase database, const ImportProgress& progress)
{
    ImportReport report;
    const QStringList oldTables = source.tableNames();
    // Positions in oldTables whose rows were copied; the others end up in skippedTables.
    QSet<int> matched;
    // Collected during the copy and applied after it: largestReference reads 试卷 and 试卷Log, which
    // must be filled before any question table's counter is set.
    QList<QPair<QString, qlonglong>> counters;
    DbTransaction transaction(database);
    // The tables the program before this one had; those added since start
    // empty and are not missing from the file.
    const QStringList tables = Schema::TablesCreatedBy(1);
    for (const QString& table : tables) {
        const int oldIndex = indexWithoutCase(oldTables, table);
        if (oldIndex < 0) {
            report.emptyTables.append(table);
            continue;
        }
        // The source is asked in its own spelling, since MdbProcessSource compares table names
        // exactly.
        const QString oldName = oldTables.at(oldIndex);
        const std::unique_ptr<AccessTable> oldTable = source.openTable(oldName);
        QStringList oldColumns;
        for (const AccessColumn& oldColumn : oldTable->columns())
            oldColumns.append(oldColumn.name);

        QList<ColumnMapping> mapping;
        // Held back until the table proves to be ours; otherwise a foreign table of the same name
        // would list all its columns here besides its entry in emptyTables.
        QStringList emptyColumns;
        QString key;
        for (const SchemaColumn& target : schemaColumns(database, table)) {
            // Noted before the column is looked up, so the counter is carried over even when the
            // file lacks the key column.
            if (target.key)
                key = target.name;
            const int sourceIndex = indexWithoutCase(oldColumns, target.name);
            if (sourceIndex < 0) {
                emptyColumns.append(table + QLatin1Char('.') + target.name);
                continue;
            }
            // Checked before any row is read, and only for columns that would be copied. A binary
            // column unknown to the new schema just goes to skippedColumns.
            const AccessType type = oldTable->columns().at(sourceIndex).type;
            if (type == AccessType::Binary || type == AccessType::Unsupported) {
                throw importFailure(QStringLiteral("Column %1 of table %2 holds objects or binary data, which have no"
                                                   " place in the new database.")
                                        .arg(oldColumns.at(sourceIndex), oldName));
            }
            mapping.append({sourceIndex, oldColumns.at(sourceIndex), target, isPasswordColumn(table, target.name)});
        }
        // A table that shares only its name with one of ours is not ours.
        if (mapping.isEmpty()) {
            report.emptyTables.append(table);
            continue;
        }
        // Set only now, so a table that shares nothing but its name is reported both as empty here
        // and as skipped in the file.
        matched.insert(oldIndex);
        report.emptyColumns.append(emptyColumns);
        for (int i = 0; i < oldColumns.size(); ++i) {
            if (std::none_of(mapping.begin(), mapping.end(),
                             [i](const ColumnMapping& m) { return m.sourceIndex == i; }))
                report.skippedColumns.append(oldName + QLatin1Char('.') + oldColumns.at(i));
        }
        report.tables.append(copyTable(*oldTable, oldName, table, mapping, database, report, progress));
        if (!key.isEmpty())
            counters.append({table, oldTable->lastAutoNumber()});
    }
    for (int i = 0; i < oldTables.size(); ++i) {
        if (!matched.contains(i))
            report.skippedTables.append(oldTables.at(i));
    }
    report.skippedQueries = source.queryNames();
    // Needs the rows of 试卷Log in place. Repeated answers are only reported; all their rows stay.
    report.repeatedAnswers = repeatedAnswers(database);

    // A new key must never be an old number: the old counter may stand past
    // the last key (rows deleted at the end), and a paper may still name a
    // question that was deleted.
    for (const auto& [table, oldCounter] : counters) {
        qlonglong last = oldCounter;
        // A question table's name is also the value 题目类型 holds for it, so it serves as the kind.
        // With an old counter of 120 and a paper naming question 133, last becomes 133 and no new
        // question can take that number.
        if (Schema::QuestionKinds().contains(table))
            last = std::max(last, largestReference(database, table));
        if (last > 0)
            raiseCounter(database, table, last);
    }
    transaction.commit();
    return report;
}

namespace {

// The existing entry at a relative path under folder, each part matched
// without regard to letter case; empty when there is none.
QString existingWithoutCase(const QString& folder, const QString& relativePath)
{
    QString found = folder;
    for (const QString& part : relativePath.split(QLatin1Char('/'))) {
        // Each step goes on from the entry as it is spelled on disk. A folder counts as an entry
        // too, so DocumentCopy::check refuses a document whose name a folder has taken: fileBytes
        // cannot open it.
        found = FindIgnoringCase(found, part, QDir::AllEntries | QDir::Hidden);
        if (found.isEmpty())
            return {};
    }
    return found;
}

// The whole content in memory; an empty file gives an empty array, while one that cannot be opened
// throws and so is never mistaken for it.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw importFailure(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// The documents of the old Doc folder, as paths relative to it.
QStringList documentsIn(const QString& folder)
{
    QStringList documents;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        documents.append(QDir(folder).relativeFilePath(files.next()));
    // QDirIterator promises no order; sorting makes each run copy, and fail, in the same order.
    documents.sort();
    return documents;
}

// Document names the questions give that the old Doc folder lacks.
QStringList missingDocuments(QSqlDatabase database, const QStringList& documents)
{
    QSet<QString> present;
    for (const QString& document : documents)
        present.insert(document.toLower());
    QStringList missing;
    // The condition <> '' leaves out nulls as well, because comparing null with anything is not
    // true in SQL.
    for (const auto& [table, columnName] : documentColumns()) {
        // Names from the fixed list above.
        const QStringList names =
            column(database,
                   QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 <> ''")
                       .arg(QuoteIdentifier(database, columnName), QuoteIdentifier(database, table)));
        for (const QString& name : names) {
            // DISTINCT works within one column only, so a name given in two columns is held back
            // here. Names are compared with paths relative to the Doc folder.
            if (!present.contains(name.toLower()) && !missing.contains(name))
                missing.append(name);
        }
    }
    return missing;
}

// Copies the old documents into the new Doc folder; every file it made is
// removed again when the import fails later, so that a failure leaves the
// folder as it was.
class DocumentCopy final
{
    Q_DISABLE_COPY(DocumentCopy)

public:
    DocumentCopy(const QString& from, const QString& newFolder) : m_from(from)
    {
        // Only decides where the documents will go; the folder itself is made with the first
        // document copied, so an import without documents leaves none behind.
        m_to = FindIgnoringCase(newFolder, QStringLiteral("Doc"), QDir::Dirs | QDir::Hidden);
        if (m_to.isEmpty())
            m_to = QDir(newFolder).filePath(QStringLiteral("Doc"));
    }
    ~DocumentCopy()
    {
        if (m_kept)
            return;
        for (const QString& file : m_made)
            QFile::remove(file);
        // Folders were recorded parent before child, so going backwards removes the inner ones
        // first. rmdir takes only empty folders, so one that has gained other content stays.
        for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
            QDir().rmdir(*folder);
    }

    // Refuses, before anything is written, a document that would replace a
    // different one already in the new folder; the same document is left.
    void check(const QStringList& documents) const
    {
        for (const QString& document : documents) {
            const QString target = existingWithoutCase(m_to, document);
            if (!target.isEmpty() && fileBytes(target) != fileBytes(QDir(m_from).filePath(document))) {
                throw importFailure(QStringLiteral("%1 exists already with other content; move it away or import"
                                                   " the documents into another folder.")
                                        .arg(QDir::toNativeSeparators(target)));
            }
        }
    }

    // Expects check to have passed for the same list. The result counts files really copied and
    // can be smaller than the list; a failure throws and leaves the files made so far to the
    // destructor.
    int copy(const QStringList& documents)
    {
        int copied = 0;
        for (const QString& document : documents) {
            // What lay there before the import has passed check, so it holds the same bytes. It is
            // not recorded in m_made, which keeps the destructor from removing a file the import
            // did not make.
            if (!existingWithoutCase(m_to, document).isEmpty())
                continue;
            const QString target = QDir(folderFor(document)).filePath(QFileInfo(document).fileName());
            // QFile::copy fails rather than overwrite an existing file.
            if (!QFile::copy(QDir(m_from).filePath(document), target))
                throw importFailure(
                    QStringLiteral("Cannot copy the document %1 to %2.").arg(document, QDir::toNativeSeparators(m_to)));
            m_made.append(target);
            ++copied;
        }
        return copied;
    }

    // Called once the new database has its final name; from then on the destructor removes
    // nothing.
    void keep() { m_kept = true; }

private:
    // The folder in the new Doc folder for a document, made where missing;
    // folders that exist are found without regard to letter case.
    QString folderFor(const QString& document)
    {
        QString folder = madeFolder(m_to);
        // For a document directly in the Doc folder path() gives ".", which is no folder to look
        // for or make.
        const QString parent = QFileInfo(document).path();
        if (parent == QLatin1String("."))
            return folder;
        // Goes down one part at a time: for Plans/2/a.doc an existing "plans" is used as it is,
        // and a missing "2" is made inside it.
        for (const QString& part : parent.split(QLatin1Char('/'))) {
            const QString existing = FindIgnoringCase(folder, part, QDir::Dirs | QDir::Hidden);
            folder = existing.isEmpty() ? madeFolder(QDir(folder).filePath(part)) : existing;
        }
        return folder;
    }

    // mkdir makes a single level, so the parent must exist; folderFor ensures this by working from
    // the top down. Only folders made here are recorded for removal.
    QString madeFolder(const QString& folder)
    {
        if (QFileInfo(folder).isDir())
            return folder;
        if (!QDir().mkdir(folder))
            throw importFailure(QStringLiteral("Cannot make the folder %1.").arg(QDir::toNativeSeparators(folder)));
        m_madeFolders.append(folder);
        return folder;
    }

    QString m_from;
    QString m_to;
    QStringList m_made;
    QStringList m_madeFolders;
    bool m_kept = false;
};

// A database in memory for the length of the import: nothing reaches the
// disk until every row has been read.
class MemoryDatabase final
{
    Q_DISABLE_COPY(MemoryDatabase)

public:
    // Qt keeps connections in one list for the whole program, and adding a name again replaces the
    // earlier connection. The random name keeps two imports apart.
    MemoryDatabase() : m_name(QStringLiteral("import-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        if (!database.open())
            throw DbError::fromSql(database.lastError());
    }
    ~MemoryDatabase()
    {
        // The temporary handle is gone at the end of this statement, as removeDatabase needs a
        // connection that nothing uses any more. Closing discards the contents, so queries on this
        // database must end before this object does.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The false stops Qt from opening a closed connection, which for :memory: would give a new,
    // empty database.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// Refuses a new path where a file lies already, or whose folder is missing.
void checkNewPath(const QFileInfo& target)
{
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case, so such a link is refused too.
    if (target.exists() || target.isSymLink())
        throw importFailure(QStringLiteral("%1 exists already; the import never replaces a file.")
                                .arg(QDir::toNativeSeparators(target.filePath())));
    if (!target.absoluteDir().exists())
        throw importFailure(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())));
}

// The new database's file while it is being written: removed again unless
// it has been renamed to its final name.
class PartFile final
{
    Q_DISABLE_COPY(PartFile)

public:
    // Only chooses the name. It lies beside the final one, so the rename stays within one folder,
    // and the random part keeps it clear of existing files, as VACUUM INTO refuses a file that has
    // content.
    explicit PartFile(const QFileInfo& target)
        : m_path(target.absoluteFilePath() + QStringLiteral(".import-")
                 + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }
    ~PartFile()
    {
        if (!m_renamed)
            QFile::remove(m_path);
    }
    const QString& path() const { return m_path; }
    // QFile::rename never replaces an existing file.
    void renameTo(const QString& path)
    {
        QFile file(m_path);
        if (!file.rename(path))
            throw importFailure(QStringLiteral("Cannot name the new database %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        m_renamed = true;
    }

private:
    QString m_path;
    bool m_renamed = false;
};

}

ImportReport ImportIntoFile(AccessSource& source, const QString& newPath, const QString& documentFolder,
                            const ImportProgress& progress)
{
    const QFileInfo target(newPath);
    checkNewPath(target);
    if (!documentFolder.isEmpty() && !QFileInfo(documentFolder).isDir())
        throw importFailure(
            QStringLiteral("The document folder %1 does not exist.").arg(QDir::toNativeSeparators(documentFolder)));

    MemoryDatabase memory;
    // ImportDatabase reads its target columns from the tables, so they must exist first.
    Schema::Ensure(memory.database());
    ImportReport report = ImportDatabase(source, memory.database(), progress);

    // Without a document folder the list is empty: check and copy do nothing, and each document
    // the questions name is reported as missing.
    const QStringList documents = documentFolder.isEmpty() ? QStringList() : documentsIn(documentFolder);
    report.documentFolder = documentFolder;
    report.missingDocuments = missingDocuments(memory.database(), documents);
    // Kept only after the rename, so if writing the database, copying or renaming throws, the
    // copied documents go together with the part file.
    DocumentCopy copy(documentFolder, target.absolutePath());
    copy.check(documents);

    PartFile written(target);
    // Writes the whole database in memory to the part file. SQLite does not allow VACUUM inside a
    // transaction, so ImportDatabase must have committed before this.
    ExecuteStatement(memory.database(), QStringLiteral("VACUUM INTO ?"), {written.path()});
    report.copiedDocuments = copy.copy(documents);
    written.renameTo(target.absoluteFilePath());
    // Nothing that can throw may stand between the rename and this line, or the new database would
    // remain while its documents are removed.
    copy.keep();
    return report;
}

ImportReport ImportAccessFile(const QString& oldPath, const QString& newPath, const QString& documentFolder,
                              const QString& jet3CodePage, const ImportProgress& progress)
{
    // ImportIntoFile checks this again; asking here refuses a bad path before a reader process is
    // started.
    checkNewPath(QFileInfo(newPath));
    // With no folder given, a Doc folder beside the old file is used, in any letter case. If there
    // is none the path stays empty and the import goes on without documents.
    const QString documents = documentFolder.isEmpty()
        ? FindIgnoringCase(QFileInfo(oldPath).absolutePath(), QStringLiteral("Doc"), QDir::Dirs | QDir::Hidden)
        : documentFolder;
    // The constructor already runs the reader for the catalogue, so a file that is not an Access
    // database is refused here, before anything is written.
    MdbProcessSource source(oldPath, jet3CodePage);
    return ImportIntoFile(source, newPath, documents, progress);
}
