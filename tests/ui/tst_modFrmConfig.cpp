/*
 * Checks the helpers that windows share: marking captions, testing required fields, confirming a
 * deletion, placing and filling a form, and opening documents from the Doc folder. A
 * WindowTestFolder stands under nearly all of it, giving a test its own folder and services that
 * queue answers and record prompts and opened documents. The input box test uses the real desktop
 * services instead and works the dialog from a timer. The Doc tests build real files and links on
 * disk, because what decides is where a path finally leads.
 */
#include "core/DocumentNames.h"
#include "core/modIni.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/DesktopServices.h"
#include "ui/MainWindowHost.h"
#include "ui/modFrmConfig.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window must already have a layout, since the box is added to it. The tag "1" is what marks a
// field as required; a box without it may stay empty. The window owns the box.
QLineEdit* addBox(QWidget* window, const QString& name, const QString& text, bool required)
{
    auto* box = new QLineEdit(text, window);
    box->setObjectName(name);
    if (required)
        box->setProperty("tag", QStringLiteral("1"));
    window->layout()->addWidget(box);
    return box;
}

// Opening for writing creates an empty file, but no folders: the folder in the path has to exist.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}

class tst_modFrmConfig : public QObject
{
    Q_OBJECT

private slots:
    void captionsAreMarkedOnceShownOrHidden()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        QWidget shown;
        shown.setWindowTitle(QStringLiteral("学生"));
        shown.show();
        QWidget hidden;
        // Already marked before the first call, so it must come out unchanged.
        hidden.setWindowTitle(QStringLiteral("班级-") + AppTitle());
        QWidget hiddenToo;
        hiddenToo.setWindowTitle(QStringLiteral("教师"));

