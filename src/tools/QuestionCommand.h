#pragma once

#include <QStringList>

// examdb import-questions DB FILE [--doc FOLDER]: the questions of a Word
// document in the template or of a spreadsheet into the bank; every question
// is checked first, and a file with any problem stores nothing. Their
// pictures, tables and formulas go into the Doc folder beside DB (or FOLDER).
int ImportQuestionsCommand(const QStringList& arguments);

// examdb export-questions DB OUT.docx|OUT.xlsx [--kind K] [--category C]
// [--doc FOLDER]: the bank, or one kind or category of it, to a Word
// document in the template (with the question documents of the Doc folder)
// or to a workbook.
int ExportQuestionsCommand(const QStringList& arguments);
