/*
 * Brings roster sheets into the database in two steps: read() parses and checks a file for a
 * preview, and store() checks again and inserts. read() assigns sheets to roster tables, addSheet
 * turns each into rows whose values follow the table's column order, and check compares these rows
 * with the names readStored fetched. m_tables carries the parsed rows from read() to store(),
 * while m_preview holds what the user is shown. The tables must stay in the order of RosterTables,
 * because later rows refer to schools and classes of earlier ones.
 */
#include "RosterImport.h"

#include "ExchangeError.h"
#include "RosterTables.h"
#include "SpreadsheetReader.h"
#include "core/DbTransaction.h"
#include "core/Passwords.h"
#include "core/SqlExec.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace {

// How many rows above the captions (a title, a date) are looked past.
constexpr int RowsBeforeCaptions = 10;

// Trims, drops colons at the end, ASCII or full-width, and trims again for a blank that stood
// before the colon: " 考号 :" becomes "考号".
QString normalCaption(const QString& caption)
{
    QString text = caption.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

// The index of the table's column that a caption names, -1 for none.
int columnNamed(const RosterTable& table, const QString& caption)
{
    const QString wanted = normalCaption(caption);
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const RosterColumn& column = table.columns.at(i);
        if (column.caption == wanted || column.column == wanted || column.otherCaptions.contains(wanted))
            return int(i);
    }
    return -1;
}

// The roster table a sheet holds, by its name or else by its captions.
const RosterTable* tableOf(const Sheet& sheet)
{
    // The sheet's name wins over its captions, so a sheet named 班级 is taken as classes even if it
    // has a 考号 column.
    if (const RosterTable* named = FindRosterTable(sheet.name.trimmed()))
        return named;
    for (qsizetype row = 0; row < sheet.rows.size() && row < RowsBeforeCaptions; ++row) {
        for (const QString& cell : sheet.rows.at(row)) {
            const QString caption = normalCaption(cell);
            // The first telling cell decides. Schools and classes have no caption of their own
            // here, since 名称 occurs in several tables; their sheets are known by name alone.
            if (caption == u"考号")
                return FindRosterTable(QStringLiteral("学生"));
            if (caption == u"教师名称" || caption == u"教师口令" || caption == u"口令" || caption == u"密码")
                return FindRosterTable(QStringLiteral("教师"));
        }
    }
    return nullptr;
}

// Reads one column into a set. The names are trimmed because the values from the file are trimmed
// too; otherwise a stored name with a blank at its end would not match.
QSet<QString> storedNames(clsCurrentDb& db, const QString& column, const QString& table)
{
    const QSqlDatabase database = db.database();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(
        query,
        QStringLiteral("SELECT %1 FROM %2").arg(QuoteIdentifier(database, column), QuoteIdentifier(database, table)));
    QSet<QString> names;
    while (query.next())
        names.insert(query.value(0).toString().trimmed());
    return names;
}

// Builds the preview text of a row from the values it has. values runs parallel to table.columns,
// and a password shows as the mask, so it does not appear in the preview.
QString describe(const RosterTable& table, const QStringList& values)
{
    QStringList parts;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        if (values.at(i).isEmpty())
            continue;
        const RosterColumn& column = table.columns.at(i);
        parts.append(column.caption + QLatin1Char(' ') + (column.password ? Passwords::Mask : values.at(i)));
    }
    return parts.join(QStringLiteral(","));
}

}

