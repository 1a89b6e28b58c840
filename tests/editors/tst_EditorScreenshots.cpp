// Renders the ten record editors, filled from the demonstration school, and
// compares each picture with the README's copy (see Screenshot.h).

#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "demo/DemoData.h"
#include "editors/BoundEditor.h"
#include "support/FixturePasswords.h"
#include "support/windows/Screenshot.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QTest>

// Runs once per table name in the data rows. A run fills the database behind CurrentDb, asks
// CreateRecordEditor for that table's window and hands it to SaveScreenshot under "frm" plus the
// table name, so the row for 学校 gives frm学校.
class tst_EditorScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void recordEditor_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* table :
             {"选择题", "计算题", "简答题", "设计题", "填空题", "类型", "学校", "班级", "教师", "学生"})
            QTest::newRow(table) << QString::fromUtf8(table);
    }

    void recordEditor()
    {
        QFETCH(QString, table);
        WindowTestFolder folder;
        // The records go in before the editor is created, so the window opens on data and not on
        // empty tables.
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"), FixturePasswords::Iterations);
        QWidget* window = CreateRecordEditor(table);
        QVERIFY(window);
        SaveScreenshot(window, QStringLiteral("frm") + table);
    }
};

QTEST_MAIN(tst_EditorScreenshots)
#include "tst_EditorScreenshots.moc"
