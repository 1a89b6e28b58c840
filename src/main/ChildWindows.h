#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The windows the main window opens: each is non-modal and open at most
// once. Opening a window that is open brings it to the front with the
// content it has; a closed window is deleted, so the next opening builds
// (and loads) it afresh.
class ChildWindows final
{
    Q_DISABLE_COPY(ChildWindows)

public:
    ChildWindows() = default;

    // Opens the window of class Window, built as Window(arguments..., parent).
    template <typename Window, typename... Arguments> Window* open(QWidget* parent, const Arguments&... arguments)
    {
        return static_cast<Window*>(open(QString::fromLatin1(Window::staticMetaObject.className()),
                                         [parent, arguments...] { return new Window(arguments..., parent); }));
    }

    // Opens the window known by key, building it with create when none is open.
    QWidget* open(const QString& key, const std::function<QWidget*()>& create);
    // The open window known by key, or nullptr.
    QWidget* find(const QString& key) const;

private:
    QHash<QString, QPointer<QWidget>> m_windows;
};
