#pragma once

#include <QString>

class QWidget;

// Shows the window, waits until it is painted and writes it as name.png to
// build/screenshots/ (beside the folder of the test executables). A failure
// fails the running test.
void SaveScreenshot(QWidget* window, const QString& name);
