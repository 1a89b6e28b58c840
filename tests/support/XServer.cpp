/*
 * Runs Xvfb as a child process and learns its display from standard output.
 */
#include "XServer.h"

#include <QStringList>

XServer::XServer()
{
    // Xvfb writes the display number it took once it accepts connections.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Output 99 becomes ":99"; after 30 seconds without output the display stays empty.
    if (m_server.waitForReadyRead(30000))
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
}

XServer::~XServer()
{
    // terminate() only asks, hence the wait.
    m_server.terminate();
    m_server.waitForFinished(10000);
}
