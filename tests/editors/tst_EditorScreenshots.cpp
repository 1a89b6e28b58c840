// Renders the ten record editors and the system user window, filled from
// the demonstration school, to PNG files in build/screenshots/.

#include "core/MainWindowHost.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "editors/BoundEditor.h"
#include "main/frmMain.h"
#include "signin/frmUser.h"
#include "support/TestFolder.h"
#include "tools/DemoData.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>

namespace {

QString screenshotFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/");
}

void save(QWidget* window, const QString& name)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    QVERIFY(!picture.isNull());
    QVERIFY(QDir().mkpath(screenshotFolder()));
    const QString path = screenshotFolder() + name + QStringLiteral(".png");
    QVERIFY2(picture.save(path), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 0);
}

}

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
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        QWidget* window = CreateRecordEditor(table);
        QVERIFY(window);
        save(window, QStringLiteral("frm") + table);
    }

    void systemUsers()
    {
        TestFolder folder;
        DemoData::Fill(CurrentDb(), QStringLiteral("demo-password"));
        SignIn().CurrentLevel = QStringLiteral("1");
        MainWindowHost::instance();
        auto* window = new frmUser;
        save(window, QStringLiteral("frmUser"));
        delete window;
    }
};

QTEST_MAIN(tst_EditorScreenshots)
#include "tst_EditorScreenshots.moc"