std::unique_ptr<RosterImport> RosterImport::read(clsCurrentDb& db, const QString& path, const QString& onlyTable,
                                                 const SpreadsheetLimits& limits,
                                                 const std::function<void()>& keepResponsive)
{
    const QString fileName = QFileInfo(path).fileName();
    const QList<Sheet> sheets = SpreadsheetReader::read(path, limits, keepResponsive);
    std::unique_ptr<RosterImport> import(new RosterImport(db, fileName));
    if (!onlyTable.isEmpty()) {
        const RosterTable* table = FindRosterTable(onlyTable);
        // onlyTable must name a roster table: the result is dereferenced below, and the assertion
        // is checked in debug builds only.
        Q_ASSERT(table);
        const auto named = std::find_if(sheets.cbegin(), sheets.cend(),
                                        [&](const Sheet& sheet) { return sheet.name.trimmed() == onlyTable; });
        // first() needs at least one sheet, which SpreadsheetReader::read guarantees: it throws
        // when a workbook yields none, and a CSV file gives exactly one.
        const Sheet& sheet = named != sheets.cend() ? *named : sheets.first();
        import->addSheet(sheet, *table);
        for (const Sheet& other : sheets) {
            if (&other != &sheet && !other.rows.isEmpty())
                import->m_preview.notes.append(QStringLiteral("工作表“%1”未导入。").arg(other.name));
        }
    } else {
        // The outer loop runs over the roster tables, so m_tables gets their order whatever the
        // order of the sheets. With 学生 before 班级 in the workbook, the classes are still added
        // first. Comparing addresses works because tableOf returns pointers into this same list.
        for (const RosterTable& table : RosterTables()) {
            for (const Sheet& sheet : sheets) {
                if (!sheet.rows.isEmpty() && tableOf(sheet) == &table)
                    import->addSheet(sheet, table);
            }
        }
        for (const Sheet& sheet : sheets) {
            if (!tableOf(sheet) && !sheet.rows.isEmpty())
                import->m_preview.notes.append(
                    QStringLiteral("工作表“%1”看不出是哪一张名单(学校、班级、教师或学生),未导入。").arg(sheet.name));
        }
    }
    // addSheet either appends a table or throws, so the list is empty just when no sheet was
    // recognised.
    if (import->m_tables.isEmpty()) {
        throw ExchangeError(QStringLiteral("表格“%1”中没有名单:工作表要以 学校、班级、教师 或 学生 命名,"
                                           "或者有“考号”或“教师名称”列。")
                                .arg(fileName));
    }
    import->m_preview.rows = import->check(import->readStored());
    return import;
}

// Finds the caption row, maps its cells to the table's columns, and appends the rows below it to
// m_tables. Faults in the layout throw, since no row could be checked then; faults in single rows
// are left to check().
void RosterImport::addSheet(const Sheet& sheet, const RosterTable& table)
{
    const QString fileName = m_preview.fileName;
    // The caption row, and which of the table's columns each cell of it names.
    qsizetype captionRow = -1;
    QList<int> columnOfCell;
    // Stops at the first row with a known caption. Rows above it, such as a title, are passed
    // over.
    for (qsizetype row = 0; row < sheet.rows.size() && row < RowsBeforeCaptions && captionRow < 0; ++row) {
        for (const QString& cell : sheet.rows.at(row)) {
            if (columnNamed(table, cell) >= 0)
                captionRow = row;
        }
    }
    if (captionRow < 0) {
        QStringList required;
        for (const RosterColumn& column : table.columns) {
            if (column.required)
                required.append(column.caption);
        }
        throw ExchangeError(QStringLiteral("表格“%1”的工作表“%2”找不到列名:%3名单的第一行应写列名,例如 %4。")
                                .arg(fileName, sheet.name, table.table, required.join(QStringLiteral("、"))));
    }
    QList<bool> found(table.columns.size(), false);
    QStringList unused;
    for (const QString& cell : sheet.rows.at(captionRow)) {
        const int column = columnNamed(table, cell);
        // Two captions may lead to one column: 名称 and 姓名 in a 学生 sheet both mean 名称. The file is
        // refused then, as there is no telling which one counts.
        if (column >= 0 && found.at(column)) {
            throw ExchangeError(QStringLiteral("表格“%1”的工作表“%2”有两列都是“%3”。")
                                    .arg(fileName, sheet.name, table.columns.at(column).caption));
        }
        if (column >= 0)
            found[column] = true;
        else if (!cell.trimmed().isEmpty())
            unused.append(cell.trimmed());
        // Appended for unknown captions as well, as -1, so that the index in this list remains the
        // position of the cell in the row.
        columnOfCell.append(column);
    }
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        // Only required columns must be present. The values of an absent optional column stay
        // empty and are stored as NULL.
        if (table.columns.at(i).required && !found.at(i)) {
            throw ExchangeError(QStringLiteral("表格“%1”的工作表“%2”缺少“%3”列。")
                                    .arg(fileName, sheet.name, table.columns.at(i).caption));
        }
    }
    if (!unused.isEmpty()) {
        m_preview.notes.append(QStringLiteral("工作表“%1”中这些列不属于%2名单,未导入:%3。")
                                   .arg(sheet.name, table.table, unused.join(QStringLiteral("、"))));
    }

    Table rows{&table, {}};
    for (qsizetype row = captionRow + 1; row < sheet.rows.size(); ++row) {
        const QStringList& cells = sheet.rows.at(row);
        // The line is counted from 1 as a spreadsheet shows it: with the captions in row 1, the
        // first row below them is 2. In a CSV file it counts records, so a line break inside
        // quotes does not raise it.
        Row imported{int(row + 1), QStringList(table.columns.size(), QString())};
        bool empty = true;
        // A short row leaves its remaining values empty; cells to the right of the last caption
        // are ignored.
        for (qsizetype cell = 0; cell < cells.size() && cell < columnOfCell.size(); ++cell) {
            const int column = columnOfCell.at(cell);
            const QString value = cells.at(cell).trimmed();
            if (column >= 0 && !value.isEmpty()) {
                imported.values[column] = value;
                empty = false;
            }
        }
        // A row with nothing in the known columns is dropped, even if an unused column holds text.
        if (!empty)
            rows.rows.append(imported);
    }
    m_tables.append(rows);
}