        // The second call must add nothing, as captions can be marked again whenever another
        // window loads. Windows that have not been shown are marked too.
        MarkFormCaptions();
        MarkFormCaptions();
        QCOMPARE(shown.windowTitle(), QStringLiteral("学生-") + AppTitle());
        QCOMPARE(hidden.windowTitle(), QStringLiteral("班级-") + AppTitle());
        QCOMPARE(hiddenToo.windowTitle(), QStringLiteral("教师-") + AppTitle());
    }

    void requiredFieldsStopAtTheFirstEmptyOne()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        QWidget window;
        // The layout installs itself on the window, which then owns it, so the pointer need not be
        // kept.
        new QVBoxLayout(&window);
        addBox(&window, "filled", "x", true);
        addBox(&window, "optional", "", false);
        QLineEdit* first = addBox(&window, "firstEmpty", "", true);
        addBox(&window, "secondEmpty", "", true);
        window.show();
        window.activateWindow();

        // The check stops at the first required box that is empty, passing over the filled one and
        // the optional one. It prompts once and moves the focus there; "secondEmpty" gets neither
        // prompt nor focus.
        QVERIFY(!CheckRequiredFields(&window));
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("必填项,不允许为空!"));
        QCOMPARE(folder.services().prompts().last().flags, 64);
        QCOMPARE(folder.services().prompts().last().title, MessageTitle());
        // The window's own focus widget is asked for, which is set even if the window is not the
        // active one.
        QCOMPARE(window.focusWidget(), first);
        QCOMPARE(folder.services().messages().size(), 1);
    }

    void requiredFieldOfSpacesPasses()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        QWidget window;
        new QVBoxLayout(&window);
        // Spaces count as content: the text is not trimmed before the test for empty.
        addBox(&window, "spaces", "   ", true);
        addBox(&window, "optional", "", false);
        QVERIFY(CheckRequiredFields(&window));
        QVERIFY(folder.services().prompts().isEmpty());
    }

    void confirmDelete_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        // Answer 6 confirms the deletion and 7 does not.
        QTest::newRow("yes") << 6 << true;
        QTest::newRow("no") << 7 << false;
    }
    void confirmDelete()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        WindowTestFolder folder(TestFolder::Database::None);
        // Queued beforehand, because ConfirmDelete() asks and returns within one call.
        folder.services().queueAnswer(answer);
        QCOMPARE(ConfirmDelete(), confirmed);
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("您确认删除对应的信息?"));
        QCOMPARE(folder.services().prompts().last().flags, 36);
    }

    void configureFormCentresAndFillsNamedCombos()
    {
        // Created with its database this time, as the lists are filled from the tables below.
        WindowTestFolder folder;
        folder.exec("insert into 类型 (类型名称) values ('物理')");
        folder.exec("insert into 类型 (类型名称) values ('化学')");
        folder.exec("insert into 班级 (名称) values ('一班')");
        // A row without a name must not become an empty entry in the list.
        folder.exec("insert into 班级 (名称) values (null)");
        folder.exec("insert into 班级 (名称) values ('二班')");

        QWidget window;
        window.resize(800, 600);
        auto* section = new QComboBox(&window);
        section->setObjectName("comSection");
        section->setEditable(true);
        // This entry stands for no particular type and has to survive: the types are added after
        // it.
        section->addItem(QStringLiteral("全部"));
        auto* classes = new QComboBox(&window);
        classes->setObjectName("comClass");
        classes->setEditable(true);
        // Here the old entries are replaced, and the old edit text goes with them.
        classes->addItems({"旧的", "条目"});
        classes->setEditText("旧文字");
        auto* other = new QComboBox(&window);
        // A combo box whose name is not one of those filled keeps its entries.
        other->setObjectName("comStep");
        other->addItem("困难");

        // The main window's centre is at (100 + 200, 100 + 150) = (300, 250). Half of 800 by 600
        // is taken off, which puts the window at (-100, -50); it is neither moved back into view
        // nor made smaller.
        ConfigureForm(&window);
        // Larger than the main window: centred on it, partly outside it.
        QCOMPARE(window.pos(), QPoint(100 + 200 - 400, 100 + 150 - 300));
        QCOMPARE(window.size(), QSize(800, 600));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowTitle().endsWith("-" + AppTitle()));

        QStringList sectionItems;
        for (int i = 0; i < section->count(); ++i)
            sectionItems << section->itemText(i);
        QCOMPARE(sectionItems, (QStringList{"全部", "物理", "化学"}));
        QStringList classItems;
        for (int i = 0; i < classes->count(); ++i)
            classItems << classes->itemText(i);
        QCOMPARE(classItems, (QStringList{"一班", "二班"}));
        // The box starts blank and does not preselect the first class.
        QCOMPARE(classes->currentText(), QString());
        QCOMPARE(other->count(), 1);
    }

    void aWindowOpensCentredWithItsFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smaller than the main window") << QSize(200, 100);
        // Odd sizes bring in the rounding of integer division: 501 / 2 is 250.
        QTest::newRow("larger than the main window") << QSize(501, 333);
    }

    void aWindowOpensCentredWithItsFrame()
    {
        QFETCH(QSize, size);
        WindowTestFolder folder(TestFolder::Database::None);
        QWidget* main = MainWindowHost::instance().widget();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const QRect mainFrame = main->frameGeometry();
        // The test needs a window manager that draws frames. Without one, centring by frame and by
        // content would give the same place, and the test would prove nothing.
        QVERIFY(mainFrame.size() != main->size());

        // Set up before it is shown, as every window is while it loads.
        QWidget window;
        window.resize(size);
        // The frame's size is not known until the window is on screen, so the final place has to
        // be worked out after show(), not here.
        ConfigureForm(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        QVERIFY(frame.size() != window.size());
        // Each half is rounded down by itself before the sum, so the order of the terms matters:
        // halving a combined sum could be one pixel off.
        const QPoint expected(mainFrame.width() / 2 + mainFrame.left() - frame.width() / 2,
                              mainFrame.height() / 2 + mainFrame.top() - frame.height() / 2);
        // Retried, because the window manager moves windows in its own time.
        QTRY_COMPARE(window.frameGeometry().topLeft(), expected);
        QCOMPARE(window.size(), size);

        // Moved by the user afterwards, it stays where it was put.
        window.move(expected + QPoint(40, 30));
        QTRY_COMPARE(window.frameGeometry().topLeft(), expected + QPoint(40, 30));
        // Gives a late centring time to happen, so the next line would catch a window that jumps
        // back.
        QTest::qWait(100);
        QCOMPARE(window.frameGeometry().topLeft(), expected + QPoint(40, 30));
        delete main;
    }

    void setTopMostKeepsPlaceAndSize()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        QWidget window;
        window.setGeometry(50, 60, 300, 200);
        window.show();
        // Qt hides a visible window when its flags change. The helper has to show it again and put
        // it back at the same place and size.
        SetTopMost(&window);
        QVERIFY(window.isVisible());
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.geometry(), QRect(50, 60, 300, 200));
    }

    // Both are paths whose end says little, so the start, with the server's name, has to be
    // readable when the box opens.
    void theInputBoxShowsAWholePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("network path") << QStringLiteral(
            "\\\\fileserver01\\教务处\\考试系统\\共享数据\\2024学年第一学期\\Data.mdb");
        QTest::newRow("longer than the box")
            << QStringLiteral("\\\\fileserver01.school.example\\教务处共享文件夹\\考试系统数据库备份\\高中部期末考试\\"
                              "2024学年第一学期\\Data.mdb");
    }

    void theInputBoxShowsAWholePath()
    {
        QFETCH(QString, path);
        DesktopServices desktop;
        int boxWidth = 0;
        int boxRight = 0;
        // No cursor position is -1, so the value left unchanged means that the dialog was never
        // examined.
        int firstShown = -1;
        // inputBox() blocks in an event loop of its own until the dialog closes. The check is
        // queued before the call and runs inside that loop, while the locals it writes to are
        // still alive.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            auto* edit = box->findChild<QLineEdit*>();
            QVERIFY(edit);
            boxWidth = box->width();
            boxRight = box->frameGeometry().right();
            // With the cursor at the end of the path, the box still shows its start.
            edit->setCursorPosition(int(edit->text().size()));
            // A line edit works out its scroll position when it paints. Grabbing it forces a
            // paint, so the next line does not read an old position.
            edit->grab();
            // Asks which character lies one pixel in from the left edge. 0 means the path is not
            // scrolled.
            firstShown = edit->cursorPositionAt(QPoint(1, edit->height() / 2));
            // Ends the dialog's loop so that inputBox() returns; a cancelled box gives an empty
            // optional, not an empty string.
            box->reject();
        });
        QCOMPARE(desktop.inputBox(QStringLiteral("程序同一目录下没有对应数据库,请输入数据位置!"), MessageTitle(), path),
                 std::optional<QString>());
        QVERIFY2(boxWidth >= 600, qPrintable(QString::number(boxWidth)));
        QCOMPARE(firstShown, 0);
        // Widening the box for a long path must not push it off the right edge of the screen.
        QVERIFY(boxRight <= QGuiApplication::primaryScreen()->availableGeometry().right());
    }

    void openAttachmentStaysInsideTheDocFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("opens");
        QTest::newRow("document") << "Doc/题目1.doc" << true;
        QTest::newRow("other letter case") << "doc/题目1.DOC" << true;
        QTest::newRow("missing") << "Doc/none.doc" << false;
        QTest::newRow("climbing out") << "Doc/../secret.txt" << false;
        QTest::newRow("sub folder") << "Doc/sub/题目1.doc" << false;
        // On Linux a backslash is an ordinary character in a file name, but read as a separator it
        // would lead out of Doc. Such a name is refused.
        QTest::newRow("backslash in name") << "Doc/..\\secret.txt" << false;
        QTest::newRow("the folder itself") << "Doc/" << false;
        QTest::newRow("link pointing out of Doc") << "Doc/外链.doc" << false;
        QTest::newRow("link to a document of Doc") << "Doc/内链.doc" << true;
    }
    void openAttachmentStaysInsideTheDocFolder()
    {
        QFETCH(QString, relative);
        QFETCH(bool, opens);
        WindowTestFolder folder(TestFolder::Database::None);
        touch(folder.file("Doc/题目1.doc"));
        // This file exists, so the rows that lead to it are refused for where it lies and not
        // because it is missing.
        touch(folder.file("secret.txt"));
        QDir(folder.path()).mkpath("Doc/sub");
        touch(folder.file("Doc/sub/题目1.doc"));
        QVERIFY(QFile::link(folder.file("secret.txt"), folder.file("Doc/外链.doc")));
        QVERIFY(QFile::link(folder.file("Doc/题目1.doc"), folder.file("Doc/内链.doc")));

        // The relative part is simply appended, so path() has to end with a separator.
        OpenAttachment(folder.path() + relative);
        QCOMPARE(folder.services().openedDocuments().size(), opens ? 1 : 0);
        // The recorded path must exist as written. For "doc/题目1.DOC" that means the real spelling
        // on disk was found and passed on.
        if (opens)
            QVERIFY(QFile::exists(folder.services().openedDocuments().first()));
    }

    // The one routine through which every document named in the question
    // tables is found: a bare name, letter case ignored, whose real path
    // lies inside Doc.
    void docFolderFilesStayInsideDoc_data()
    {
        // An empty "found" means that the name is refused and the resolver returns an empty
        // string.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("document") << "题目1.doc"
                                  << "Doc/题目1.doc";
        QTest::newRow("other letter case") << "题目1.DOC"
                                           << "Doc/题目1.doc";
        QTest::newRow("link to a document of Doc") << "内链.doc"
                                                   << "Doc/题目1.doc";
        // A document lies in Doc itself, never in a folder of it.
        QTest::newRow("link into a folder of Doc") << "深链.doc"
                                                   << "";
        QTest::newRow("link pointing out of Doc") << "外链.doc"
                                                  << "";
        QTest::newRow("link nowhere") << "断链.doc"
                                      << "";
        QTest::newRow("link to a folder") << "目录链"
                                          << "";
        QTest::newRow("missing") << "none.doc"
                                 << "";
        QTest::newRow("a path, not a name") << "sub/深.doc"
                                            << "";
        QTest::newRow("climbing out") << "../secret.txt"
                                      << "";
        QTest::newRow("parent") << ".."
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Two things are checked for a name: that it is a bare name, and where it ends up once links
    // are followed. A link is thus judged by its target and not by its own place in Doc.
    void docFolderFilesStayInsideDoc()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        WindowTestFolder folder(TestFolder::Database::None);
        touch(folder.file("Doc/题目1.doc"));
        touch(folder.file("secret.txt"));
        QDir(folder.path()).mkpath("Doc/sub");
        touch(folder.file("Doc/sub/深.doc"));
        QVERIFY(QFile::link(folder.file("Doc/题目1.doc"), folder.file("Doc/内链.doc")));
        // The target lies below Doc but one folder too deep, so a test of the path's beginning
        // alone would wrongly accept it.
        QVERIFY(QFile::link(folder.file("Doc/sub/深.doc"), folder.file("Doc/深链.doc")));
        QVERIFY(QFile::link(folder.file("secret.txt"), folder.file("Doc/外链.doc")));
        // Its target is not created, so the link leads to nothing.
        QVERIFY(QFile::link(folder.file("gone.doc"), folder.file("Doc/断链.doc")));
        QVERIFY(QFile::link(folder.file("Doc/sub"), folder.file("Doc/目录链")));
        // Compared in canonical form, because the resolver returns the link's target: "内链.doc"
        // comes back as the path of "题目1.doc". The temporary folder may itself be reached through
        // a link.
        const QString expected = found.isEmpty() ? QString() : QFileInfo(folder.file(found)).canonicalFilePath();
        QCOMPARE(ResolveDocumentName(DocFolder(), name), expected);
    }

    // Doc itself may be a link to a shared folder: its documents are found there.
    void docFolderMayBeALink()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        QTemporaryDir shared;
        touch(shared.filePath("题目1.doc"));
        // Removing works only on an empty folder, so this comes before anything is put into Doc.
        QVERIFY(QDir(folder.path()).rmdir("Doc"));
        // The link is named "doc" while the attachment below asks for "Doc/", so letter case is
        // ignored for the folder as well. The boundary is the link's target, so files in the
        // shared folder count as inside.
        QVERIFY(QFile::link(shared.path(), folder.file("doc")));
        QCOMPARE(ResolveDocumentName(DocFolder(), "题目1.doc"),
                 QFileInfo(shared.filePath("题目1.doc")).canonicalFilePath());
        OpenAttachment(folder.file("Doc/题目1.doc"));
        QCOMPARE(folder.services().openedDocuments().size(), 1);
    }

    void openAttachmentRefusesAbsolutePathsElsewhere()
    {
        WindowTestFolder folder(TestFolder::Database::None);
        touch(folder.file("secret.txt"));
        // Inside the test folder but beside Doc: being near the program is not enough.
        OpenAttachment(folder.file("secret.txt"));
        OpenAttachment("/etc/passwd");
        QVERIFY(folder.services().openedDocuments().isEmpty());
    }
};

// The macro supplies main() with a full QApplication, which has to exist before a test creates its
// first widget.
QTEST_MAIN(tst_modFrmConfig)
#include "tst_modFrmConfig.moc"
