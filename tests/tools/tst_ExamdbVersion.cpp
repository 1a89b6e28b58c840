// examdb --version, run as the real program: the version of the build.

#include "core/ExamVersion.h"

#include <QProcess>
#include <QTest>
#include <QVersionNumber>

class tst_ExamdbVersion : public QObject
{
    Q_OBJECT

private slots:
    void printsTheVersionOfTheBuild()
    {
        QProcess process;
        process.start(QStringLiteral(EXAMDB_PATH), {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(300'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString printed = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(printed, QStringLiteral("examdb %1\n").arg(QLatin1String(ExamVersion)));
        QVERIFY(process.readAllStandardError().isEmpty());
        // The version of project(): three numbers, the form the About box shows.
        QCOMPARE(QVersionNumber::fromString(QLatin1String(ExamVersion)).segmentCount(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_ExamdbVersion)
#include "tst_ExamdbVersion.moc"
