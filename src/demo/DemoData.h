#pragma once

#include "core/Passwords.h"

#include <QString>
#include <QStringList>

class clsCurrentDb;

// The content of a demonstration database and of a new one: the first super
// administrator, and a small school with its question bank, papers and
// answers. Every password is stored as its hash.
namespace DemoData {

// The user name of the first super administrator.
extern const QString AdministratorName;

// Adds the super administrator (level 1) with the given password. Passwords
// are hashed with the program's iteration count unless told otherwise
// (tests need no protection against guessing).
void CreateAdministrator(clsCurrentDb& db, const QString& password, int hashIterations = Passwords::Iterations);

// Fills a database that holds no rows yet: categories, about 30 questions of
// every kind over all difficulties, two schools, three classes, teachers,
// twenty students in two categories, papers of "全部" and of one category,
// and some answers with marks; some design and calculation questions name
// question documents, which are written into the Doc folder beside the
// database (on a server, into DocFolder). The super administrator, the other system users and the
// teachers all get the given password.
void Fill(clsCurrentDb& db, const QString& password, int hashIterations = Passwords::Iterations);

// What a person needs to sign in to the demo.
QStringList StudentNumbers();
QStringList TeacherNames();
// System users with their levels, as "name (level)".
QStringList SystemUsers();

}
