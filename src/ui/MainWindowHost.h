#pragma once

class QWidget;

// What the lower parts need of the main window, which implements this and
// registers itself; the main window is created on first use through a
// factory that the program installs at start.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    virtual QWidget* widget() = 0;
    // Shows (true) or hides the busy panel and paints the change at once.
    virtual void setBusy(bool busy) = 0;
    // The busy panel's progress bar: maximum and value.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;

    // The main window, created hidden on first use.
    static MainWindowHost& instance();
    static bool exists();
    using Factory = MainWindowHost* (*)();
    static void setFactory(Factory factory);
    // Called by the main window when it is destroyed.
    static void forget(MainWindowHost* host);
};
