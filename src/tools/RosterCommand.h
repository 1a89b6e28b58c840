#pragma once

#include <QStringList>

// examdb import-roster DB FILE: schools, classes, teachers and students from
// a spreadsheet (see exchange/RosterImport.h). Every row is checked first;
// when any has a problem, each such row is printed with its problems and
// nothing is stored (exit status 1).
int ImportRosterCommand(const QStringList& arguments);

// examdb export-roster DB TABLE OUT.xlsx: one roster table (学校, 班级, 教师 or
// 学生) to a workbook that import-roster reads again.
int ExportRosterCommand(const QStringList& arguments);
