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

// Creates or migrates the schema inside one transaction; a database of a
// newer version than CurrentVersion is a DbError and is left untouched.
void Ensure(QSqlDatabase database);

}
