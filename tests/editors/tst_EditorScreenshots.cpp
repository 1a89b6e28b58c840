// Renders the ten record editors and the system user window, filled from
// the demonstration school, to PNG files in build/screenshots/.

#include "ui/MainWindowHost.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "editors/BoundEditor.h"
#include "main/frmMain.h"
#include "signin/frmUser.h"
#include "support/FixturePasswords.h"
#include "support/Screenshot.h"
#include "support/TestFolder.h"
#include "tools/DemoData.h"

#include <QTest>

class tst_EditorScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MainWindowHost::setFactory(&frmMain::create); }

    void recordEditor_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* table : {"选择题", "计算题", "简答题", "设计题", "填空题", "类型", "学校", "班级", "教师", "学生"})
            QTest::newRow(table) << QString::fromUtf8(table);
    }

    void recordEditor()
    {
        QFETCH(QString, table);
        TestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        QWidget* window = CreateRecordEditor(table);
        QVERIFY(window);
        SaveScreenshot(window, QStringLiteral("frm") + table);
    }

    void systemUsers()
    {
        TestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        SignIn().CurrentLevel = QStringLiteral("1");
        MainWindowHost::instance();
        auto* window = new frmUser;
        SaveScreenshot(window, QStringLiteral("frmUser"));
        delete window;
    }
};

QTEST_MAIN(tst_EditorScreenshots)
#include "tst_EditorScreenshots.moc"
