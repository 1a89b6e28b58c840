#pragma once

#include <QProcess>
#include <QString>

// An X server of its own for one test (Xvfb, 1280 x 1024), on a display
// number it chooses; display() is empty when it did not start. Stopped
// when destroyed.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};
