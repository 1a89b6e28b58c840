#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's schema on a PostgreSQL server: the tables, indexes and
// views of the file (Schema), each table with a hidden identity column
// "rowid", owned by an owner role; a staff role that does everything the
// program does; and an exam-room role for the students' PCs, which reads
// the papers and, through the views of schema examsys, the questions
// without their answers, and signs students in and stores their answers
// only through the owner's functions, which check the student's password.
namespace ServerSchema {

// The three roles of one database, named after it.
struct Roles
{
    QString owner;
    QString staff;
    QString examRoom;

    // <prefix>_owner, <prefix>_staff and <prefix>_room.
    static Roles Named(const QString& prefix);
};

// Creates the roles and the schema in the connection's database, in one
// transaction, and makes the owner role the database's owner. The
// connection must be a superuser's; a database that holds tables already,
// or roles of these names that exist, are refused with a DbError and left
// as they were. The login roles get no password: the technician sets it.
void Create(QSqlDatabase database, const Roles& roles);

// Brings the schema of an older version up to CurrentVersion, in one
// transaction: each version's tables, the exam room's functions and the
// grants. The connection must be a superuser's or the owner role's. Returns
// the version found; a newer one, or a database without the schema, is a
// DbError and is left as it was.
int Upgrade(QSqlDatabase database);

// Refuses a database without the program's schema with a plain message (a
// DbError).
void RefuseMissing(QSqlDatabase database);

// Refuses a database without the program's schema, or with another
// version of it, with a plain message (a DbError); an older one names
// examdb upgrade.
void RefuseMissingOrOther(QSqlDatabase database);

// Whether the connection's role is the exam room's: it may not read the
// answers (试卷Log).
bool IsExamRoom(QSqlDatabase database);

// Makes the question tables' names mean the exam room's views without the
// answers, for the rest of the session.
void UseExamRoomViews(QSqlDatabase database);

// The tables of the schema, in the order they are created.
QStringList Tables();

}
