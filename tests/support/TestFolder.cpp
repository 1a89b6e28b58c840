#include "TestFolder.h"

#include "ScriptedServices.h"
#include "ui/MainWindowHost.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {
// Windows left open by an earlier test case must not reach into this one.
void closeAllWindows()
{
    // Only windows without a parent: the others (a combo box's pop-up list,
    // a dialog of a window) go with their owner.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    QApplication::processEvents();
}
}

TestFolder::TestFolder(Database database)
{
    closeAllWindows();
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
    closeAllWindows();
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
