#pragma once

#include "ui/MainWindowHost.h"

#include <QWidget>

// Stands in for the main window in the tests of the windows it opens: a
// plain window at a known place (100, 100, 400 x 300) that shows whether it
// is busy.
class FakeMainWindow final : public QWidget, public MainWindowHost
{
    Q_OBJECT
    Q_DISABLE_COPY(FakeMainWindow)

public:
    FakeMainWindow();

    QWidget* widget() override { return this; }
    void setBusy(bool busy) override { m_busy = busy; }
    void setProgressMaximum(int) override {}
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}

    bool busy() const { return m_busy; }

private:
    bool m_busy = false;
};
