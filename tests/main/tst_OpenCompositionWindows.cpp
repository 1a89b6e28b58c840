// The composition windows as the main window opens them: once from its menu
// or its paper list, and its paper list refreshed by what they write.

#include "MainWindowFolder.h"
#include "core/modDeclare.h"
#include "main/frmMain.h"
#include "papers/PaperTestSupport.h"
#include "papers/frmExam.h"
#include "papers/frmHand.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "ui/MainWindowHost.h"
#include "ui/UsrText.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

QWidget* mainWindow()
{
    return RealMainWindow().widget();
}

QTreeWidget* paperList()
{
    return mainWindow()->findChild<QTreeWidget*>(QStringLiteral("lvw"));
}

QStringList listedPapers()
{
    QStringList names;
    for (int i = 0; i < paperList()->topLevelItemCount(); ++i)
        names.append(paperList()->topLevelItem(i)->text(0));
    return names;
}

UsrText* box(QWidget* window, const QString& name)
{
    return window->findChild<UsrText*>(name);
}

QLineEdit* nameBox(QWidget* window)
{
    return window->findChild<QLineEdit*>(QStringLiteral("Text1"));
}

// The composition window the main window opens from its menu entry.
template <typename Window> Window* openFromMenu(const char* entry)
{
    mainWindow()->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
    return mainWindow()->findChild<Window*>();
}

// The random paper window a system user opens by a double click on paper.
frmExam* openOnPaper(const QString& paper)
{
    SignIn().CurrentLevel = QStringLiteral("3");
    mainWindow()->show();
    if (!QTest::qWaitForWindowExposed(mainWindow()))
        return nullptr;
    QTreeWidgetItem* item = paperList()->findItems(paper, Qt::MatchExactly).value(0);
    if (!item)
        return nullptr;
    const QPoint where = paperList()->visualItemRect(item).center();
    QTest::mouseClick(paperList()->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(paperList()->viewport(), Qt::LeftButton, {}, where);
    return mainWindow()->findChild<frmExam*>();
}

}

class tst_OpenCompositionWindows : public QObject
{
    Q_OBJECT

private slots:
    // The main window opens the random paper window once: "新建随机试卷"
    // empty, and a system user's double click on a paper showing that paper;
    // an open window is only brought forward and keeps what it shows.
    void theRandomPaperWindowOpensOnce()
    {
        MainWindowFolder folder;
        PaperTest::addPaperRow(QStringLiteral("P"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        SignIn().CurrentLevel = QStringLiteral("3");
        auto* main = static_cast<frmMain*>(mainWindow());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTreeWidget* lvw = paperList();
        QCOMPARE(lvw->topLevelItemCount(), 1);
        const QPoint where = lvw->visualItemRect(lvw->topLevelItem(0)).center();
        QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(lvw->viewport(), Qt::LeftButton, {}, where);
        QList<frmExam*> windows = main->findChildren<frmExam*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(box(windows.first(), QStringLiteral("usrExamName"))->text(), QStringLiteral("P"));
        QCOMPARE(box(windows.first(), QStringLiteral("UsrXZ"))->text(), QStringLiteral("1"));

        main->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        QCOMPARE(main->findChildren<frmExam*>(), windows);
        QCOMPARE(box(windows.first(), QStringLiteral("usrExamName"))->text(), QStringLiteral("P"));

        windows.first()->close();
        deleteClosedWindows();
        main->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        windows = main->findChildren<frmExam*>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(box(windows.first(), QStringLiteral("usrExamName"))->text(), QString());
    }

    // "手动新建试卷" opens the hand-made paper window once; choosing it again
    // brings the open window forward with what it holds.
    void theHandMadePaperWindowOpensOnce()
    {
        MainWindowFolder folder;
        SignIn().CurrentLevel = QStringLiteral("3");
        QWidget* main = mainWindow();
        main->findChild<QAction*>(QStringLiteral("mnuHandMake"))->trigger();
        QList<frmHand*> windows = main->findChildren<frmHand*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        nameBox(windows.first())->setText(QStringLiteral("草稿"));
        main->findChild<QAction*>(QStringLiteral("mnuHandMake"))->trigger();
        QCOMPARE(main->findChildren<frmHand*>(), windows);
        QCOMPARE(nameBox(windows.first())->text(), QStringLiteral("草稿"));
    }

    // A random paper of "全部" appears in the main window's list at once.
    void aWrittenRandomPaperIsListed()
    {
        MainWindowFolder folder;
        PaperTest::addQuestions(QStringLiteral("选择题"), 2);
        frmExam* window = openFromMenu<frmExam>("mnuNew");
        box(window, QStringLiteral("usrExamName"))->setText(QStringLiteral("P1"));
        // One choice question, none of the other kinds, a mark of 1 each.
        for (const QString& count : {QStringLiteral("UsrXZ"), QStringLiteral("UsrTK"), QStringLiteral("UsrSJ"),
                                     QStringLiteral("UsrJD"), QStringLiteral("UsrJS")}) {
            box(window, count)->setText(count == QLatin1String("UsrXZ") ? QStringLiteral("1") : QStringLiteral("0"));
            box(window, count + QStringLiteral("Value"))->setText(QStringLiteral("1"));
        }
        QVERIFY(!listedPapers().contains(QStringLiteral("P1")));
        press(window, "Command1");
        QVERIFY(listedPapers().contains(QStringLiteral("P1")));
    }

    // Deleting from the random paper window takes the paper off the list;
    // refusing leaves it there.
    void aDeletedPaperLeavesTheList_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MsgBox::Yes);
        QTest::newRow("no") << int(MsgBox::No);
    }