RosterImport::Stored RosterImport::readStored() const
{
    // The order must follow the members of Stored: schools, classes, categories, teacherNames,
    // examNumbers. All five are sets of text, so the compiler would not notice a swap.
    return {storedNames(m_db, QStringLiteral("名称"), QStringLiteral("学校")),
            storedNames(m_db, QStringLiteral("名称"), QStringLiteral("班级")),
            storedNames(m_db, QStringLiteral("类型名称"), QStringLiteral("类型")),
            storedNames(m_db, QStringLiteral("教师名称"), QStringLiteral("教师")),
            storedNames(m_db, QStringLiteral("考号"), QStringLiteral("学生"))};
}

QList<PreviewRow> RosterImport::check(const Stored& stored) const
{
    // Schools and classes of this file count as known for the rows after them.
    QSet<QString> schools = stored.schools;
    // These copies grow with the names in the file, while stored stays as read. That keeps
    // "already exists" apart from "known to later rows".
    QSet<QString> classes = stored.classes;
    QList<PreviewRow> preview;
    for (const Table& table : m_tables) {
        const RosterTable& roster = *table.table;
        const QSet<QString>* alreadyStored = roster.table == u"学生" ? &stored.examNumbers
            : roster.table == u"教师"                                ? &stored.teacherNames
            : roster.table == u"学校"                                ? &stored.schools
                                                                     : &stored.classes;
        // The place of the identifying column among the values, for example 1 for 学生, whose
        // columns begin with 班级 and 考号.
        const int identifying = columnNamed(roster, roster.identifying);
        QHash<QString, int> lineOf;
        for (const Row& row : table.rows) {
            PreviewRow shown{
                QStringLiteral("%1 第 %2 行").arg(roster.table).arg(row.line), describe(roster, row.values), {}};
            // Each column reports at most one problem, the first that applies. An empty optional
            // value ends at the continue, so the lookups below see real text only. The length of a
            // 考号 is tested, not whether it consists of digits.
            for (qsizetype i = 0; i < roster.columns.size(); ++i) {
                const RosterColumn& column = roster.columns.at(i);
                const QString& value = row.values.at(i);
                if (column.required && value.isEmpty())
                    shown.problems.append(QStringLiteral("缺少%1").arg(column.caption));
                else if (!IsStorableText(value))
                    shown.problems.append(column.caption + QStringLiteral(":") + UnstorableTextMessage());
                else if (value.isEmpty())
                    continue;
                else if (column.column == u"学校" && !schools.contains(value))
                    shown.problems.append(QStringLiteral("学校“%1”不存在").arg(value));
                else if (column.column == u"班级" && !classes.contains(value))
                    shown.problems.append(QStringLiteral("班级“%1”不存在").arg(value));
                else if (column.column == u"类型" && !stored.categories.contains(value))
                    shown.problems.append(QStringLiteral("类型“%1”不存在").arg(value));
                else if (column.column == u"考号" && value.size() != 12)
                    shown.problems.append(
                        QStringLiteral("考号“%1”长度不符合要求,例如 100120060001 为合法考号").arg(value));
            }
            const QString key = row.values.at(identifying);
            if (!key.isEmpty()) {
                const QString caption = roster.columns.at(identifying).caption;
                if (lineOf.contains(key))
                    shown.problems.append(
                        QStringLiteral("%1“%2”与第 %3 行重复").arg(caption, key).arg(lineOf.value(key)));
                else if (alreadyStored->contains(key))
                    shown.problems.append(QStringLiteral("%1“%2”已经存在").arg(caption, key));
                // Replaces the earlier line, so a repeat names the row just before it with the
                // same key: for rows 2, 5 and 9, row 5 points to 2 and row 9 to 5.
                lineOf.insert(key, row.line);
            }
            // The name counts as known even if its own row has a problem. This spares the rows
            // that refer to it a second message, and store() refuses the whole file anyway while a
            // problem remains.
            if (roster.table == u"学校")
                schools.insert(key);
            else if (roster.table == u"班级")
                classes.insert(key);
            preview.append(shown);
        }
    }
    return preview;
}

