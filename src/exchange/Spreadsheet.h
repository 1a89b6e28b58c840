#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One sheet of a spreadsheet as text: its name (the sheet's, or the file's
// base name for a CSV file) and its rows of cells, the first row usually
// the captions. Cells are as written: a number keeps the digits the file
// holds, an empty cell is an empty text.
struct Sheet
{
    QString name;
    QList<QStringList> rows;
};

// How much reading one spreadsheet may take. A file needs more only when it
// is damaged or made to exhaust the memory, and is refused then.
struct SpreadsheetLimits
{
    // The file itself, and the memory held for it while it is read.
    qint64 fileBytes = 64LL * 1024 * 1024;
    qint64 memoryBytes = 512LL * 1024 * 1024;
    // Rows and columns of one sheet, and the characters of one cell.
    int rows = 200'000;
    int columns = 256;
    int cellCharacters = 32'767;
    // How many sheets a workbook may have.
    int sheets = 64;
};
