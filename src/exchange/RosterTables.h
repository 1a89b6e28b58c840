#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A column of a roster table as files name it: by the caption its editor
// shows (without the colon), or by another name schools commonly use.
struct RosterColumn
{
    QString column;
    QString caption;
    QStringList otherCaptions = {};
    bool required = false;
    // Stored as its hash, never exported.
    bool password = false;
};

// A roster table: its columns in the order of its editor, without the key
// the database assigns.
struct RosterTable
{
    QString table;
    QList<RosterColumn> columns;
    // The column that names a row and must not repeat (考号, 教师名称, 名称).
    QString identifying;
};

// 学校, 班级, 教师 and 学生, in the order they are imported: a class or school
// imported with the students is known when the students are checked.
const QList<RosterTable>& RosterTables();
// The roster table of that name, nullptr for another.
const RosterTable* FindRosterTable(const QString& table);
