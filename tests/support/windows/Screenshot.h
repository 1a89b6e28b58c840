#pragma once

#include <QString>

class QImage;
class QWidget;

// Shows the window, waits until it is painted, checks the picture (see
// CheckScreenshot) and writes it as name.png to build/screenshots/ (beside
// the folder of the test executables). A failure fails the running test.
void SaveScreenshot(QWidget* window, const QString& name);

// What a picture of the window must show: the window at its size, and
// every visible label and button that has a text lying wholly inside it,
// with pixels darker than the window's face (its text) inside its
// rectangle. A failure fails the running test, naming the control.
void CheckScreenshot(const QImage& picture, QWidget* window);
