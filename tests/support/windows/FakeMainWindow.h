#pragma once

#include "ui/MainWindowHost.h"

#include <QWidget>

// Stands in for the main window in the tests of the windows it opens: a
// plain window at a known place (100, 100, 400 x 300) that counts the
// reloads of its paper list and shows whether it is busy.
class FakeMainWindow final : public QWidget, public MainWindowHost
{
    Q_OBJECT
    Q_DISABLE_COPY(FakeMainWindow)

public:
    FakeMainWindow();
    ~FakeMainWindow() override;

    // The factory the window fixture installs by default.
    static MainWindowHost* create();

    QWidget* widget() override { return this; }
    void ListViewLoadData() override { ++m_listReloads; }
    void setBusy(bool busy) override { m_busy = busy; }
    void setProgressMaximum(int) override {}
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}

    int listReloads() const { return m_listReloads; }
    bool busy() const { return m_busy; }

private:
    int m_listReloads = 0;
    bool m_busy = false;
};
