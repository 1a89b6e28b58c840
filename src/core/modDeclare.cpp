/*
 * Keeps one sign-in record for the whole process; the level checks read its text afresh at each
 * call.
 */
#include "modDeclare.h"

SignInState& SignIn()
{
    static SignInState state;
    return state;
}

void ResetSignIn()
{
    // Assigned in place, so references obtained from SignIn stay valid.
    SignIn() = SignInState();
}

namespace LevelChecks {

const QString PermissionRefused = QStringLiteral("权限不足,无法完成此动作!");

bool MayOpenAdministration()
{
    const QString& level = SignIn().CurrentLevel;
    return level == QLatin1String("1") || level == QLatin1String("2");
}

bool MayManageUsers()
{
    return SignIn().CurrentLevel == QLatin1String("1");
}

bool MayDeleteWithToolbar()
{
    bool isNumber = false;
    // Parsed after trimming, so " 1.0 " passes here but not in MayManageUsers; empty text fails.
    const double level = SignIn().CurrentLevel.trimmed().toDouble(&isNumber);
    return isNumber && level == 1.0;
}

bool IsStudent()
{
    return SignIn().CurrentLevel == QLatin1String(StudentLevel);
}

bool IsTeacher()
{
    return SignIn().CurrentLevel == QLatin1String(TeacherLevel);
}

bool NobodySignedIn()
{
    return SignIn().CurrentLevel.isEmpty();
}

}
