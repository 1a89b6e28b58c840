#pragma once

#include <QString>
#include <QTemporaryDir>

class ScriptedServices;

// A fresh application folder for one test: its own Data.mdb (created with
// the schema unless told otherwise), UserDefault.ini and Doc folder. It
// installs scripted services, forgets any earlier connection and sign-in
// (the failed administrator sign-ins too), and undoes all that when
// destroyed. Window tests use WindowTestFolder (support/windows), which also
// deals with the windows.
class TestFolder
{
public:
    enum class Database { Create, None };
    explicit TestFolder(Database database = Database::Create);
    ~TestFolder();

    // The folder, ending in one separator.
    QString path() const;
    QString file(const QString& name) const;
    ScriptedServices& services() { return *m_services; }

    // Runs statements on the test's database (through CurrentDb).
    void exec(const QString& statement, const QVariantList& values = {});

private:
    QTemporaryDir m_dir;
    ScriptedServices* m_services;
};
