/*
 * Checks a typed name and password against the current database and returns either the stored
 * identity or a refusal. Students take one of two paths: on an exam-room connection a server
 * function decides, elsewhere the 学生 table is read directly. The exam-room path also leaves the
 * number and password in one record shared by the whole process, which ExamRoomPassword reads, so
 * it has nothing to give before such a sign-in. Teacher and system user sign-ins end in
 * UpgradeAfterSignIn, which may rewrite the stored password.
 */
#include "Accounts.h"

#include "Lookup.h"
#include "core/Passwords.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlQuery>

namespace Accounts {

namespace {

// The student signed in on the exam-room connection.
struct ExamRoomStudent
{
    QString examNumber;
    QString password;
};

ExamRoomStudent& examRoomStudent()
{
    static ExamRoomStudent student;
    return student;
}

StudentSignIn signInOnExamRoom(clsCurrentDb& db, const QString& examNumber, const QString& password)
{
    QSqlQuery query(db.database());
    ExecuteStatement(query, QStringLiteral("SELECT outcome, exam_number FROM examsys.student_sign_in(?, ?)"),
                     {examNumber, password});
    // No row at all counts as outcome 1, the unknown number. 0 signs in, and any other value is a
    // wrong password.
    const int outcome = query.next() ? query.value(0).toInt() : 1;
    if (outcome == 1)
        return {StudentSignIn::Outcome::UnknownExamNumber, {}};
    if (outcome != 0)
        return {StudentSignIn::Outcome::WrongPassword, {}};
    const QString stored = query.value(1).toString();
    // Keeps the number as the server returned it, and ExamRoomPassword compares exactly, so later
    // calls must pass the returned number, not the typed one.
    examRoomStudent() = {stored, password};
    return {StudentSignIn::Outcome::SignedIn, stored};
}

}

StudentSignIn SignInStudent(const QString& examNumber, const QString& password)
{
    clsCurrentDb& db = CurrentDb();
    if (SqlDialect::of(db.database()).isExamRoom())
        return signInOnExamRoom(db, examNumber, password);
    const QString stored =
        LookupValue(QStringLiteral("考号"), QStringLiteral("学生"), QStringLiteral("考号=?"), {examNumber});
    if (stored.isEmpty())
        return {StudentSignIn::Outcome::UnknownExamNumber, {}};
    // The length test comes first because mid() past the prefix of a short number is empty and
    // would equal an empty typed password. "20230017" expects "0017"; "2023" is refused.
    if (stored.size() <= ExamNumberPrefixLength || password != stored.mid(ExamNumberPrefixLength))
        return {StudentSignIn::Outcome::WrongPassword, {}};
    return {StudentSignIn::Outcome::SignedIn, stored};
}

std::optional<QString> SignInTeacher(const QString& name, const QString& password)
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 教师编号, 教师名称, 教师口令 FROM 教师 WHERE 教师名称=?"), {name});
    // Teachers may share a name, so the loop stops on the first row whose password matches and
    // leaves the cursor there for the reads below.
    while (!rs->IsEOF() && !Passwords::Matches(rs->Value(QStringLiteral("教师口令")), password))
        rs->MoveNext();
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    const QVariant stored = rs->Value(QStringLiteral("教师口令"));
    const QVariant number = rs->Value(QStringLiteral("教师编号"));
    const QString signedIn = rs->Value(QStringLiteral("教师名称")).toString();
    rs->Close();
    UpgradeAfterSignIn(PasswordHolder::Teacher, number, stored, password);
    return signedIn;
}

std::optional<QString> SignInSystemUser(const QString& userName, const QString& password)
{
    auto rs = CurrentDb().OpenRecordset(QStringLiteral("SELECT * FROM tblUser WHERE UserName=?"), {userName});
    const bool found = rs->RecordCount() == 1;
    const QVariant stored = found ? rs->Value(QStringLiteral("Password")) : QVariant();
    const QVariant level = found ? rs->Value(QStringLiteral("UserLevel")) : QVariant();
    rs->Close();
    if (!found || level.isNull() || !Passwords::Matches(stored, password))
        return std::nullopt;
    UpgradeAfterSignIn(PasswordHolder::SystemUser, userName, stored, password);
    return level.toString();
}

bool IsExamRoom()
{
    return SqlDialect::of(CurrentDb().database()).isExamRoom();
}

QString ExamRoomPassword(const QString& examNumber)
{
    const ExamRoomStudent& student = examRoomStudent();
    return student.examNumber == examNumber ? student.password : QString();
}

void UpgradeAfterSignIn(PasswordHolder holder, const QVariant& key, const QVariant& stored, const QString& typed)
{
    if (!Passwords::NeedsUpgrade(stored))
        return;
    // The old stored value is part of the condition, so a password changed since it was read
    // matches no row and is not overwritten.
    const QString statement = holder == PasswordHolder::SystemUser
        ? QStringLiteral("UPDATE tblUser SET Password=? WHERE UserName=? AND Password=?")
        : QStringLiteral("UPDATE 教师 SET 教师口令=? WHERE 教师编号=? AND 教师口令=?");
    CurrentDb().ExeSql(statement, {Passwords::Hash(typed), key, stored});
}

}
