#pragma once

#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

// Choosing list entries as the user does, and a second copy of the program
// that holds the database's write lock.
namespace ExamWindowHelpers {

// Clicks the entry of the list.
inline void choose(QListWidget* list, int row)
{
    QVERIFY(list);
    QVERIFY2(row < list->count(), qPrintable(list->objectName()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QCOMPARE(list->currentRow(), row);
}

inline QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// The row selected in the list, -1 for none.
inline int selected(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// Another connection to the file that takes the write lock and keeps it
// while it lives; this program's connection then gives up after a short
// wait instead of the usual seconds.
class WriteLockHolder final
{
public:
    explicit WriteLockHolder(const QString& path)
    {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
            other.setDatabaseName(path);
            other.open();
            QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        ExecuteStatement(CurrentDb().database(), QStringLiteral("PRAGMA busy_timeout = 100"));
    }
    ~WriteLockHolder()
    {
        {
            QSqlDatabase other = QSqlDatabase::database(Name);
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }

private:
    static inline const QString Name = QStringLiteral("write-lock-holder");
};

}
