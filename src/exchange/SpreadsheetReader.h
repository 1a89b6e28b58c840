#pragma once

#include "Spreadsheet.h"

#include <QList>
#include <QString>

#include <functional>

// Reads the sheets of a spreadsheet file as text, by the file's suffix:
// .csv (UTF-8 with or without BOM, or GBK, and comma, semicolon or tab,
// each recognised from the text), .xlsx read here, .xls and .ods turned
// into .xlsx first by LibreOffice in its sandbox. Every file is taken as
// hostile: its size, memory, rows, columns and cells are bounded, and a
// file past a bound or damaged is refused with an ExchangeError that names
// it. Rows are trimmed of empty cells at their end; empty rows at the end
// of a sheet are left out.
class SpreadsheetReader final
{
public:
    // The suffixes read, for the file dialogs: "*.csv *.xlsx *.xls *.ods".
    static QString fileFilter();

    // keepResponsive is called while LibreOffice converts a file.
    static QList<Sheet> read(const QString& path, const SpreadsheetLimits& limits = {},
                             const std::function<void()>& keepResponsive = {});
};
