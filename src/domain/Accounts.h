#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The three ways of signing in, each against the current database, and the
// password upgrade that follows a successful one.
namespace Accounts {

// The characters of an exam number before the student's password: the rest
// of the number is the password.
constexpr int ExamNumberPrefixLength = 4;

struct StudentSignIn
{
    enum class Outcome {
        SignedIn,
        UnknownExamNumber,
        WrongPassword,
    };
    Outcome outcome;
    // The exam number as stored, when signed in.
    QString examNumber;
};

// A student signs in with the exam number and, as password, the number
// without its first four characters. A number of four characters or fewer
// leaves no password, so such a row never signs in. On an exam-room
// connection the server's function checks it, and the password is kept for
// the functions that list the student's papers and store the answers.
StudentSignIn SignInStudent(const QString& examNumber, const QString& password);

// Whether the program is connected as the exam room (a student PC on the
// server), where only students sign in.
bool IsExamRoom();

// The password the student of examNumber signed in with on an exam-room
// connection; empty for anyone else.
QString ExamRoomPassword(const QString& examNumber);

// The name of the first teacher of that name whose password matches, after
// its stored password is upgraded; nullopt when none matches.
std::optional<QString> SignInTeacher(const QString& name, const QString& password);

// The level of the system user of that name when the password matches, after
// its stored password is upgraded. nullopt when the name names nobody or
// names two users (then it names nobody), when the row has no level, or when
// the password does not match.
std::optional<QString> SignInSystemUser(const QString& userName, const QString& password);

// The two kinds of people whose rows hold a stored password.
enum class PasswordHolder { SystemUser, Teacher };

// After a successful sign-in with typed, replaces a stored value that needs
// an upgrade (Passwords::NeedsUpgrade) by a new hash of typed, unless the
// row's stored value changed in the meantime. key names the row: the UserName
// of a system user, the 教师编号 of a teacher.
void UpgradeAfterSignIn(PasswordHolder holder, const QVariant& key, const QVariant& stored, const QString& typed);

}
