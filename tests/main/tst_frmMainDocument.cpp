// "生成试卷" in the main window: the writer runs on the selected paper, the
// busy panel and its progress bar show the run, a failure is reported and
// the program carries on.

#include "MainWindowFolder.h"
#include "core/clsCurrentDb.h"
#include "demo/DemoData.h"
#include "main/frmMain.h"
#include "support/ScriptedServices.h"
#include "ui/MainWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString DemoPaper = QStringLiteral("期中综合测试");

// Hands out the address of the object behind RealMainWindow(). The pointer is borrowed, so no test
// deletes it.
frmMain* mainWindow()
{
    return &RealMainWindow();
}

// Makes the paper the current row, which the menu actions then work on. findItems without a
// recursive flag compares top-level rows only, in column 0. A failed check leaves this helper
// alone, not the test that called it.
void select(frmMain* main, const QString& paper)
{
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    const QList<QTreeWidgetItem*> found = lvw->findItems(paper, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(paper));
    lvw->setCurrentItem(found.first());
}

// trigger() runs the connected slots before it returns, so the scripted answers must be queued
// first, and the results can be checked on the next line.
void writeDocument(frmMain* main)
{
    main->findChild<QAction*>(QStringLiteral("mnuMake"))->trigger();
}

}

class tst_frmMainDocument : public QObject
{
    Q_OBJECT

private slots:
    void theDemoPaperIsWrittenAndOpened()
    {
        MainWindowFolder folder;
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        // On Unix, Qt looks up its temporary folder through TMPDIR, so the document lands in this
        // test's own folder. The folder is created first because setting the variable does not
        // create it.
        qputenv("TMPDIR", temporary.toUtf8());
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        frmMain* main = mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        select(main, DemoPaper);
        folder.services().queueAnswer(MsgBox::Yes);
        writeDocument(main);
        // Reset before the first check: a failing QCOMPARE returns from the test at once and would
        // leave the variable set for the tests after it.
        qunsetenv("TMPDIR");

        QCOMPARE(folder.services().messages(),
                 QStringList{QStringLiteral("您确认要生成试卷 期中综合测试对应的试卷文档吗?")});
        QCOMPARE(folder.services().openedDocuments().size(), 1);
        const QString document = folder.services().openedDocuments().first();
        QVERIFY(QFileInfo(document).size() > 0);
        // Both sides are made absolute, so the comparison holds only if the document lies directly
        // in the redirected folder.
        QCOMPARE(QFileInfo(document).absolutePath(), QFileInfo(temporary).absoluteFilePath());
        // One step per question of the paper; the bar and the panel are gone afterwards.
        auto* pB = main->findChild<QProgressBar*>(QStringLiteral("pB"));
        QCOMPARE(pB->maximum(), 10);
        QCOMPARE(pB->value(), 10);
        // isHidden() asks about the widget's own state, so a hidden parent alone would not satisfy
        // it.
        QVERIFY(pB->isHidden());
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
        QFile::remove(document);
    }

    // "生成答案" and "试卷另存为...": the file type chosen in the save dialog
    // decides what is written where the user chose, and it is opened.
    void theKeyAndThePaperAreSavedWhereChosen_data()
    {
        // start holds the first bytes that tell the formats apart: a .docx is a zip package and
        // begins with PK, a PDF begins with %PDF-.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("key as .docx") << "mnuMakeAnswers"
                                      << "答案.docx"
                                      << "您确认要生成试卷 期中综合测试对应的答案文档吗?" << QByteArray("PK");
        QTest::newRow("key as PDF") << "mnuMakeAnswers"
                                    << "答案.pdf"
                                    << "您确认要生成试卷 期中综合测试对应的答案文档吗?" << QByteArray("%PDF-");
        // The upper-case ending shows that the file type is recognised whatever its case, and that
        // the name is kept as chosen.
        QTest::newRow("paper as PDF") << "mnuSavePaper"
                                      << "试卷.PDF"
                                      << "您确认要生成试卷 期中综合测试对应的试卷文档吗?" << QByteArray("%PDF-");
    }

