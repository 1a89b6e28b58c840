#pragma once

#include <QDateTime>
#include <QString>

class QImage;
class QWidget;

// The README's pictures of the windows. Every picture is written as
// name.png to build/screenshots/ (beside the folder of the test executables)
// and compared with the committed copy in docs/screenshots/: a picture that
// differs from it in more than a small share of its pixels fails the running
// test, naming the file and the share. With EXAM_REFRESH_SCREENSHOTS=1 in the
// environment (the build target `screenshots`) the committed copy is
// replaced instead whenever a pixel differs.

// Shows the window, waits until it is painted, checks the picture (see
// CheckScreenshot) and keeps it as name.png (see KeepScreenshot).
void SaveScreenshot(QWidget* window, const QString& name);

// Writes the picture as name.png to build/screenshots/ and compares it with,
// or refreshes, the committed copy. A failure fails the running test.
void KeepScreenshot(const QImage& picture, const QString& name);

// What a picture of the window must show: the window at its size, and
// every visible label and button that has a text lying wholly inside it,
// with pixels darker than the window's face (its text) inside its
// rectangle. A failure fails the running test, naming the control.
void CheckScreenshot(const QImage& picture, QWidget* window);

// The moment the pictures are taken at: a test whose window shows the clock
// (a countdown, a date) sets the scripted services' clock to it, so that
// the picture is the same at every run.
QDateTime ScreenshotTime();
