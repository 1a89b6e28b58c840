/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary close on the event loop. The constructor opens
 * the pipe before it installs the handlers, because onSignal writes into it; the notifier then
 * wakes on the byte, and closeProgram runs outside signal context.
 */
#include "TerminationRequests.h"

#include "core/AppServices.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing: it writes one byte into a pipe,
// and the event loop reads it and acts.
int requestPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
}

}

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent)
{
    // Neither end blocks: a full pipe cannot stall the handler, and the reading loop in
    // closeProgram stops once the pipe is empty.
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("cannot create the pipe for termination requests");
    m_notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, this);
    ConnectGuarded(m_notifier, &QSocketNotifier::activated, this, OnFailure::EndProgram, [this] { closeProgram(); });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

TerminationRequests::~TerminationRequests()
{
    // The default actions come back before the pipe closes, so no later signal writes to a closed
    // descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    ::close(requestPipe[0]);
    ::close(requestPipe[1]);
}

void TerminationRequests::closeProgram()
{
    char bytes[16];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    QApplication::closeAllWindows();
    EndProgram(0);
}
