#include "ProgramStart.h"

#include "core/clsCurrentDb.h"
#include "frmMain.h"
#include "signin/frmLogo.h"
#include "ui/Guard.h"

#include <QEvent>
#include <QPointer>

#include <functional>

namespace {

// Runs a step once a window has been painted for the first time, after the
// paint has gone to the screen, unless context is gone by then.
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> step)
        : QObject(window)
        , m_context(context)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (m_context)
                RunGuardedLater(m_context, OnFailure::EndProgram, std::move(m_step));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_step;
};

}

void StartExamSystem()
{
    CurrentDb();
    // Made hidden; a sign-in shows it. Its paper list is read once the
    // start screen has been painted, so that the start screen is all the
    // user waits for; a sign-in reads the list again as the window shows.
    auto* main = new frmMain(nullptr, frmMain::PaperListReading::WhenTold);
    auto* logo = new frmLogo;
    new AfterFirstPaint(logo, main, [main] { main->ListViewLoadData(); });
    logo->show();
}
