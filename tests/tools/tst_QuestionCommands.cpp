// examdb export-questions and import-questions, run as the real program: the
// demonstration bank written out and read into a new database holds the same
// questions; LibreOffice reads the written template; a badly typed document
// stores nothing.

#include "ExamdbProcess.h"
#include "docx/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The macro has to be a string literal without a closing slash, because the compiler joins it with
// "/exchange/".
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");
// These are table names as well: questions() puts them into its SELECT statements and lists the
// rows in this order.
const QStringList Kinds{"选择题", "填空题", "简答题", "设计题", "计算题"};

// A database in folder/name, with the demonstration school or empty.
QString makeDatabase(const QTemporaryDir& folder, const QString& name, bool demo)
{
    // Each database gets a subfolder, since its question documents lie in a Doc folder beside it.
    // Two databases in one folder would share them.
    QDir(folder.path()).mkpath(name);
    const QString password = folder.filePath("password");
    QFile file(password);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("demo-password\n");
    file.close();
    const QString path = folder.filePath(name + "/Data.mdb");
    // The two commands take the same password file under different options: --password-file for
    // demo, --admin-password-file for create.
    const ExamdbResult result =
        examdb({demo ? "demo" : "create", path, demo ? "--password-file" : "--admin-password-file", password});
    // An empty path stands for failure, so callers have to check it before they use it.
    return result.exitCode == 0 ? path : QString();
}

// What a question document holds: its paragraphs' text and its tables and formulas.
QString documentContent(const QString& path)
{
    // A placeholder instead of an error lets the comparison go on and show in the row which
    // document is absent.
    if (!QFileInfo(path).isFile())
        return "(没有文件)";
    const QString xml = QString::fromUtf8(DocxPackage::open(path, path).part("word/document.xml"));
    QString text;
    // After "<w:t" only a bracket or a space is accepted, so <w:t xml:space="preserve"> matches
    // but <w:tbl> and <w:tab/> do not. The text of formulas stands in other elements and is not
    // collected; they are only counted.
    static const QRegularExpression textRuns("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (const QRegularExpressionMatch& run : textRuns.globalMatch(xml))
        text += run.captured(1);
    // A document with two tables and no formula gives "表2 式0 " and then its text. The text is
    // appended after the arg() calls, so a %1 within it is not replaced.
    return QStringLiteral("表%1 式%2 ").arg(xml.count("<w:tbl>")).arg(xml.count("<m:oMath>")) + text;
}

// Every question of a database file, kind by kind in ID order, without the
// ID; a document name shows the document's content.
QStringList questions(const QString& path)
{
    QStringList rows;
    {
        // The inner block ends the life of the connection object and its queries before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "questions");
        database.setDatabaseName(path);
        // Opened read-only, a missing file is an error and is not created as an empty database.
        database.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!database.open())
            return {"cannot open " + path};
        for (const QString& kind : Kinds) {
            QSqlQuery query(database);
            if (!query.exec("SELECT * FROM " + kind + " ORDER BY ID"))
                return {"cannot read " + kind};
            while (query.next()) {
                QStringList values{kind};
                const QSqlRecord record = query.record();
                for (int c = 0; c < record.count(); ++c) {
                    const QString column = record.fieldName(c);
                    const QString value = query.value(c).toString();
                    // The ID only sets the order. Its value is left out so that an import may
                    // number the questions differently.
                    if (column == "ID")
                        continue;
                    // The content is compared in place of the name, because an import may store
                    // the same document under another name. An empty name means that the question
                    // has no document.
                    if ((column == "题目文档名" || column == "公式文档名") && !value.isEmpty())
                        values.append(documentContent(QFileInfo(path).absolutePath() + "/Doc/" + value));
                    else
                        values.append(value);
                }
                rows.append(values.join(" / "));
            }
        }
    }
    QSqlDatabase::removeDatabase("questions");
    return rows;
}

