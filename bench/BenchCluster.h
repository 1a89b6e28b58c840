#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private PostgreSQL server for a benchmark, started by the tests' script
// (scripts/pg-test-cluster.sh) in a temporary folder and stopped when this
// goes. It keeps its data as a school's server does (fsync and
// synchronous commits on, EXAM_PG_DURABLE=1); the test support's
// ServerTestDatabase finds it through EXAM_PG_CLUSTER.
class BenchCluster final
{
public:
    BenchCluster() : m_parent(QDir::tempPath() + QStringLiteral("/pgb-XXXXXX"))
    {
        // Run as root, the server's own user must reach the cluster's folder.
        QFile::setPermissions(m_parent.path(), QFile::permissions(m_parent.path()) | QFile::ExeOther);
        m_folder = m_parent.filePath(QStringLiteral("c"));
        m_started = script(QStringLiteral("start"));
        if (m_started)
            qputenv("EXAM_PG_CLUSTER", m_folder.toLocal8Bit());
    }
    ~BenchCluster()
    {
        if (m_started)
            script(QStringLiteral("stop"));
    }
    Q_DISABLE_COPY(BenchCluster)

    bool started() const { return m_started; }

private:
    bool script(const QString& action) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("EXAM_PG_DURABLE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(EXAM_PG_CLUSTER_SCRIPT), {action, m_folder});
        return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QTemporaryDir m_parent;
    QString m_folder;
    bool m_started = false;
};
