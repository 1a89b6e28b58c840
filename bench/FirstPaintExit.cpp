// Linked into the programs bench_start measures: the process ends at once
// (without closing anything) when its first window has been painted, so that
// the time from starting it to its end is the time to the first paint.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstPaintExit final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()
            && !m_painted) {
            m_painted = true;
            // Called once the paint in progress has been flushed to the screen.
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    bool m_painted = false;
};

void watchForTheFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaintExit);
}

}

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstPaint)
