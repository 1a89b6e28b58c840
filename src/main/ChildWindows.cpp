#include "ChildWindows.h"

QWidget* ChildWindows::open(const QString& key, const std::function<QWidget*()>& create)
{
    QWidget* window = find(key);
    if (!window) {
        window = create();
        // A window given a parent still opens as a window of its own.
        if (!window->isWindow())
            window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_windows.insert(key, window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* ChildWindows::find(const QString& key) const
{
    return m_windows.value(key).data();
}
