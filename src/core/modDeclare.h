#pragma once

#include <QString>

// Who is signed in, for the whole run, and every check of the level.
struct SignInState
{
    // Empty before sign-in; "-1" student, "-2" teacher, "1".."3" system users.
    QString CurrentLevel;
    // The student's 考号 or the teacher's 教师名称 as stored.
    QString CurrentIdentity;
    // An administrator sign-in has succeeded.
    bool LoggedIn = false;
    // The failed administrator sign-ins of this run, across every opening
    // of the sign-in window.
    int FailedAdministratorAttempts = 0;
};

SignInState& SignIn();
// Forgets who is signed in and the failed attempts (tests start each case afresh).
void ResetSignIn();

namespace LevelChecks {

// The refusal shown when the signed-in level may not do what was asked.
extern const QString PermissionRefused;

constexpr const char* StudentLevel = "-1";
constexpr const char* TeacherLevel = "-2";

// 管理员设置, 学校管理, 班级管理, 教师管理, 考生管理: levels 1 and 2.
bool MayOpenAdministration();
// Adding and deleting system users: level 1.
bool MayManageUsers();
// The edit toolbar's delete button: level 1, compared as a number.
bool MayDeleteWithToolbar();
bool IsStudent();
bool IsTeacher();
// Nobody has signed in yet.
bool NobodySignedIn();

}
