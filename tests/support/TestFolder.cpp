#include "TestFolder.h"

#include "ScriptedServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"

#include <QDir>
#include <QFile>

TestFolder::TestFolder(Database database)
{
    ResetCurrentDb();
    ResetSignIn();
    m_services = &ScriptedServices::installFresh();
    SetAppFolder(m_dir.path());
    QDir(m_dir.path()).mkdir(QStringLiteral("Doc"));
    if (database == Database::Create) {
        // An empty file gets the schema when it is first opened.
        QFile file(this->file(QStringLiteral("Data.mdb")));
        file.open(QIODevice::WriteOnly);
        file.close();
        CurrentDb();
    }
}

TestFolder::~TestFolder()
{
    ResetCurrentDb();
    ResetSignIn();
    SetAppFolder(QString());
}

QString TestFolder::path() const
{
    return AppFolder();
}

QString TestFolder::file(const QString& name) const
{
    return path() + name;
}

void TestFolder::exec(const QString& statement, const QVariantList& values)
{
    CurrentDb().ExeSql(statement, values);
}
