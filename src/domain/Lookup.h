#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Single values, counts and the name lists of the combo boxes, read from the
// current database.

// The value of column in the first row of table under condition (a fixed
// text with "?" placeholders for values), or empty text. The names are quoted.
QString LookupValue(const QString& column, const QString& table, const QString& condition,
                    const QVariantList& values = {});
// The number of rows of a table; the name is quoted.
qint16 TableRecordCount(const QString& table);

// The names of the classes, the schools and the categories, in the tables'
// order, empty values left out.
QStringList ClassNames();
QStringList SchoolNames();
QStringList CategoryNames();
