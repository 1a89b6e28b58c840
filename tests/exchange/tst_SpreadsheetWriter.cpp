// Workbooks written by us, read back by our reader and by LibreOffice.

#include "exchange/ExchangeError.h"
#include "exchange/SpreadsheetReader.h"
#include "exchange/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Markup characters, a number with leading zeros, spaces kept, an empty
// cell inside a row, a line break, and a row reaching column AB.
QList<Sheet> sampleSheets()
{
    QStringList wide;
    // Columns 0 to 27 make 28 cells: the first 26 take the letters A to Z, so 26 and 27 land in AA
    // and AB, where a column needs two letters.
    for (int column = 0; column < 28; ++column)
        wide.append(QString::number(column));
    return {
        {"学生",
         {{"考号", "名称", "备注"},
          {"000120060001", "张 <三> & \"四\"", " 前后有空格 "},
          {"100120060002", "", "两行\n文字"}}},
        {"宽表", {wide}},
    };
}

}

class tst_SpreadsheetWriter : public QObject
{
    Q_OBJECT

private slots:
    void readsBackWhatItWrote()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("名单.xlsx");
        SpreadsheetWriter::write(path, sampleSheets());
        const QList<Sheet> sheets = SpreadsheetReader::read(path);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).name, QStringLiteral("学生"));
        // Comparing whole row lists checks positions too: the empty name between 100120060002 and
        // the two-line text must come back as an empty string, not let the text slide one cell to
        // the left.
        QCOMPARE(sheets.at(0).rows, sampleSheets().at(0).rows);
        QCOMPARE(sheets.at(1).rows, sampleSheets().at(1).rows);
    }

    // LibreOffice opens the workbook and finds the same text in its cells.
    void libreOfficeReadsWhatItWrote()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        QTemporaryDir folder;
        SpreadsheetWriter::write(folder.filePath("名单.xlsx"), sampleSheets());
        QProcess libreOffice;
        // The profile goes into the temporary folder, so the run does not depend on the user's own
        // LibreOffice settings and does not change them.
        libreOffice.start(soffice,
                          {"--headless", "--norestore",
                           "-env:UserInstallation=" + QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                           folder.filePath("out"), folder.filePath("名单.xlsx")});
        // False when LibreOffice cannot be started as well as when it runs longer than three
        // minutes.
        QVERIFY(libreOffice.waitForFinished(180'000));
        // The conversion writes one sheet, so only the first sample sheet is compared; a CSV file
        // stores no sheet name to check.
        const QList<Sheet> sheets = SpreadsheetReader::read(folder.filePath("out/名单.csv"));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().rows, sampleSheets().at(0).rows);
    }

    void refusesASheetNameExcelRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "一/二";
        // One character more than the 31 that Excel allows.
        QTest::newRow("too long") << QString(32, QChar(u'表'));
    }
    void refusesASheetNameExcelRefuses()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString path = folder.filePath("名单.xlsx");
        try {
            SpreadsheetWriter::write(path, {{name, {{"考号"}}}});
            QFAIL("wrote a sheet name Excel refuses");
        } catch (const ExchangeError& error) {
            QCOMPARE(error.description(), QStringLiteral("无法写入表格“名单.xlsx”:工作表名“%1”不能使用。").arg(name));
        }
        // The refusal must leave no file behind, not even an unfinished one under the target name.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(tst_SpreadsheetWriter)
#include "tst_SpreadsheetWriter.moc"
