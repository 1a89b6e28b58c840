/*
 * Checks the in-process Access reader against what mdb-export prints for the same files, and
 * against known values. For the comparison, exported runs the tool and parseCsv splits its output,
 * readAll drains the source's table, and matches compares the two cell by cell according to the
 * column's type. The remaining tests read fixed tables for value kinds, code pages, counters and
 * queries, or spoil the input and expect a DbError. The tool must be on the search path, since a
 * failed run ends the whole test program.
 */
#include "AccessTestFiles.h"
#include "core/DbError.h"
#include "import/MdbFileSource.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One field of mdb-export's CSV: quoted (text) or bare (numbers, dates;
// empty for a null).
struct CsvField
{
    QString text;
    bool quoted = false;
};

QList<QList<CsvField>> parseCsv(const QString& csv)
{
    QList<QList<CsvField>> rows;
    QList<CsvField> row;
    CsvField field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv.at(i);
        if (inQuotes) {
            // The doubled quote has to be tested before the single one, or its first half would
            // close the field; the extra step skips its second half.
            if (c == QLatin1Char('"') && i + 1 < csv.size() && csv.at(i + 1) == QLatin1Char('"')) {
                field.text += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            field.quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field = {};
        } else if (c == QLatin1Char('\n')) {
            row.append(field);
            rows.append(row);
            row = {};
            field = {};
        } else {
            field.text += c;
        }
    }
    return rows;
}

// What mdb-export prints for a table, the same code page set for Jet 3.
QList<QList<CsvField>> exported(const QString& file, const QString& table)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process alone: jet3TextNeedsItsCodePage expects MDB_JET3_CHARSET to be
    // empty in this one.
    environment.insert(QStringLiteral("MDB_JET3_CHARSET"), MdbFileSource::DefaultCodePage);
    environment.insert(QStringLiteral("MDBICONV"), QStringLiteral("UTF-8"));
    process.setProcessEnvironment(environment);
    // The date format is the one matches uses for DateTime values, so both sides can be compared
    // as text.
    process.start(QStringLiteral("mdb-export"),
                  {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    // The wait also fails when the tool cannot be started. qFatal is used because QVERIFY returns
    // without a value, which this function cannot do.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("mdb-export failed: %s", process.readAllStandardError().constData());
    return parseCsv(QString::fromUtf8(process.readAllStandardOutput()));
}

QList<QVariantList> readAll(AccessTable& table)
{
    QList<QVariantList> rows;
    QVariantList values;
    while (table.next(values))
        rows.append(values);
    return rows;
}

// Checks one value against mdb-export's field for it.
bool matches(const QVariant& value, AccessType type, const CsvField& field)
{
    // Settled before the type is looked at, because a null need not carry the column's kind and is
    // printed as an empty field.
    if (value.isNull())
        return field.text.isEmpty();
    switch (type) {
    case AccessType::Text:
        return value.typeId() == QMetaType::QString && field.quoted && value.toString() == field.text;
    case AccessType::Integer:
        // The kind is checked first because toLongLong would also convert a string such as "12"
        // and hide a value delivered as text.
        return value.typeId() == QMetaType::LongLong && value.toLongLong() == field.text.toLongLong();
    case AccessType::Real:
        // qFuzzyCompare accepts a difference of about one part in 10^12, which leaves room for
        // rounding in the printed decimals.
        return value.typeId() == QMetaType::Double && qFuzzyCompare(value.toDouble(), field.text.toDouble());
    case AccessType::DateTime:
        return value.typeId() == QMetaType::QDateTime
            && value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) == field.text;
    case AccessType::Boolean:
        return value.typeId() == QMetaType::Bool && (value.toBool() ? "1" : "0") == field.text;
    default:
        // A column of another type fails on its first value that is not null, so it cannot pass
        // without being compared.
        return false;
    }
}

}

