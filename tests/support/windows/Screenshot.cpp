#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace {
QString screenshotFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/");
}
}

void SaveScreenshot(QWidget* window, const QString& name)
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