// Inserts the rows of all tables in one transaction, which is committed after the last insert. An
// exception on the way leaves before the commit.
QString RosterImport::store()
{
    const QSqlDatabase database = m_db.database();
    DbTransaction transaction(database);
    // Checked again under the write lock: another copy may have stored a
    // 考号 or a teacher since the preview.
    m_preview.rows = check(readStored());
    // m_preview already holds the new result here, so after a refusal preview() shows the rows
    // that have become invalid since.
    const qsizetype problems = m_preview.rowsWithProblems();
    if (problems > 0) {
        throw ExchangeError(QStringLiteral("表格“%1”有 %2 行不能导入,什么也没有存入。请改好这些行再导入。")
                                .arg(m_preview.fileName)
                                .arg(problems));
    }
    QStringList stored;
    for (const Table& table : m_tables) {
        const RosterTable& roster = *table.table;
        QStringList columns, placeholders;
        // Columns, placeholders and the values below all follow roster.columns, which is what
        // keeps each value with its column.
        for (const RosterColumn& column : roster.columns) {
            columns.append(QuoteIdentifier(database, column.column));
            placeholders.append(QStringLiteral("?"));
        }
        const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QuoteIdentifier(database, roster.table), columns.join(QStringLiteral(", ")),
                                           placeholders.join(QStringLiteral(", ")));
        QSqlQuery query(database);
        for (const Row& row : table.rows) {
            QVariantList values;
            for (qsizetype i = 0; i < roster.columns.size(); ++i) {
                const QString& value = row.values.at(i);
                // A value not given is stored as NULL, not as empty text. Required values cannot
                // be empty here, since check() has reported them.
                if (value.isEmpty())
                    values.append(QVariant());
                else
                    values.append(roster.columns.at(i).password ? Passwords::Hash(value) : value);
            }
            ExecuteStatement(query, statement, values);
        }
        stored.append(QStringLiteral("%1 %2 行").arg(roster.table).arg(table.rows.size()));
    }
    transaction.commit();
    return QStringLiteral("已从“%1”导入:%2。").arg(m_preview.fileName, stored.join(QStringLiteral(",")));
}
