#include "Accounts.h"

#include "Lookup.h"
#include "core/Passwords.h"
#include "core/clsCurrentDb.h"

namespace Accounts {

StudentSignIn SignInStudent(const QString& examNumber, const QString& password)
{
    const QString stored =
        LookupValue(QStringLiteral("考号"), QStringLiteral("学生"), QStringLiteral("考号=?"), {examNumber});
    if (stored.isEmpty())
        return {StudentSignIn::Outcome::UnknownExamNumber, {}};
    if (stored.size() <= ExamNumberPrefixLength || password != stored.mid(ExamNumberPrefixLength))
        return {StudentSignIn::Outcome::WrongPassword, {}};
    return {StudentSignIn::Outcome::SignedIn, stored};
}

std::optional<QString> SignInTeacher(const QString& name, const QString& password)
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 教师编号, 教师名称, 教师口令 FROM 教师 WHERE 教师名称=?"), {name});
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

void UpgradeAfterSignIn(PasswordHolder holder, const QVariant& key, const QVariant& stored, const QString& typed)
{
    if (!Passwords::NeedsUpgrade(stored))
        return;
    const QString statement = holder == PasswordHolder::SystemUser
        ? QStringLiteral("UPDATE tblUser SET Password=? WHERE UserName=? AND Password=?")
        : QStringLiteral("UPDATE 教师 SET 教师口令=? WHERE 教师编号=? AND 教师口令=?");
    CurrentDb().ExeSql(statement, {Passwords::Hash(typed), key, stored});
}

}
