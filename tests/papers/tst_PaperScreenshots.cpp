// Renders the two composition windows, filled from the demonstration
// school, and compares each picture with the README's copy (see
// Screenshot.h).

#include "core/clsCurrentDb.h"
#include "demo/DemoData.h"
#include "papers/frmExam.h"
#include "papers/frmHand.h"
#include "support/windows/Screenshot.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

class tst_PaperScreenshots : public QObject
{
    Q_OBJECT

private slots:
    // The random paper window opened on a demo paper, as an administrator's
    // double click opens it, with the bank's blueprint below and the choice
    // questions asked one 容易 and one 困难.
    void randomPaperWindow()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        frmExam window(QStringLiteral("基础知识练习"), MainWindowHost::instance().widget());
        auto* counts = window.findChild<QTableWidget*>(QStringLiteral("grdDifficultyCounts"));
        QVERIFY(counts);
        QCOMPARE(counts->horizontalHeaderItem(0)->text(), QStringLiteral("容易"));
        QCOMPARE(counts->horizontalHeaderItem(2)->text(), QStringLiteral("困难"));
        counts->item(0, 0)->setText(QStringLiteral("1"));
        counts->item(0, 2)->setText(QStringLiteral("1"));
        SaveScreenshot(&window, QStringLiteral("frmExam"));
    }

    // The hand-made paper window with a name accepted, the choice questions
    // of difficulty 一般 listed and two of them chosen.
    void handMadePaperWindow()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        frmHand window(MainWindowHost::instance().widget());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
        name->setFocus();
        QTest::sendKeyEvent(QTest::KeyAction::Click, name, Qt::Key_unknown, QStringLiteral("期中手工卷"),
                            Qt::NoModifier);
        QTest::keyClick(name, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QTest::mouseClick(window.findChild<QRadioButton*>(QStringLiteral("Opt_4")), Qt::LeftButton);
        auto* lvw = window.findChild<QTreeWidget*>(QStringLiteral("lvw"));
        QVERIFY(lvw->topLevelItemCount() >= 3);
        lvw->topLevelItem(0)->setSelected(true);
        lvw->topLevelItem(2)->setSelected(true);
        lvw->setFocus();
        SaveScreenshot(&window, QStringLiteral("frmHand"));
    }
};

QTEST_MAIN(tst_PaperScreenshots)
#include "tst_PaperScreenshots.moc"
