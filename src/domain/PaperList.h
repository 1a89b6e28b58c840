#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The papers the main window lists, each once, with the category it is
// meant for, sorted by the Chinese collation (pinyin). A paper whose rows
// carry several categories shows the one the engine's grouping gives last.
struct ListedPaper
{
    QString name;
    QString category;
};

// A student sees the papers for the category of the student's class and
// those meant for everyone (全部).
QList<ListedPaper> PaperListForStudent(QSqlDatabase database, const QString& identity);

// Teachers and system users see the papers meant for everyone.
QList<ListedPaper> PaperListForStaff(QSqlDatabase database);
