#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables, views and indexes of Data.mdb, with a version number kept in
// PRAGMA user_version and step-by-step migration.
namespace Schema {

// The version this program writes.
constexpr int CurrentVersion = 1;

// The five question kinds; each is the name of its question table.
const QStringList& QuestionKinds();

// Refuses, reading only, a database that is not ours to change: one of a
// newer version than CurrentVersion, or one without a version that holds
// tables other than ours (another program's file). A DbError then.
void RefuseForeign(QSqlDatabase database);

// Creates or migrates the schema inside one transaction; a database that
// RefuseForeign refuses is a DbError and is left untouched.
void Ensure(QSqlDatabase database);

}
