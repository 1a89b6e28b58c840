#pragma once

class QWidget;

// What the lower parts need of the main window, which implements this. The
// program makes its main window at start, before any other window; while it
// exists it is the instance. Nothing below the main window creates one.
class MainWindowHost
{
public:
    MainWindowHost();
    virtual ~MainWindowHost();
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    virtual QWidget* widget() = 0;
    // Shows (true) or hides the busy panel and paints the change at once.
    virtual void setBusy(bool busy) = 0;
    // The busy panel's progress bar: maximum and value.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;

    // The main window; a std::logic_error when there is none, which is a
    // fault of the program's start.
    static MainWindowHost& instance();
    static bool exists();
};
