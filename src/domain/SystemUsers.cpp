/*
 * Opens, extends and checks the user table. Add works on a record set the caller has open, such as
 * the one from OpenAll, while IsOnlySuperAdministrator queries the table afresh.
 */
#include "SystemUsers.h"

#include "Lookup.h"
#include "core/Passwords.h"
#include "core/Recordset.h"
#include "core/clsCurrentDb.h"

namespace SystemUsers {

std::unique_ptr<Recordset> OpenAll()
{
    return CurrentDb().OpenRecordset(QStringLiteral("Select * from tblUser"), {}, Recordset::KeysetCursor,
                                     Recordset::OptimisticLock);
}

void Add(Recordset& users, const QString& name, const QString& password, qint16 level)
{
    // The fields set between AddNew and Update form one new row, which Update stores.
    users.AddNew();
    users.Collect(QStringLiteral("UserName"), name);
    users.Collect(QStringLiteral("Password"), Passwords::Hash(password));
    users.Collect(QStringLiteral("userID"), level);
    users.Collect(QStringLiteral("UserLevel"), level);
    users.Update();
}

bool IsOnlySuperAdministrator(const QString& name)
{
    // A user of another level is answered here; only for a super administrator are the rows of
    // that level counted.
    if (LookupValue(QStringLiteral("UserLevel"), QStringLiteral("tblUser"), QStringLiteral("UserName = ?"), {name})
        != QString::number(SuperAdministratorLevel))
        return false;
    auto superUsers = CurrentDb().OpenRecordset(QStringLiteral("Select * from tblUser Where UserLevel=1"));
    const int count = superUsers->RecordCount();
    superUsers->Close();
    return count == 1;
}

}