// LibreOffice's reading of a document as lines of text.
QStringList libreOfficeText(const QString& path, const QString& outFolder)
{
    // A profile of its own keeps this run apart from a LibreOffice the user has open, which could
    // otherwise take over the request or hold the lock on the profile.
    QTemporaryDir profile;
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start("soffice",
                  {"--headless", "--norestore",
                   "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--convert-to",
                   "txt:Text (encoded):UTF8", "--outdir", outFolder, path});
    if (!soffice.waitForFinished(300'000) || soffice.exitCode() != 0)
        return {"LibreOffice failed: " + QString::fromUtf8(soffice.readAll())};
    // LibreOffice names its output after the input: 选择题.docx becomes 选择题.txt in outFolder.
    QFile text(QDir(outFolder).filePath(QFileInfo(path).completeBaseName() + ".txt"));
    if (!text.open(QIODevice::ReadOnly))
        return {"LibreOffice wrote no text"};
    QString content = QString::fromUtf8(text.readAll());
    // A byte order mark left at the start would make the first line differ from the expected
    // heading.
    content.remove(QChar(0xFEFF));
    return content.split('\n');
}

}

class tst_QuestionCommands : public QObject
{
    Q_OBJECT

private slots:
    void demoBankComesBackTheSame_data()
    {
        // The format serves only as the file's extension. No option names it, so examdb has to
        // tell the format from the path, both when writing and when reading.
        QTest::addColumn<QString>("format");
        QTest::newRow("docx") << "docx";
        QTest::newRow("xlsx") << "xlsx";
    }

    void demoBankComesBackTheSame()
    {
        QFETCH(QString, format);
        QTemporaryDir folder;
        const QString demo = makeDatabase(folder, "demo", true);
        const QString empty = makeDatabase(folder, "new", false);
        QVERIFY(!demo.isEmpty() && !empty.isEmpty());
        const QString bank = folder.filePath("题库." + format);
        const ExamdbResult exported = examdb({"export-questions", demo, bank});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QVERIFY2(exported.out.startsWith("Wrote 150 questions"), qPrintable(exported.out));
        // A workbook names the documents: they come along as files.
        if (format == "xlsx") {
            // QFile::copy makes no folders, so Doc has to exist first. It also refuses to
            // overwrite, so a document already there would fail the test.
            QDir(folder.filePath("new")).mkdir("Doc");
            for (const QString& name : QDir(folder.filePath("demo/Doc")).entryList(QDir::Files))
                QVERIFY(QFile::copy(folder.filePath("demo/Doc/" + name), folder.filePath("new/Doc/" + name)));
        }

        const ExamdbResult imported = examdb({"import-questions", empty, bank});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QVERIFY2(imported.out.contains("导入 150 道题"), qPrintable(imported.out));
        const QStringList before = questions(demo);
        // The count comes first because questions() reports an error as a single row, and two
        // equal lists would prove nothing if both were empty or wrong.
        QCOMPARE(before.size(), 150);
        QCOMPARE(questions(empty), before);
    }

    void libreOfficeReadsTheTemplate()
    {
        QTemporaryDir folder;
        const QString demo = makeDatabase(folder, "demo", true);
        QVERIFY(!demo.isEmpty());
        const QString bank = folder.filePath("选择题.docx");
        const ExamdbResult exported =
            examdb({"export-questions", demo, bank, "--kind", "选择题", "--category", "数学"});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const QStringList lines = libreOfficeText(bank, folder.path());
        QCOMPARE(lines.value(0), QStringLiteral("一、选择题"));
        QCOMPARE(lines.value(2), QStringLiteral("1. 3 × 2 等于多少?"));
        QCOMPARE(lines.mid(3, 7), QStringList({"A. 6", "B. 7", "C. 4", "D. 8", "答案:A", "难度:容易", "类型:数学"}));
        QVERIFY(!lines.join('\n').contains("二进制"));
    }

    void problemsStoreNothing()
    {
        QTemporaryDir folder;
        const QString empty = makeDatabase(folder, "new", false);
        QVERIFY(!empty.isEmpty());
        const ExamdbResult result = examdb({"import-questions", empty, TestData + "bad-questions.docx"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("选择题第 1 题: 缺少选项 D"), qPrintable(result.err));
        QVERIFY2(result.err.contains("Nothing stored: 5 of 5 questions have problems."), qPrintable(result.err));
        // An empty list also shows that the database could be read, since a failure to open it or
        // to read a table would give one row.
        QCOMPARE(questions(empty), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_QuestionCommands)
#include "tst_QuestionCommands.moc"
