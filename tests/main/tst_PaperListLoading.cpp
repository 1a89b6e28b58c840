// When and how the main window fills its paper list: at the program's start
// only once the start screen has been painted, and on a refill in one batch,
// every item with the list's one icon.

#include "MainWindowFolder.h"
#include "core/DbError.h"
#include "core/modDeclare.h"
#include "main/ProgramStart.h"
#include "main/frmMain.h"
#include "support/OtherCopy.h"
#include "support/ScriptedServices.h"
#include "ui/MainWindowHost.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

QTreeWidget* list(QWidget* main)
{
    return main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
}

QStringList listedNames(QWidget* main)
{
    QStringList names;
    QTreeWidget* lvw = list(main);
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        names.append(lvw->topLevelItem(i)->text(0));
    return names;
}

void addPaper(TestFolder& folder, const QString& paper)
{
    folder.exec(
        QStringLiteral(
            "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, '选择题', 1, 5, '全部')"),
        {paper});
}

QWidget* topLevelWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

}

class tst_PaperListLoading : public QObject
{
    Q_OBJECT

private slots:
    // The start shows the start screen first: the hidden main window reads
    // its list only once the start screen has been painted.
    void theStartReadsTheListAfterTheStartScreenIsPainted()
    {
        MainWindowFolder folder;
        addPaper(folder, QStringLiteral("期末考试"));
        addPaper(folder, QStringLiteral("单元练习"));
        StartExamSystem();
        QWidget* main = MainWindowHost::instance().widget();
        QWidget* logo = topLevelWindow(QStringLiteral("frmLogo"));
        QVERIFY(logo);
        QVERIFY(logo->isVisible());
        QVERIFY(!main->isVisible());
        QCOMPARE(list(main)->topLevelItemCount(), 0);

        QVERIFY(QTest::qWaitForWindowExposed(logo));
        QTRY_COMPARE(listedNames(main), QStringList({QStringLiteral("单元练习"), QStringLiteral("期末考试")}));
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(!folder.services().programEnded());
    }

    // Another copy holding the database locked when the list is read after
    // the start screen's paint: the user is told the database is busy, the
    // start screen stays, and the sign-in reads the list again.
    void aLockWhenTheListIsReadLeavesTheStartScreen()
    {
        MainWindowFolder folder;
        addPaper(folder, QStringLiteral("期末考试"));
        ShortenTheBusyWait();
        auto other = std::make_unique<OtherCopy>();
        other->holdWriteLock(OtherCopy::Lock::Everything);
        StartExamSystem();
        QWidget* logo = topLevelWindow(QStringLiteral("frmLogo"));
        QVERIFY(logo);
        QVERIFY(QTest::qWaitForWindowExposed(logo));
        QTRY_COMPARE(folder.services().messages(), QStringList{DatabaseBusyMessage});
        QVERIFY(!folder.services().programEnded());
        QVERIFY(logo->isVisible());
        QCOMPARE(list(MainWindowHost::instance().widget())->topLevelItemCount(), 0);

        other->commit();
        other.reset();
        RealMainWindow().ListViewLoadData();
        QCOMPARE(listedNames(MainWindowHost::instance().widget()), QStringList{QStringLiteral("期末考试")});
    }

    // A refill hands the list all its papers in one insertion, and every
    // item shows the one icon the window looked up, the same at every refill.
    void aRefillAddsThePapersAtOnceWithTheOneIcon()
    {
        MainWindowFolder folder;
        for (const char* paper : {"期中测验", "期末考试", "单元练习"})
            addPaper(folder, QString::fromUtf8(paper));
        frmMain& main = RealMainWindow();
        QTreeWidget* lvw = list(&main);
        QCOMPARE(lvw->topLevelItemCount(), 3);
        const qint64 icon = lvw->topLevelItem(0)->icon(0).cacheKey();
        QVERIFY(!lvw->topLevelItem(0)->icon(0).isNull());

        QSignalSpy inserted(lvw->model(), &QAbstractItemModel::rowsInserted);
        main.ListViewLoadData();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 2);
        for (int i = 0; i < lvw->topLevelItemCount(); ++i)
            QCOMPARE(lvw->topLevelItem(i)->icon(0).cacheKey(), icon);
    }
};

QTEST_MAIN(tst_PaperListLoading)
#include "tst_PaperListLoading.moc"
