#pragma once

#include <QString>

class clsCurrentDb;

// Writes a roster table (学校, 班级, 教师 or 学生) to an .xlsx workbook of one
// sheet named after the table: the captions of its editor in the first row,
// then every row in the order of the key. Passwords are not written. The
// workbook can be imported again as it stands. Returns how many rows were
// written; a failure is an ExchangeError or a DbError.
int ExportRoster(clsCurrentDb& db, const QString& table, const QString& path);
