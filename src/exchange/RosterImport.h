#pragma once

#include "PendingImport.h"
#include "Spreadsheet.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class clsCurrentDb;
struct RosterTable;

// Schools, classes, teachers and students from a spreadsheet. Each sheet is
// one roster table: the one it is named after (a CSV file by its own name),
// else the one its captions show (考号 for students, 教师名称 or a password for
// teachers). Columns are matched by the captions the editors show (考号, 名称,
// 班级...) and a few common others (姓名); the first of the sheet's first ten
// rows that holds a known caption is the caption row. Every row is checked
// before anything is stored: a missing value, a 考号 not of twelve
// characters, a 考号 or name repeated in the file or already stored, a class,
// school or category that does not exist, text the database would not keep.
class RosterImport final : public PendingImport
{
public:
    // Reads and checks the file; onlyTable, when given, takes the sheet of
    // that name (or the first sheet) as that table and leaves the others out.
    // An unreadable file, or one with no roster, is an ExchangeError.
    static std::unique_ptr<RosterImport> read(clsCurrentDb& db, const QString& path, const QString& onlyTable = {},
                                              const SpreadsheetLimits& limits = {},
                                              const std::function<void()>& keepResponsive = {});

    const ImportPreview& preview() const override { return m_preview; }
    QString store() override;

private:
    struct Row
    {
        int line;
        // One value per column of the table, trimmed; empty when not given.
        QStringList values;
    };
    struct Table
    {
        const RosterTable* table;
        QList<Row> rows;
    };
    // What the database holds that the rows are checked against.
    struct Stored
    {
        QSet<QString> schools, classes, categories, teacherNames, examNumbers;
    };

    RosterImport(clsCurrentDb& db, const QString& fileName) : m_db(db) { m_preview.fileName = fileName; }
    void addSheet(const Sheet& sheet, const RosterTable& table);
    Stored readStored() const;
    // The preview's rows with their problems against what is stored.
    QList<PreviewRow> check(const Stored& stored) const;

    clsCurrentDb& m_db;
    QList<Table> m_tables;
    ImportPreview m_preview;
};
