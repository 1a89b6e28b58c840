/*
 * Defers a step through a zero-delay timer: at once when no mouse button is down, otherwise after
 * an application-wide event filter has seen a release.
 */
#include "PressAwareStep.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

namespace {

// Runs a step once the mouse button held down now is released.
class AfterMouseRelease final : public QObject
{
public:
    AfterMouseRelease(QObject* context, std::function<void()> step) : QObject(context), m_step(std::move(step))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            // The filter sees the release before its target does, so the timer lets the target
            // handle it first. The timer's context is the parent, because this object is about to
            // be deleted.
            QTimer::singleShot(0, parent(), std::move(m_step));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

}

void RunWhenPressIsDone(QObject* context, std::function<void()> step)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        QTimer::singleShot(0, context, std::move(step));
    else
        new AfterMouseRelease(context, std::move(step));
}
