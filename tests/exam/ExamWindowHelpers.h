#pragma once

#include "support/OtherCopy.h"

#include <QListWidget>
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

// Another copy of the program that holds the write lock while it lives;
// this program's connection then gives up after a short wait instead of
// the usual seconds.
class WriteLockHolder final
{
public:
    WriteLockHolder()
    {
        m_other.holdWriteLock();
        ShortenTheBusyWait();
    }

private:
    OtherCopy m_other{QStringLiteral("write-lock-holder")};
};

}
