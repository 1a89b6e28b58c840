#include "AccessTestFiles.h"
#include "core/DbError.h"
#include "import/MdbFileSource.h"
#include "import/MdbProcessSource.h"
#include "import/modImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

namespace {

// Every table of a source, as the import would read it: its columns, its
// counter and its rows, one line per row.
QStringList everything(AccessSource& source)
{
    QStringList lines{source.tableNames().join(QLatin1Char(',')), source.queryNames().join(QLatin1Char(','))};
    for (const QString& name : source.tableNames()) {
        const std::unique_ptr<AccessTable> table = source.openTable(name);
        QStringList columns;
        for (const AccessColumn& column : table->columns())
            columns.append(column.name + QLatin1Char(':') + QString::number(static_cast<int>(column.type)));
        lines.append(QStringLiteral("%1 %2 rows, counter %3: %4")
                         .arg(name)
                         .arg(table->rowCount())
                         .arg(table->lastAutoNumber())
                         .arg(columns.join(QLatin1Char(','))));
        QVariantList values;
        while (table->next(values)) {
            QStringList row;
            for (const QVariant& value : values) {
                // The type name keeps apart values that print alike: the number 1 gives
                // qlonglong=1 and the text 1 gives QString=1, while a null is the bare word NULL.
                row.append(value.isNull() ? QStringLiteral("NULL")
                                          : QStringLiteral("%1=%2").arg(value.typeName(), value.toString()));
            }
            lines.append(row.join(QLatin1Char('|')));
        }
    }
    return lines;
}

// The stand-in reader writes its process id into FILE.pid each time it starts.
bool everyStandInEnded(const QString& file)
{
    QFile pids(file + QStringLiteral(".pid"));
    if (!pids.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = pids.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // Signal 0 sends nothing and only asks whether the process exists; ESRCH alone means it is
        // gone. The empty piece after the last line break is skipped, because it would give id 0,
        // which stands for the caller's own process group and always exists.
        if (!line.isEmpty() && (kill(line.toInt(), 0) == 0 || errno != ESRCH))
            return false;
    }
    return true;
}

MdbReaderLimits quickLimits()
{
    MdbReaderLimits limits;
    // Two seconds keep the hanging cases short, and the expected message "within 2 s" depends on
    // this value.
    limits.waitMs = 2000;
    return limits;
}

}

