// The paper menu's 试卷变体...: teachers and system users set how many
// variants the selected paper is handed out in; students are refused. A
// paper with variants is written as the variant asked for.

#include "MainWindowFolder.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "docx/DocxPackage.h"
#include "domain/PaperVariantSettings.h"
#include "main/frmMain.h"
#include "support/ScriptedServices.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

namespace {

// The paper row, the settings row and the list lookup all use this one name, which is what ties
// them together.
const QString Paper = QStringLiteral("期中测验");

// Shows the main window signed in at level with the paper selected, and
// chooses the paper menu's item.
void choose(TestFolder& folder, const QString& level, const QString& item)
{
    // A paper exists through its rows in 试卷. This one row has category 全部, so the paper is listed
    // whoever signs in. It must be stored before the main window is asked for, because the list is
    // filled from the table.
    folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                               " VALUES (?, '选择题', 1, 5, '全部')"),
                {Paper});
    // The level is set directly, without the start screen, and before the window is fetched, so
    // that list and menu both work for this role.
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = QStringLiteral("202401010001");
    QWidget* main = RealMainWindow().widget();
    main->show();
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    // value(0) gives a null item when the paper is not listed. Nothing is selected then, and the
    // caller's checks fail.
    lvw->setCurrentItem(lvw->findItems(Paper, Qt::MatchExactly).value(0));
    // trigger() returns only after the command has run through its dialogs, so callers queue every
    // answer before calling choose().
    main->findChild<QAction*>(item)->trigger();
}

void chooseVariants(TestFolder& folder, const QString& level)
{
    choose(folder, level, QStringLiteral("mnuVariants"));
}

}

class tst_PaperVariantMenu : public QObject
{
    Q_OBJECT

private slots:
    void theCountTypedIsStored_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message");
        // The blanks around the 2 are dropped, and a count of 2 is announced as the letters A to
        // B.
        QTest::newRow("two for a teacher")
            << "-2"
            << " 2 " << 2 << "试卷 期中测验 分A卷到B卷发给考生,每位考生按考号得到其中一卷。";
        QTest::newRow("four for an administrator")
            << "1"
            << "4" << 4 << "试卷 期中测验 分A卷到D卷发给考生,每位考生按考号得到其中一卷。";
        // A count of 1 means no variants: the message names no letters, and the seed reads back as
        // 0.
        QTest::newRow("one is none") << "1"
                                     << "1" << 1 << "试卷 期中测验 不分变体,考生都按原卷作答。";
        // 27 is the first count above the range. A refused entry leaves the 3 stored before.
        QTest::newRow("too many") << "1"
                                  << "27" << 3 << "变体数须是1到26之间的整数。";
        QTest::newRow("no number") << "1"
                                   << "两种" << 3 << "变体数须是1到26之间的整数。";
    }
    void theCountTypedIsStored()
    {
        QFETCH(QString, level);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, message);
        MainWindowFolder folder;
        // Three variants before, which the box offers.
        folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 变体数, 变体种子) VALUES (?, 3, 9)"), {Paper});
        folder.services().queueInput(typed);
        chooseVariants(folder, level);
        // Two prompts are expected, the input box first and then one message, whether the count
        // was taken or refused.
        QCOMPARE(folder.services().prompts().size(), 2);
        QCOMPARE(folder.services().prompts().first().kind, ScriptedServices::Prompt::Input);
        QVERIFY(folder.services().prompts().first().text.contains(Paper));
        QCOMPARE(folder.services().lastMessage(), message);
        const PaperVariantSettings::Variants variants = PaperVariantSettings::VariantsOf(CurrentDb(), Paper);
        QCOMPARE(variants.count, stored);
        // Changing the count must not change the seed: going from 3 to 2 keeps 9, and so does a
        // refused entry. Only a paper left with one variant reads 0.
        QCOMPARE(variants.seed, stored > 1 ? quint64(9) : quint64(0));
    }

    void cancellingStoresNothing()
    {
        MainWindowFolder folder;
        // An empty optional is the box being cancelled. The single prompt counted below shows that
        // no message follows it.
        folder.services().queueInput(std::nullopt);
        chooseVariants(folder, QStringLiteral("1"));
        QCOMPARE(folder.services().prompts().size(), 1);
        // No row was put in 试卷设置, so this also shows that a paper without settings counts as one
        // variant.
        QCOMPARE(PaperVariantSettings::VariantsOf(CurrentDb(), Paper).count, 1);
    }

    void aStudentIsRefused()
    {
        MainWindowFolder folder;
        // No input is queued, because the refusal has to come before the box would open.
        chooseVariants(folder, QStringLiteral("-1"));
        QCOMPARE(folder.services().messages(), QStringList{LevelChecks::PermissionRefused});
        QCOMPARE(PaperVariantSettings::VariantsOf(CurrentDb(), Paper).count, 1);
    }

    // 生成答案 of a paper in two variants asks which one; the key of B is
    // written where chosen, B in its title.
    void theKeyOfTheVariantAskedForIsWritten()
    {
        MainWindowFolder folder;
        // ID 1 matches the 题目编号 that choose() gives the paper's row, so the key has a question to
        // find.
        folder.exec(QStringLiteral(
            "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (1, '选一', 'A', '甲', '乙', '丙', '丁')"));
        folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 变体数, 变体种子) VALUES (?, 2, 9)"), {Paper});
        const QString path = folder.file(QStringLiteral("B卷答案.docx"));
        // The answers are queued in the order used: the confirmation, the letter, then the file.
        // The file dialog is not among prompts(), which is why two are counted below.
        folder.services().queueAnswer(MsgBox::Yes);
        // A small letter with blanks around it must still be taken as variant B.
        folder.services().queueInput(QStringLiteral(" b "));
        folder.services().queueFile(path);
        choose(folder, QStringLiteral("1"), QStringLiteral("mnuMakeAnswers"));
        QCOMPARE(folder.services().prompts().size(), 2);
        QCOMPARE(folder.services().prompts().last().kind, ScriptedServices::Prompt::Input);
        QVERIFY(folder.services().prompts().last().text.contains(QStringLiteral("A卷到B卷")));
        QCOMPARE(folder.services().openedDocuments(), QStringList{path});
        // The document part is searched as raw UTF-8 bytes, so a title split by XML tags would not
        // be found.
        const QByteArray text = DocxPackage::open(path, path).part(QStringLiteral("word/document.xml"));
        QVERIFY(text.contains(QStringLiteral("期中测验(B卷)").toUtf8()));
        QVERIFY(text.contains(QStringLiteral("标准答案").toUtf8()));
    }

    void aLetterOfNoVariantIsRefused()
    {
        MainWindowFolder folder;
        folder.exec(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 变体数, 变体种子) VALUES (?, 2, 9)"), {Paper});
        folder.services().queueAnswer(MsgBox::Yes);
        // With two variants the letters are A and B, so C is the first one that does not exist.
        folder.services().queueInput(QStringLiteral("C"));
        // No file dialog follows: an unscripted one would fail the test.
        choose(folder, QStringLiteral("1"), QStringLiteral("mnuSavePaper"));
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("试卷“期中测验”没有C卷。"));
        QVERIFY(folder.services().openedDocuments().isEmpty());
    }
};

QTEST_MAIN(tst_PaperVariantMenu)
#include "tst_PaperVariantMenu.moc"
