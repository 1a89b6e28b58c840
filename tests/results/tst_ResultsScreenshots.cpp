// Renders the results window with its histogram, on the paper the
// demonstration school's students answered, and compares the picture with
// the README's copy (see Screenshot.h).

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "demo/DemoData.h"
#include "results/frmResults.h"
#include "support/windows/Screenshot.h"
#include "support/windows/WindowTestFolder.h"

#include <QTest>

class tst_ResultsScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void resultsWindow()
    {
        WindowTestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        SignIn().CurrentLevel = QStringLiteral("-2");
        SignIn().CurrentIdentity = DemoData::TeacherNames().first();
        frmResults results(QStringLiteral("期中综合测试"));
        SaveScreenshot(&results, QStringLiteral("frmResults"));
    }
};

QTEST_MAIN(tst_ResultsScreenshots)
#include "tst_ResultsScreenshots.moc"