class tst_MdbProcessSource : public QObject
{
    Q_OBJECT

private slots:
    void realFilesReadAsInProcess_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Jet 3, GBK text") << QStringLiteral("charsetGBK.mdb");
        QTest::newRow("Jet 4, keys and defaults") << QStringLiteral("accessLike.mdb");
        QTest::newRow("Jet 4, memo, decimal, date") << QStringLiteral("functionsV2003.mdb");
    }
    void realFilesReadAsInProcess()
    {
        QFETCH(QString, file);
        MdbFileSource inProcess(accessFile(file));
        MdbProcessSource throughReader(accessFile(file), MdbFileSource::DefaultCodePage,
                                       QStringLiteral(MDBREADER_PATH));
        const QStringList expected = everything(inProcess);
        // Two listings and one table line make 3, so more than 3 lines rules out that two empty
        // results are compared as equal.
        QVERIFY(expected.size() > 3);
        QCOMPARE(everything(throughReader), expected);
    }

    void readerKeepsTheReasonItGives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("reason");
        const QByteArray whole = fileBytes(accessFile(QStringLiteral("functionsV2003.mdb")));
        QTest::newRow("not an Access file") << QByteArray("ID,field1\n").repeated(500) << "GBK"
                                            << "is not an Access database";
        QTest::newRow("cut inside a page") << whole.left(whole.size() - 1000) << "GBK"
                                           << "is truncated";
        QTest::newRow("unknown code page") << whole << "KLINGON"
                                           << "Unknown code page KLINGON";
        // The data page of t_funcs loses its page type: its one row is lost.
        QByteArray lostPage = whole;
        const QString text = QStringLiteral("Show must go off");
        const QByteArray memo(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        for (qsizetype start = 0; start < lostPage.size(); start += 4096) {
            if (lostPage.at(start) == 1 && lostPage.mid(start, 4096).contains(memo))
                lostPage[start] = 0;
        }
        QTest::newRow("rows lost") << lostPage << "GBK"
                                   << "Table t_funcs is damaged: 0 of its 1 rows could be read";
    }
    void readerKeepsTheReasonItGives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, codePage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Old.mdb"));
        writeFile(path, bytes);
        try {
            MdbProcessSource source(path, codePage, QStringLiteral(MDBREADER_PATH));
            everything(source);
            QFAIL("the file was read");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
        }
    }

    void misbehavingReaderRefusesTheFileAsDamaged_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("reason");
        QTest::newRow("hangs") << "hang"
                               << "its reader did not answer within 2 s";
        QTest::newRow("floods its output with warnings") << "flood"
                                                         << "its reader wrote more than";
        QTest::newRow("crashes inside a table") << "crash"
                                                << "its reader ended without finishing";
        QTest::newRow("announces a frame of 4 GiB") << "huge"
                                                    << "its reader sent a frame of 4294967280 bytes";
        QTest::newRow("promises more than it sends") << "malformed"
                                                     << "its reader sent a malformed frame";
        QTest::newRow("sends more rows than announced") << "extra"
                                                        << "its reader sent more rows than the table holds";
    }
    void misbehavingReaderRefusesTheFileAsDamaged()
    {
        QFETCH(QString, behaviour);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(behaviour + QStringLiteral(".mdb"));
        writeFile(path, "stand-in");
        try {
            MdbProcessSource source(path, MdbFileSource::DefaultCodePage, QStringLiteral(STANDIN_READER_PATH),
                                    quickLimits());
            everything(source);
            QFAIL("the file was read");
        } catch (const DbError& error) {
            // The bracket stays open and only the start is compared, since text may follow the
            // reason, as after "wrote more than".
            const QString expected = QStringLiteral("%1 cannot be read: the file is damaged (%2")
                                         .arg(QDir::toNativeSeparators(path), reason);
            QVERIFY2(error.description().startsWith(expected), qPrintable(error.description()));
        }
        // By now the source is gone, destroyed as the exception left the try block, so its readers
        // must have ended too.
        QVERIFY2(everyStandInEnded(path), "a reader was left running");
    }

    void readerMemoryIsLimited()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("sanitizer builds run the reader without a memory limit");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hog.mdb"));
        writeFile(path, "stand-in");
        MdbReaderLimits limits = quickLimits();
        limits.memoryBytes = qint64(256) << 20;
        try {
            MdbProcessSource source(path, MdbFileSource::DefaultCodePage, QStringLiteral(STANDIN_READER_PATH), limits);
            QFAIL("the file was read");
        } catch (const DbError& error) {
            // Refused at its limit, not after the wait for its answer.
            QVERIFY2(error.description().contains(QLatin1String("its reader ended without finishing")),
                     qPrintable(error.description()));
        }
    }

    void readerCrashLeavesNoNewDatabase()
    {
        QTemporaryDir dir;
        const QString oldPath = dir.filePath(QStringLiteral("crash.mdb"));
        writeFile(oldPath, "stand-in");
        // A folder of its own keeps crash.mdb and its pid file out of the listing checked at the
        // end.
        QDir().mkpath(dir.filePath(QStringLiteral("new")));
        // Built outside the check because it must succeed: in crash mode the catalogue arrives
        // whole, and the reader crashes only once a table is read.
        MdbProcessSource source(oldPath, MdbFileSource::DefaultCodePage, QStringLiteral(STANDIN_READER_PATH),
                                quickLimits());
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ImportIntoFile(source, dir.filePath(QStringLiteral("new/Data.mdb")), QString()));
        // Neither the new database nor a partial file beside it may be left.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("new"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_MdbProcessSource)
#include "tst_MdbProcessSource.moc"
