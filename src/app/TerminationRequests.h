#pragma once

#include <QObject>

class QSocketNotifier;

// The system's request to end the program (SIGTERM at log-out or shut-down,
// SIGINT and SIGHUP from a terminal) is answered as the user's own close:
// the open windows are closed, which ends the program as each window's
// close says, and the program then ends if none of them did.
class TerminationRequests final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TerminationRequests)

public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

private:
    void closeProgram();

    QSocketNotifier* m_notifier;
};