class tst_MdbFileSource : public QObject
{
    Q_OBJECT

private slots:
    void everyTableReadsAsMdbExportPrintsIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Jet 3, GBK text") << QStringLiteral("charsetGBK.mdb");
        QTest::newRow("Jet 4, keys and defaults") << QStringLiteral("accessLike.mdb");
        QTest::newRow("Jet 4, memo, decimal, date") << QStringLiteral("functionsV2003.mdb");
    }
    void everyTableReadsAsMdbExportPrintsIt()
    {
        QFETCH(QString, file);
        const QString path = accessFile(file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        MdbFileSource source(path);
        QVERIFY(!source.tableNames().isEmpty());
        for (const QString& name : source.tableNames()) {
            const std::unique_ptr<AccessTable> table = source.openTable(name);
            const QList<QVariantList> rows = readAll(*table);
            const QList<QList<CsvField>> expected = exported(path, name);
            QVERIFY2(!expected.isEmpty(), qPrintable(name));
            QStringList header;
            for (const CsvField& field : expected.first())
                header.append(field.text);
            QStringList names;
            for (const AccessColumn& column : table->columns())
                names.append(column.name);
            QCOMPARE(names, header);
            // The first CSV row is the header: row r of the table is compared with line r + 1 of
            // the output.
            QCOMPARE(rows.size(), expected.size() - 1);
            QCOMPARE(table->rowCount(), rows.size());
            for (int r = 0; r < rows.size(); ++r) {
                QCOMPARE(rows.at(r).size(), names.size());
                for (int c = 0; c < names.size(); ++c) {
                    QVERIFY2(
                        matches(rows.at(r).at(c), table->columns().at(c).type, expected.at(r + 1).at(c)),
                        qPrintable(QStringLiteral("%1 row %2 column %3: %4 against %5")
                                       .arg(name)
                                       .arg(r + 1)
                                       .arg(names.at(c), rows.at(r).at(c).toString(), expected.at(r + 1).at(c).text)));
                }
            }
        }
    }

    void valuesKeepTheirKinds()
    {
        MdbFileSource source(accessFile(QStringLiteral("functionsV2003.mdb")));
        QCOMPARE(source.isJet3(), false);
        const std::unique_ptr<AccessTable> table = source.openTable(QStringLiteral("t_funcs"));
        QList<AccessType> types;
        for (const AccessColumn& column : table->columns())
            types.append(column.type);
        QCOMPARE(types,
                 QList<AccessType>({AccessType::Integer, AccessType::Text, AccessType::Real, AccessType::DateTime}));
        const QList<QVariantList> rows = readAll(*table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0), QVariant(qlonglong(1234)));
        QCOMPARE(rows.first().at(1), QVariant(QStringLiteral("Show must go off")));
        QCOMPARE(rows.first().at(2).toDouble(), -1110.554);
        // QDateTime compares moments, so a value carrying the same clock time in a zone away from
        // UTC would not be equal.
        QCOMPARE(rows.first().at(3).toDateTime(), QDateTime(QDate(2003, 11, 22), QTime(22, 42, 58), Qt::UTC));
    }

    void jet3TextNeedsItsCodePage()
    {
        MdbFileSource gbk(accessFile(QStringLiteral("charsetGBK.mdb")));
        QVERIFY(gbk.isJet3());
        QCOMPARE(readAll(*gbk.openTable(QStringLiteral("table1"))).first().at(1), QVariant(QStringLiteral("GBK编码")));
        // Read as Western text the same bytes give something else.
        MdbFileSource western(accessFile(QStringLiteral("charsetGBK.mdb")), QStringLiteral("CP1252"));
        const QString misread = readAll(*western.openTable(QStringLiteral("table1"))).first().at(1).toString();
        // The letters GBK are ASCII and the same in both code pages; only the bytes of the two
        // Chinese characters after them read differently.
        QVERIFY(misread.startsWith(QLatin1String("GBK")));
        QVERIFY(misread != QStringLiteral("GBK编码"));
        // The code page is only set for the opening: the environment is as before.
        QVERIFY(qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"));
    }

    void autoNumberCounterIsRead()
    {
        MdbFileSource source(accessFile(QStringLiteral("charsetGBK.mdb")));
        const std::unique_ptr<AccessTable> table = source.openTable(QStringLiteral("table1"));
        const QList<QVariantList> rows = readAll(*table);
        QCOMPARE(rows.first().at(0), QVariant(qlonglong(2)));
        // Its first row was deleted: the counter stands at the last number given.
        QCOMPARE(table->lastAutoNumber(), 2);
        // A table without an AutoNumber column has no counter.
        MdbFileSource functions(accessFile(QStringLiteral("functionsV2003.mdb")));
        QCOMPARE(functions.openTable(QStringLiteral("t_funcs"))->lastAutoNumber(), 0);
    }

    void savedQueriesAreListedApart()
    {
        MdbFileSource source(accessFile(QStringLiteral("accessLike.mdb")));
        QCOMPARE(source.tableNames(), QStringList({"t_like1", "t_like2"}));
        QCOMPARE(source.queryNames(), QStringList{"q_like2"});
    }

    void badFilesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray whole = fileBytes(accessFile(QStringLiteral("functionsV2003.mdb")));
        QTest::newRow("text file") << QByteArray("ID,field1\n2,\"x\"\n").repeated(500) << "is not an Access database";
        // The length 16 keeps the zero byte that ends the signature; with 4080 more the file is
        // one page of 4096 bytes.
        QTest::newRow("SQLite file") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                     << "is not an Access database";
        QTest::newRow("empty") << QByteArray() << "is not an Access database";
        QTest::newRow("cut inside a page") << whole.left(whole.size() - 1000) << "is truncated";
        // This cut falls on a page boundary, so the length alone does not show it and another
        // reason is expected than for the cut inside a page.
        QTest::newRow("only the first page") << whole.left(4096) << "cannot be read";
    }
    void badFilesAreRefusedWithAReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Old.mdb"));
        writeFile(path, bytes);
        try {
            // The error may come from opening, listing or reading, so all three stand inside the
            // try block.
            MdbFileSource source(path);
            for (const QString& name : source.tableNames())
                readAll(*source.openTable(name));
            QFAIL("the file was read");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
        }
    }

    void unreadableRowsNameTheirTable()
    {
        // The data page of t_funcs (its one row holds the memo text) loses
        // its page type: the table announces a row that cannot be found.
        QByteArray bytes = fileBytes(accessFile(QStringLiteral("functionsV2003.mdb")));
        const QString text = QStringLiteral("Show must go off");
        // The text is searched for as UTF-16: 16 characters of two bytes each make 32 bytes.
        const QByteArray memo(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        qsizetype page = -1;
        for (qsizetype start = 0; start < bytes.size(); start += 4096) {
            // A first byte of 1 marks a data page; the text is needed as well to pick the right
            // one among them.
            if (bytes.at(start) == 1 && bytes.mid(start, 4096).contains(memo))
                page = start;
        }
        // -1 would mean that no page was found, and page 0 is the start of the file, which holds
        // its header.
        QVERIFY(page > 0);
        bytes[page] = 0;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Old.mdb"));
        writeFile(path, bytes);
        // Opening stands outside the try block: it must still succeed, and the error must come
        // from reading the rows.
        MdbFileSource source(path);
        const std::unique_ptr<AccessTable> table = source.openTable(QStringLiteral("t_funcs"));
        try {
            readAll(*table);
            QFAIL("the damaged table was read");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(QLatin1String("t_funcs")), qPrintable(error.description()));
            QVERIFY2(error.description().contains(QLatin1String("0 of its 1 rows")), qPrintable(error.description()));
        }
    }

    void unknownCodePageIsRefused()
    {
        // The file itself is good, as other tests read it, so the refusal must come from the code
        // page name.
        QVERIFY_THROWS_EXCEPTION(
            DbError, MdbFileSource(accessFile(QStringLiteral("charsetGBK.mdb")), QStringLiteral("NO-SUCH-CODEPAGE")));
    }
};

QTEST_GUILESS_MAIN(tst_MdbFileSource)
#include "tst_MdbFileSource.moc"