    void aDeletedPaperLeavesTheList()
    {
        QFETCH(int, answer);
        MainWindowFolder folder;
        PaperTest::addPaperRow(QStringLiteral("P"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        PaperTest::addPaperRow(QStringLiteral("Q"), QStringLiteral("选择题"), 1, 3, QStringLiteral("全部"));
        QVERIFY(listedPapers().contains(QStringLiteral("P")));
        frmExam* window = openOnPaper(QStringLiteral("P"));
        QVERIFY(window);
        folder.services().queueAnswer(answer);
        press(window, "cmdDel");
        QCOMPARE(listedPapers().contains(QStringLiteral("P")), answer != MsgBox::Yes);
        QVERIFY(listedPapers().contains(QStringLiteral("Q")));
    }

    // Closing the hand-made paper window, with or without a stored choice,
    // refreshes the list: a paper written meanwhile by someone else shows too.
    void closingTheHandMadePaperWindowRefreshesTheList_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("choose");
        QTest::newRow("完成") << true << true;
        QTest::newRow("close box") << false << true;
        QTest::newRow("完成 with an empty list") << true << false;
    }

    void closingTheHandMadePaperWindowRefreshesTheList()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, choose);
        MainWindowFolder folder;
        PaperTest::addQuestion(QStringLiteral("选择题"), 2, QStringLiteral("二加二"));
        QPointer<frmHand> window = openFromMenu<frmHand>("mnuHandMake");
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QLineEdit* name = nameBox(window);
        name->setFocus();
        QTest::sendKeyEvent(QTest::KeyAction::Click, name, Qt::Key_unknown, QStringLiteral("卷"), Qt::NoModifier);
        QTest::keyClick(name, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (choose) {
            QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("Opt_4")), Qt::LeftButton);
            QCoreApplication::processEvents();
            auto* lvw = window->findChild<QTreeWidget*>(QStringLiteral("lvw"));
            const QList<QTreeWidgetItem*> found = lvw->findItems(QStringLiteral("二加二"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, lvw->visualItemRect(found.first()).center());
        }
        PaperTest::addPaperRow(QStringLiteral("别的卷"), QStringLiteral("计算题"), 1, 5, QStringLiteral("全部"));
        QCOMPARE(paperList()->topLevelItemCount(), 0);
        if (byButton)
            press(window, "Command1");
        else
            window->close();
        deleteClosedWindows();
        QVERIFY(window.isNull());
        QCOMPARE(listedPapers(),
                 choose ? (QStringList{QStringLiteral("别的卷"), QStringLiteral("卷")})
                        : QStringList{QStringLiteral("别的卷")});
    }
};

QTEST_MAIN(tst_OpenCompositionWindows)
#include "tst_OpenCompositionWindows.moc"
