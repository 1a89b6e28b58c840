#pragma once

#include "core/Passwords.h"

#include <QHash>
#include <QString>

// The stored passwords of test fixtures. They are hashed with a few
// iterations (the stored count is honoured when they are checked), each
// password once per test program, so that fixtures need not spend the time
// the program spends on every new password.
namespace FixturePasswords {

constexpr int Iterations = 10;

inline QString Hashed(const QString& password)
{
    static QHash<QString, QString> hashes;
    auto found = hashes.find(password);
    if (found == hashes.end())
        found = hashes.insert(password, Passwords::Hash(password, Iterations));
    return *found;
}

}
