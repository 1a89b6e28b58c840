// examdb import-roster and export-roster, run as the real program on a
// database file of their own.

#include "ExamdbProcess.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The compiler joins the macro to the text after it, so the build has to define EXAM_TESTDATA_DIR
// as a quoted string.
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");

// A new database with the schema and the category of the students of 名单.xlsx.
QString makeDatabase(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile password(folder.filePath("password"));
    if (!password.open(QIODevice::WriteOnly))
        return {};
    password.write("admin-password\n");
    // The file must be closed before examdb starts, as the password may still sit in this
    // process's buffer until then.
    password.close();
    if (examdb({"create", path, "--admin-password-file", password.fileName()}).exitCode != 0)
        return {};
    {
        // The inner block destroys the connection object before removeDatabase is called; Qt warns
        // about a connection still in use if one is left.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec("INSERT INTO 类型 (类型名称) VALUES ('初一')"))
            return {};
    }
    QSqlDatabase::removeDatabase("setup");
    return path;
}

// The rows of a statement on a database file, each row's values joined by "|".
QStringList rowsOf(const QString& path, const QString& statement)
{
    QStringList rows;
    {
        // A separate connection, opened for each call and removed again, so a check sees what
        // examdb has written to the file by then.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // A failed open or statement leaves the list empty, just like a table without rows.
        if (db.open() && query.exec(statement)) {
            while (query.next()) {
                QStringList values;
                // value(i) is invalid past the last column, which ends the loop early for shorter
                // statements: a select of 名称 alone gives "一班" with no separator. Columns after the
                // sixth would be ignored.
                for (int i = 0; i < 6 && query.value(i).isValid(); ++i)
                    values.append(query.value(i).toString());
                rows.append(values.join('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase("check");
    return rows;
}

// Six columns, as many as rowsOf reads, and a fixed order so that two databases can be compared
// row by row.
const QString Students = QStringLiteral("SELECT 考号, 名称, 班级, 年龄, 学校, 类型 FROM 学生 ORDER BY 考号");

}

// The tests look at examdb from outside only: its exit code, its two output streams and the rows
// it leaves in the file. Each makes its databases with makeDatabase, which returns an empty path
// on failure.
class tst_RosterCommand : public QObject
{
    Q_OBJECT

private slots:
    // A workbook in, each roster table out, and those into another database: the same rows.
    void importsAndExportsAgain()
    {
        QTemporaryDir folder;
        const QString first = makeDatabase(folder, "first.mdb");
        QVERIFY(!first.isEmpty());
        const ExamdbResult imported = examdb({"import-roster", first, TestData + "名单.xlsx"});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(imported.out.trimmed(),
                 QStringLiteral("已从“名单.xlsx”导入:学校 1 行,班级 2 行,教师 1 行,学生 2 行。"));
        QCOMPARE(rowsOf(first, Students),
                 QStringList({"100120060001|张三|一班|15|实验中学|初一", "100120060002|李四|二班|14|实验中学|初一"}));

        const QString second = makeDatabase(folder, "second.mdb");
        // The order matters: students come after the classes, because a student whose class does
        // not exist is refused, as the next test shows.
        for (const QString table : {"学校", "班级", "学生"}) {
            const QString file = folder.filePath(table + ".xlsx");
            const ExamdbResult exported = examdb({"export-roster", first, table, file});
            QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
            const ExamdbResult again = examdb({"import-roster", second, file});
            QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        }
        // The second database is compared with the first and not with literals, so anything lost
        // on the way out or back in shows up here.
        QCOMPARE(rowsOf(second, Students), rowsOf(first, Students));
        QCOMPARE(rowsOf(second, "SELECT 名称 FROM 班级 ORDER BY 编号"), QStringList({"一班", "二班"}));
    }

    void printsTheRowsWithProblemsAndStoresNothing()
    {
        QTemporaryDir folder;
        const QString database = makeDatabase(folder, "Data.mdb");
        QVERIFY(!database.isEmpty());
        QFile csv(folder.filePath("学生.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The heading is row 1, so the students are rows 2 and 3 in the messages. The new database
        // has no class 一班, which fails both rows, and row 3 also repeats the number of row 2.
        csv.write("考号,姓名,班级\n100120060001,张三,一班\n100120060001,李四,一班\n");
        csv.close();
        const ExamdbResult result = examdb({"import-roster", database, csv.fileName()});
        QCOMPARE(result.exitCode, 1);
        // Problems of the same row are joined on one line, while the closing count is of rows:
        // three problems, but 2 of 2 rows.
        QCOMPARE(result.err,
                 QStringLiteral("学生 第 2 行: 班级“一班”不存在\n"
                                "学生 第 3 行: 班级“一班”不存在;考号“100120060001”与第 2 行重复\n"
                                "Nothing stored: 2 of 2 rows have problems.\n"));
        QCOMPARE(rowsOf(database, Students), QStringList());
    }

    // "DB" and the names with a dot are placeholders, which the test replaces with paths in its
    // own folder. Exit code 2 stands for a wrong command line, 1 for a request that could not be
    // carried out.
    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList({"import-roster", "DB"}) << 2
                                 << "usage: examdb import-roster DB FILE\n";
        QTest::newRow("not a roster table") << QStringList({"export-roster", "DB", "试卷", "out.xlsx"}) << 1
                                            << "“试卷”不是名单:只能导出 学校、班级、教师 和 学生。\n";
        QTest::newRow("broken file") << QStringList({"import-roster", "DB", "broken.xlsx"}) << 1
                                     << "无法读取文档“broken.xlsx”:它不是 .xlsx 工作簿(无法作为 zip 包打开)。\n";
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString database = makeDatabase(folder, "Data.mdb");
        QFile broken(folder.filePath("broken.xlsx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        broken.close();
        // The loop changes the arguments in place. Command and table names contain no dot and pass
        // through unchanged, so "out.xlsx" becomes a path in the folder while "试卷" stays as it is.
        for (QString& argument : arguments) {
            if (argument == "DB")
                argument = database;
            else if (argument.contains('.'))
                argument = folder.filePath(argument);
        }
        const ExamdbResult result = examdb(arguments);
        QCOMPARE(result.exitCode, exitCode);
        // The expected messages can be fixed text because they name a file without its folder,
        // which differs from run to run.
        QCOMPARE(result.err, message);
        // Checked for every row, though only the export row names this file: a refused export must
        // not leave one behind.
        QVERIFY(!QFile::exists(folder.filePath("out.xlsx")));
    }
};

QTEST_GUILESS_MAIN(tst_RosterCommand)
#include "tst_RosterCommand.moc"
