#pragma once

#include <QString>

#include <memory>

class Recordset;

// The system users of tblUser as the user window lists, adds and changes
// them: one record set over every user, which the window's grid edits in
// place and deletes from.
namespace SystemUsers {

// The level numbers of tblUser's UserLevel; 1 is the super administrator.
constexpr qint16 SuperAdministratorLevel = 1;

// Every user, for editing (keyset cursor, optimistic lock).
std::unique_ptr<Recordset> OpenAll();

// Adds a user to the record set and stores it: the password as its hash,
// the level number in userID and UserLevel (userID is no running number).
void Add(Recordset& users, const QString& name, const QString& password, qint16 level);

// True when the table holds that user as its one super administrator, whom
// the window does not delete.
bool IsOnlySuperAdministrator(const QString& name);

}
