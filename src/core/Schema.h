#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables, views and indexes of Data.mdb, with a version number kept in
// PRAGMA user_version and step-by-step migration.
namespace Schema {

// The version this program writes.
constexpr int CurrentVersion = 4;

// The tables of the five question kinds, in the question bank's order (the
// order they are created in). Everything else about a kind, and the other
// orders the program lists them in, is described by QuestionKind in the
// domain library, whose bank order is this list.
const QStringList& QuestionKinds();

// The statements of one version's step, which bring a database of the
// version before it to this one (version 1 makes the first tables). Each
// version's statements are the Version<N> block of Schema.cpp.
QStringList StepStatements(int version);

// The tables that one version's step creates, in its order. Version 1's are
// the tables of the program this one replaces, which its Access files hold.
QStringList TablesCreatedBy(int version);

// The statements that give an empty database the tables, indexes and views
// of CurrentVersion, in order.
QStringList CreateStatements();

// Refuses, reading only, a database that is not ours to change: one of a
// newer version than CurrentVersion, or one without a version that holds
// tables other than ours (another program's file). A DbError then.
void RefuseForeign(QSqlDatabase database);

// Creates or migrates the schema inside one transaction; a database that
// RefuseForeign refuses is a DbError and is left untouched.
void Ensure(QSqlDatabase database);

}