    void theKeyAndThePaperAreSavedWhereChosen()
    {
        QFETCH(QString, action);
        QFETCH(QString, fileName);
        QFETCH(QString, question);
        QFETCH(QByteArray, start);
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        frmMain* main = mainWindow();
        main->show();
        select(main, DemoPaper);
        const QString path = folder.file(fileName);
        // The confirmation and the file choice are both consumed inside trigger(), so both are
        // queued beforehand.
        folder.services().queueAnswer(MsgBox::Yes);
        folder.services().queueFile(path);
        main->findChild<QAction*>(action)->trigger();

        QCOMPARE(folder.services().messages(), QStringList{question});
        QCOMPARE(folder.services().openedDocuments(), QStringList{path});
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Five bytes are enough for the longest expected start, %PDF-. For PK only the first two
        // of them count.
        QVERIFY(written.read(5).startsWith(start));
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
    }

    void aCancelledSaveDialogWritesNothing()
    {
        MainWindowFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        frmMain* main = mainWindow();
        main->show();
        select(main, DemoPaper);
        folder.services().queueAnswer(MsgBox::Yes);
        // std::nullopt plays the dialog closed without a file, after the confirmation was answered
        // with Yes.
        folder.services().queueFile(std::nullopt);
        main->findChild<QAction*>(QStringLiteral("mnuMakeAnswers"))->trigger();
        QVERIFY(folder.services().openedDocuments().isEmpty());
        // entryList does not descend into subfolders, so this looks at the folder where the other
        // save tests put their files.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.docx"), QStringLiteral("*.pdf")}, QDir::Files),
                 QStringList());
    }

    void aFailureIsReportedAndTheProgramCarriesOn()
    {
        MainWindowFolder folder;
        const QString temporary = folder.file(QStringLiteral("tmp"));
        QDir().mkpath(temporary);
        qputenv("TMPDIR", temporary.toUtf8());
        QFile broken(folder.file(QStringLiteral("Doc/损坏.docx")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a document");
        broken.close();
        folder.exec(QStringLiteral("INSERT INTO 设计题 (ID, 题目, 题目文档名) VALUES (1, '设计', '损坏.docx')"));
        // The design question is stored first, yet the writer takes the short answer first. One of
        // the two steps is therefore done when the unreadable document stops the run.
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES "
                                   "('坏卷', '设计题', 1, 10, '全部'), ('坏卷', '简答题', 1, 10, '全部')"));
        frmMain* main = mainWindow();
        main->show();
        select(main, QStringLiteral("坏卷"));
        folder.services().queueAnswer(MsgBox::Yes);
        writeDocument(main);
        qunsetenv("TMPDIR");

        // The confirmation is the first message and the failure the second.
        QCOMPARE(folder.services().messages().size(), 2);
        QCOMPARE(folder.services().lastMessage(),
                 QStringLiteral("无法读取文档“损坏.docx”:它不是 .docx 文档(无法作为 zip 包打开)。"));
        QCOMPARE(folder.services().prompts().last().flags, 0);
        QVERIFY(!folder.services().programEnded());
        QVERIFY(folder.services().openedDocuments().isEmpty());
        // The failed run leaves no partly written document behind in the temporary folder.
        QCOMPARE(QDir(temporary).entryList(QDir::Files), QStringList());
        // The bar keeps the state it had at the failure (the short answer,
        // which comes first, written; the design question's document
        // unreadable); the panel hides as usual.
        auto* pB = main->findChild<QProgressBar*>(QStringLiteral("pB"));
        QVERIFY(!pB->isHidden());
        QCOMPARE(pB->maximum(), 2);
        QCOMPARE(pB->value(), 1);
        QVERIFY(main->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared. The .moc include is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(tst_frmMainDocument)
#include "tst_frmMainDocument.moc"
