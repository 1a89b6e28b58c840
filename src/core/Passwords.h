#pragma once

#include <QString>
#include <QVariant>

// Passwords of system users and teachers are stored as salted PBKDF2 hashes
// in one text ("pbkdf2-sha256$iterations$salt$hash"). A stored value that is
// not in that form is a plain password of an older database.
namespace Passwords {

// What grids and boxes show instead of a stored password.
inline const QString Mask = QStringLiteral("******");

// The iteration count of every new hash the program makes.
constexpr int Iterations = 120000;

// A stored form of password with a fresh salt. Matches honours the count
// stored in a hash, so a hash of another count (at least 1) keeps matching.
QString Hash(const QString& password, int iterations = Iterations);
// True when the stored value is in hash form.
bool IsHashed(const QString& stored);
// A typed password matches a hash made with the stored salt, or a plain
// stored password exactly (letter case counts). A null stored value never matches.
bool Matches(const QVariant& stored, const QString& typed);
// True when a matching stored value must be replaced by a new hash: a plain
// password, or a hash of fewer iterations than today's.
bool NeedsUpgrade(const QVariant& stored);

}
