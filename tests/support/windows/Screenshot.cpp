#include "Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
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

// The copies the README shows, in the source tree.
QString committedFolder()
{
    return QStringLiteral(EXAM_COMMITTED_SCREENSHOTS "/");
}

bool refreshing()
{
    return qEnvironmentVariableIntValue("EXAM_REFRESH_SCREENSHOTS") == 1;
}

// Text is drawn darker than the light face of these windows, a disabled
// caption's grey too.
constexpr int DarkerBy = 32;

// A pixel differs from the committed copy when one of its channels differs
// by more than this: less is the grey at the edge of a glyph drawn a
// fraction of a pixel apart.
constexpr int ChannelNoise = 32;

// The share of a picture's pixels that may differ from the committed copy,
// a few scattered pixels: one character changed differs in 0.19% of the
// sign-in window, 0.026% of the main window and 0.005% of the paper
// document's page, a moved control in far more.
constexpr double ToleratedShare = 0.00001;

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

bool channelsDiffer(QRgb left, QRgb right)
{
    return qAbs(qRed(left) - qRed(right)) > ChannelNoise || qAbs(qGreen(left) - qGreen(right)) > ChannelNoise
        || qAbs(qBlue(left) - qBlue(right)) > ChannelNoise || qAbs(qAlpha(left) - qAlpha(right)) > ChannelNoise;
}

// The share of the pixels of two pictures of one size that differ.
double differingShare(const QImage& left, const QImage& right)
{
    qsizetype differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* leftLine = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* rightLine = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (channelsDiffer(leftLine[x], rightLine[x]))
                ++differing;
        }
    }
    return double(differing) / (double(left.width()) * double(left.height()));
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void refreshCommittedCopy(const QImage& fresh, const QImage& committed, const QString& file)
{
    if (fresh == committed)
        return;
    const QString path = committedFolder() + file;
    QVERIFY2(fresh.save(path), qPrintable(path));
    qInfo("refreshed %s", qPrintable(QDir::cleanPath(path)));
}

void compareWithCommittedCopy(const QImage& fresh, const QImage& committed, const QString& file)
{
    const QString refresh = QStringLiteral("; the new picture is %1, and `cmake --build %2 --target screenshots` "
                                           "refreshes the copies")
                                .arg(QDir::cleanPath(screenshotFolder() + file),
                                     QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
    QVERIFY2(!committed.isNull(),
             qPrintable(file + QStringLiteral(" has no committed copy in docs/screenshots/") + refresh));
    QVERIFY2(fresh.size() == committed.size(),
             qPrintable(file + QStringLiteral(" is ") + sizeText(fresh.size())
                        + QStringLiteral(", its copy in "
                                         "docs/screenshots/ ")
                        + sizeText(committed.size()) + refresh));
    const double share = differingShare(fresh, committed);
    QVERIFY2(share <= ToleratedShare,
             qPrintable(file
                        + QStringLiteral(" differs from its copy in docs/screenshots/ in %1% of its pixels "
                                         "(at most %2% may differ)")
                              .arg(share * 100.0, 0, 'f', 4)
                              .arg(ToleratedShare * 100.0, 0, 'f', 4)
                        + refresh));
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

void KeepScreenshot(const QImage& picture, const QString& name)
{
    QVERIFY(!picture.isNull());
    const QString file = name + QStringLiteral(".png");
    QVERIFY(QDir().mkpath(screenshotFolder()));
    const QString path = screenshotFolder() + file;
    QVERIFY2(picture.save(path), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 0);

    const QImage fresh = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage committed = QImage(committedFolder() + file).convertToFormat(QImage::Format_ARGB32);
    if (refreshing())
        refreshCommittedCopy(fresh, committed, file);
    else
        compareWithCommittedCopy(fresh, committed, file);
}

void SaveScreenshot(QWidget* window, const QString& name)
{
    // A steady text cursor: a blinking one would be drawn or not by how long
    // the window took to paint.
    QApplication::setCursorFlashTime(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    QVERIFY(!picture.isNull());
    CheckScreenshot(picture.toImage(), window);
    if (QTest::currentTestFailed())
        return;
    KeepScreenshot(picture.toImage(), name);
}

QDateTime ScreenshotTime()
{
    return QDateTime(QDate(2026, 12, 22), QTime(9, 0));
}
