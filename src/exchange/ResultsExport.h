#pragma once

#include <QString>

class PaperResults;
class clsCurrentDb;

// Writes the results of a paper to a file a spreadsheet opens: the tables
// 成绩, 班级, 题目 and 答案 of PaperResults (the answers read from db). An .xlsx workbook holds one sheet
// per table; a .csv file (UTF-8 with a byte order mark, which the
// spreadsheets of schools need to read Chinese as such) holds the tables
// one below the other, each under a line with its name and followed by an
// empty line. The file is replaced only once it is complete; a failure is
// an ExchangeError that names the file.
void ExportResults(clsCurrentDb& db, const PaperResults& results, const QString& path);
