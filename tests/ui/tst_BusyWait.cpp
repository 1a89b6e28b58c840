// While another copy of the program holds the database locked, a statement
// waits; the window stays painted under the wait cursor, and nothing that
// could use the connection runs until the wait is over.

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/DesktopServices.h"
#include "ui/modFrmConfig.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Another copy's connection to the same file, holding the exclusive lock
// until it lets go.
class OtherCopy final
{
public:
    explicit OtherCopy(const QString& path)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        other.setDatabaseName(path);
        m_holding = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~OtherCopy()
    {
        letGo();
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    Q_DISABLE_COPY(OtherCopy)

    bool holding() const { return m_holding; }
    void letGo()
    {
        if (m_holding)
            QSqlQuery(QSqlDatabase::database(Name)).exec(QStringLiteral("ROLLBACK"));
        m_holding = false;
    }

private:
    static inline const QString Name = QStringLiteral("other-copy");
    bool m_holding = false;
};

// A window that tells the test whenever it is painted.
class PaintedWindow final : public QWidget
{
public:
    PaintedWindow()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        resize(300, 100);
    }

    QLineEdit* edit;
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (painted)
            painted();
    }
};

const QString AddClass = QStringLiteral("INSERT INTO 班级 (名称) VALUES ('一班')");

}

class tst_BusyWait : public QObject
{
    Q_OBJECT

private slots:
    // The wait is told to the services step by step, from its start, until
    // the other copy lets go; then the statement goes through.
    void theWaitIsToldStepByStep()
    {
        WindowTestFolder folder;
        OtherCopy other(folder.file(QStringLiteral("Data.mdb")));
        QVERIFY(other.holding());
        folder.services().setWhileDatabaseBusy([&](int waitedMs) {
            if (waitedMs >= 50)
                other.letGo();
        });

        CurrentDb().ExeSql(AddClass);
        const QList<int> steps = folder.services().databaseBusySteps();
        QVERIFY(steps.size() >= 2);
        QCOMPARE(steps.first(), 0);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        QVERIFY(steps.last() >= 50);
        QCOMPARE(TableRecordCount(QStringLiteral("班级")), qint16(1));
    }

    // On the desktop: painted again and again under the wait cursor, while
    // a timer's ticks, a queued call and a key typed into the window wait
    // until the statement is through; then they come, and so does the cursor.
    void theWindowStaysPaintedAndNothingElseRuns()
    {
        WindowTestFolder folder;
        std::unique_ptr<AppServices> scripted = AppServices::install(std::make_unique<DesktopServices>());
        const auto putBack = qScopeGuard([&] { AppServices::install(std::move(scripted)); });
        PaintedWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!QGuiApplication::overrideCursor());

        OtherCopy other(folder.file(QStringLiteral("Data.mdb")));
        QVERIFY(other.holding());
        int ticks = 0;
        const std::unique_ptr<RepeatingTimer> timer = AppServices::instance().startRepeatingTimer(1, [&] { ++ticks; });
        bool queuedCallRan = false;
        QMetaObject::invokeMethod(
            &window, [&] { queuedCallRan = true; }, Qt::QueuedConnection);
        QCoreApplication::postEvent(window.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a")));

        struct Seen
        {
            int paints = 0;
            bool waitCursor = true;
            bool somethingRan = false;
        } seen;
        window.painted = [&] {
            ++seen.paints;
            const QCursor* cursor = QGuiApplication::overrideCursor();
            seen.waitCursor = seen.waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
            seen.somethingRan = seen.somethingRan || ticks > 0 || queuedCallRan || !window.edit->text().isEmpty();
            if (seen.paints == 3)
                other.letGo();
        };
        CurrentDb().ExeSql(AddClass);
        window.painted = nullptr;

        QCOMPARE(seen.paints, 3);
        QVERIFY(seen.waitCursor);
        QVERIFY(!seen.somethingRan);
        QCOMPARE(TableRecordCount(QStringLiteral("班级")), qint16(1));
        QTRY_VERIFY(ticks > 0);
        QVERIFY(queuedCallRan);
        QCOMPARE(window.edit->text(), QStringLiteral("a"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(tst_BusyWait)
#include "tst_BusyWait.moc"
