/*
 * Sets a fixed object name and geometry for tests to rely on.
 */
#include "FakeMainWindow.h"

FakeMainWindow::FakeMainWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setGeometry(100, 100, 400, 300);
}
