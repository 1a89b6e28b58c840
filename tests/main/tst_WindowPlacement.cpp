// Where the windows open under a real window manager: a display of its own
// (Xvfb) with openbox, the program's windows opened by a child on it
// (main_window_placement_probe), every place their frames take from the
// moment they are first shown read from the X server: a window must appear
// in its place and stay there, not appear elsewhere and jump. A failure
// lists every place the frame was shown at.

#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The frames a probe reported, by window, in the order they were shown.
struct Placement
{
    QRect screen;
    QRect available;
    QHash<QString, QList<QRect>> frames;
};

Placement parse(const QByteArray& output)
{
    Placement placement;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const auto number = [&](int i) { return words.value(i).toInt(); };
        if (words.first() == "screen" && words.size() == 5)
            placement.screen = QRect(number(1), number(2), number(3), number(4));
        else if (words.first() == "available" && words.size() == 5)
            placement.available = QRect(number(1), number(2), number(3), number(4));
        else if (words.first() == "frame" && words.size() == 6)
            placement.frames[QString::fromUtf8(words.at(1))].append(QRect(number(2), number(3), number(4), number(5)));
    }
    return placement;
}

// Centres in half pixels, so that an odd size centres exactly.
QPoint doubledCentre(const QRect& r)
{
    return QPoint(2 * r.left() + r.width(), 2 * r.top() + r.height());
}

// How far, in pixels, the frame's centre lies from the target's (a size that
// cannot centre exactly is half a pixel off).
double offCentre(const QRect& frame, const QPoint& doubledTarget)
{
    const QPoint d = doubledCentre(frame) - doubledTarget;
    return std::max(std::abs(d.x()), std::abs(d.y())) / 2.0;
}

QString describe(const QList<QRect>& frames)
{
    QStringList places;
    for (const QRect& r : frames)
        places << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return places.join(QStringLiteral(" then "));
}

}

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            QSKIP("Xvfb or openbox is not installed (scripts/install-deps.sh installs both): no window manager "
                  "to place the windows under");
        QVERIFY(m_home.isValid());

        // Xvfb picks a free display and writes its number once it takes connections.
        m_display.setProgram(xvfb);
        m_display.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        m_display.setProcessChannelMode(QProcess::SeparateChannels);
        m_display.start();
        QVERIFY(m_display.waitForStarted());
        while (!m_display.canReadLine() && m_display.state() == QProcess::Running)
            m_display.waitForReadyRead(30000);
        const QByteArray number = m_display.readLine().trimmed();
        QVERIFY2(!number.isEmpty(), m_display.readAllStandardError().constData());
        m_displayName = QStringLiteral(":") + QString::fromLatin1(number);

        m_windowManager.setProgram(openbox);
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.start();
        QVERIFY(m_windowManager.waitForStarted());
    }

    void cleanupTestCase()
    {
        for (QProcess* process : {&m_windowManager, &m_display}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished();
        }
    }

    // Several runs, each a fresh copy of the program opening every window
    // once: the start screen and the sign-in, the main window, the ten
    // editors from its menus, the examination and grading windows from its
    // list. Each is shown in its place from the first: every place its frame
    // takes is the target.
    void windowsOpenCentredOnTheirFrames_data()
    {
        QTest::addColumn<int>("run");
        for (int run = 1; run <= 3; ++run)
            QTest::addRow("run %d", run) << run;
    }
    void windowsOpenCentredOnTheirFrames()
    {
        QProcess probe;
        probe.setProgram(QStringLiteral(WINDOW_PLACEMENT_PROBE));
        probe.setProcessEnvironment(environment());
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start();
        QVERIFY(probe.waitForStarted());
        QVERIFY2(probe.waitForFinished(180000), "the windows were not all shown");
        const QByteArray output = probe.readAllStandardOutput();
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, output.constData());
        const Placement placement = parse(output);

        const QStringList editors{QStringLiteral("frm学校"),   QStringLiteral("frm班级"),   QStringLiteral("frm教师"),
                                  QStringLiteral("frm学生"),   QStringLiteral("frm类型"),   QStringLiteral("frm选择题"),
                                  QStringLiteral("frm填空题"), QStringLiteral("frm计算题"), QStringLiteral("frm简答题"),
                                  QStringLiteral("frm设计题")};
        for (const QString& name :
             editors + QStringList{"frmLogo", "frmLogin", "frmMain", "frmExamLog", "frmStudentLog"})
            QVERIFY2(placement.frames.contains(name), qPrintable(name + QStringLiteral(" was not shown")));

        // Centred on the free part of the screen: the main window, the
        // examination and grading windows, and the start screen, which is
        // centred on the main window while that is not shown yet and centred
        // there.
        const QPoint screenCentre = doubledCentre(placement.available);
        for (const QString& name : QStringList{"frmLogo", "frmMain", "frmExamLog", "frmStudentLog"})
            checkCentred(name, placement.frames.value(name), screenCentre);
        // Centred on the main window's frame: the editors.
        const QPoint mainCentre = doubledCentre(placement.frames.value(QStringLiteral("frmMain")).last());
        for (const QString& name : editors)
            checkCentred(name, placement.frames.value(name), mainCentre);
        // The sign-in: centred across the screen, a quarter of the free height down.
        const QList<QRect> login = placement.frames.value(QStringLiteral("frmLogin"));
        const QRect screen = placement.screen;
        for (const QRect& frame : login) {
            const QPoint target(2 * screen.left() + screen.width(),
                                2 * int(std::lround((screen.height() - frame.height()) / 4.0)) + frame.height());
            QVERIFY2(offCentre(frame, target) <= 0.5, qPrintable(QStringLiteral("frmLogin: ") + describe(login)));
        }
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_displayName);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The window manager keeps its settings and logs in a home of its own.
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // In its place wherever it was shown: its centre on the target's, half a
    // pixel allowed for an odd size of each.
    static void checkCentred(const QString& name, const QList<QRect>& frames, const QPoint& doubledTarget)
    {
        const QString message = name + QStringLiteral(": ") + describe(frames);
        for (const QRect& frame : frames)
            QVERIFY2(offCentre(frame, doubledTarget) <= 1, qPrintable(message));
    }

    QTemporaryDir m_home;
    QProcess m_display;
    QProcess m_windowManager;
    QString m_displayName;
};

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
