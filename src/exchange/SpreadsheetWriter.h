#pragma once

#include "Spreadsheet.h"

#include <QList>
#include <QString>

// Writes sheets of text to an .xlsx workbook of our own making (the parts
// Excel and LibreOffice need and nothing more), every cell as text, so that
// a 考号 of digits keeps all its digits, the first row of each sheet in bold
// as its captions. The file is replaced only once it is complete; a failure
// is an ExchangeError that names the file.
class SpreadsheetWriter final
{
public:
    static void write(const QString& path, const QList<Sheet>& sheets);
};
