/*
 * Checks the about box on its own: its texts, its fixed tool window, its place on the screen and
 * the ways to close it. The box is made without a database and found through the object names of
 * its labels and buttons. A WindowTestFolder comes first in each test and supplies the scripted
 * services that record messages and started programs. The application version is state shared by
 * the whole process, and the box reads it when constructed, so it is set before the box is made
 * and cleared after each test.
 */
#include "main/frmAbout.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowTestFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

class tst_frmAbout final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void captionAndTexts();
    void versionText_data();
    void versionText();
    void windowIsAFixedToolBoxOnTop();
    void textsUseTheWholeWidth();
    void opensCentredOnTheScreen();
    void closes_data();
    void closes();
    void systemInfoUnavailableHere();
};

void tst_frmAbout::cleanup()
{
    // Qt Test calls cleanup() after every test function and data row. Without this, a version such
    // as 2.3.4 would remain set for a later test that expects 1.0.0.
    QCoreApplication::setApplicationVersion(QString());
}

void tst_frmAbout::captionAndTexts()
{
    WindowTestFolder folder(TestFolder::Database::None);
    auto* about = new frmAbout(nullptr);

    QCOMPARE(about->windowTitle(), QStringLiteral("关于 考试系统"));
    QCOMPARE(about->findChild<QLabel*>("lblTitle")->text(), QStringLiteral("考试系统"));
    QCOMPARE(about->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("版本 1.0.0"));
    // The space in the expected text is a no-break space, so an ordinary one fails here.
    QVERIFY(about->findChild<QLabel*>("lblDescription")->text().contains(QStringLiteral("Qt\u00A06")));
    QVERIFY(about->findChild<QLabel*>("lblDisclaimer")->text().contains(QStringLiteral("备份")));
    auto* ok = about->findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
    QCOMPARE(about->findChild<QPushButton*>("cmdSysInfo")->text(), QStringLiteral("系统信息(&S)..."));
    delete about;
}

void tst_frmAbout::versionText_data()
{
    QTest::addColumn<QString>("applicationVersion");
    QTest::addColumn<QString>("shown");
    // With no version set the box shows 1.0.0, and a version of two parts gets a zero as the
    // third: 2.3 becomes 2.3.0.
    QTest::newRow("unset") << ""
                           << "版本 1.0.0";
    QTest::newRow("three parts") << "2.3.4"
                                 << "版本 2.3.4";
    QTest::newRow("two parts") << "2.3"
                               << "版本 2.3.0";
}

void tst_frmAbout::versionText()
{
    QFETCH(QString, applicationVersion);
    QFETCH(QString, shown);

    WindowTestFolder folder(TestFolder::Database::None);
    // The label is filled in the constructor, so a version set after the next line would not be
    // shown.
    QCoreApplication::setApplicationVersion(applicationVersion);
    frmAbout about;
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(), shown);
}

void tst_frmAbout::windowIsAFixedToolBoxOnTop()
{
    WindowTestFolder folder(TestFolder::Database::None);
    frmAbout about;
    const Qt::WindowFlags flags = about.windowFlags();
    QCOMPARE(about.windowType(), Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(about.minimumSize(), about.maximumSize());
}

void tst_frmAbout::textsUseTheWholeWidth()
{
    WindowTestFolder folder(TestFolder::Database::None);
    frmAbout about;
    about.show();
    // Positions and sizes are dependable only once the window is on the screen with its layout
    // done.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Every text starts at the box's left margin, where the warning starts.
    const int margin = about.findChild<QLabel*>("lblDisclaimer")->x();
    QVERIFY(margin > 0 && margin < 20);
    for (const char* name : {"lblTitle", "lblVersion", "lblDescription"})
        QCOMPARE(about.findChild<QLabel*>(name)->x(), margin);

    // The description wraps as the label draws it, and never between "Qt" and "6".
    const auto* description = about.findChild<QLabel*>("lblDescription");
    const QString text = description->text();
    // The label does not tell where its lines break, so the text is laid out again with the
    // label's own font, wrap mode and width.
    QTextLayout layout(text, description->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each line needs its width before the next is created, because the width decides where the
    // next one starts. An invalid line marks the end of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(description->contentsRect().width());
    layout.endLayout();
    const qsizetype qt = text.indexOf(QStringLiteral("Qt"));
    QVERIFY(qt >= 0);
    // "Qt" takes two characters and the no-break space one, so the 6 is at offset 3. Both
    // positions must be on the same line.
    QCOMPARE(layout.lineForTextPosition(int(qt)).lineNumber(), layout.lineForTextPosition(int(qt) + 3).lineNumber());
    QCOMPARE(text.at(qt + 3), QLatin1Char('6'));
    // The text fits the label's height.
    QVERIFY(layout.boundingRect().height() <= description->height());
}

void tst_frmAbout::opensCentredOnTheScreen()
{
    WindowTestFolder folder(TestFolder::Database::None);
    frmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The frame included, known once the box is shown.
    const QRect screen = about.screen()->availableGeometry();
    // If frame and contents had the same size, the check below could not tell whether the frame is
    // taken into account.
    QVERIFY(about.frameGeometry().size() != about.size());
    // The window manager may move the window a little later, so the comparison is retried. The
    // halves are rounded separately: a screen 1280 wide and a frame 401 wide give 640 - 200 = 440,
    // while halving the difference would give 439.
    QTRY_COMPARE(about.frameGeometry().topLeft(),
                 QPoint(screen.width() / 2 + screen.left() - about.frameGeometry().width() / 2,
                        screen.height() / 2 + screen.top() - about.frameGeometry().height() / 2));
}

void tst_frmAbout::closes_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("确定") << false;
    QTest::newRow("Escape") << true;
}

void tst_frmAbout::closes()
{
    QFETCH(bool, escape);

    WindowTestFolder folder(TestFolder::Database::None);
    frmAbout about;
    about.show();
    // Without this check, a box that never appeared would pass as closed.
    QVERIFY(about.isVisible());

    if (escape)
        QTest::keyClick(&about, Qt::Key_Escape);
    else
        about.findChild<QPushButton*>("cmdOK")->click();

    QVERIFY(!about.isVisible());
}

void tst_frmAbout::systemInfoUnavailableHere()
{
    WindowTestFolder folder(TestFolder::Database::None);
    frmAbout about;
    about.show();

    about.findChild<QPushButton*>("cmdSysInfo")->click();

    // The button must only report: no program is started, one message without a title appears, and
    // the box stays open.
    QVERIFY(folder.services().startedPrograms().isEmpty());
    const auto& prompts = folder.services().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.first().text, QStringLiteral("此时系统信息不可用"));
    QCOMPARE(prompts.first().flags, 0);
    QCOMPARE(prompts.first().title, QString());
    QVERIFY(about.isVisible());
}

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
