#include "Screenshot.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace {
QString screenshotFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/");
}

// Text is drawn darker than the light face of these windows, a disabled
// caption's grey too.
constexpr int DarkerBy = 32;

// The number of pixels of the picture inside the area (in the window's
// pixels) that are clearly darker than the face.
int darkPixels(const QImage& picture, const QRect& area, qreal scale, int face)
{
    const QRect scaled((QPointF(area.topLeft()) * scale).toPoint(), (QSizeF(area.size()) * scale).toSize());
    int dark = 0;
    for (int y = scaled.top(); y <= scaled.bottom(); ++y) {
        for (int x = scaled.left(); x <= scaled.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < face - DarkerBy)
                ++dark;
        }
    }
    return dark;
}

QString textOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}
}

void CheckScreenshot(const QImage& picture, QWidget* window)
{
    const qreal scale = picture.devicePixelRatio();
    QCOMPARE(picture.size(), (QSizeF(window->size()) * scale).toSize());
    const int face = qGray(window->palette().color(QPalette::Window).rgb());
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString text = textOf(control).trimmed();
        if (text.isEmpty() || !control->isVisibleTo(window))
            continue;
        const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
        const QString name = control->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
        QVERIFY2(window->rect().contains(area), qPrintable(name + QStringLiteral(" lies outside the window")));
        QVERIFY2(darkPixels(picture, area, scale, face) > 0, qPrintable(name + QStringLiteral(" shows no text")));
        ++checked;
    }
    QVERIFY2(checked > 0, qPrintable(window->objectName() + QStringLiteral(" shows no label or button")));
}

void SaveScreenshot(QWidget* window, const QString& name)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    QVERIFY(!picture.isNull());
    CheckScreenshot(picture.toImage(), window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir().mkpath(screenshotFolder()));
    const QString path = screenshotFolder() + name + QStringLiteral(".png");
    QVERIFY2(picture.save(path), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 0);
}
