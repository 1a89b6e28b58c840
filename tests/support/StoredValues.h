#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What the test's database holds (through CurrentDb), read for a check.
// A statement that fails throws its DbError, which fails the running test:
// a broken check never reads as an empty result.

// The first value of the first row; a null variant when there is no row.
QVariant StoredValue(const QString& statement, const QVariantList& values = {});

// The values of the first row in column order; empty when there is no row.
QVariantList StoredRow(const QString& statement, const QVariantList& values = {});

// The first column of every row, as text.
QStringList StoredTexts(const QString& statement, const QVariantList& values = {});

// Every row, column name to value.
QList<QVariantMap> StoredRows(const QString& statement, const QVariantList& values = {});
