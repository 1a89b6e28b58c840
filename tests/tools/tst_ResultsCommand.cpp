// examdb results, run as the real program on a database file of its own.

#include "ExamdbProcess.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

}

// Each slot gets a folder and database of its own from answeredPaper, so the order of the slots
// does not matter. answeredPaper returns an empty path when any step of the setup fails, and the
// slots check that before they run examdb.
class tst_ResultsCommand : public QObject
{
    Q_OBJECT

private:
    // A database with a paper of a choice question (4 marks) and a short
    // answer (6 marks), answered by two students of one class.
    QString answeredPaper(const QTemporaryDir& folder)
    {
        const QString path = folder.filePath("Data.mdb");
        QFile password(folder.filePath("password"));
        if (!password.open(QIODevice::WriteOnly))
            return {};
        password.write("admin-password\n");
        // Closing writes the buffered password to disk; examdb is another process and could
        // otherwise read an empty file.
        password.close();
        if (examdb({"create", path, "--admin-password-file", password.fileName()}).exitCode != 0)
            return {};
        // The second student gets no row for the short answer question, so the export also has to
        // cope with an answer that is not there. An empty list from RowsAfter counts as success.
        const QStringList failed =
            RowsAfter(path,
                      {"INSERT INTO 学生 (考号, 名称, 班级) VALUES ('202401010001', '张三', '一班'),"
                       " ('202401010002', '李四', '一班')",
                       "INSERT INTO 试卷 VALUES ('期中', '选择题', 1, 4, '全部'), ('期中', '简答题', 1, 6, '全部')",
                       "INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 答案, 得分) VALUES"
                       " ('期中', '202401010001', '选择题', 1, 4, 'B', '4'),"
                       " ('期中', '202401010001', '简答题', 1, 6, '数据库', '5'),"
                       " ('期中', '202401010002', '选择题', 1, 4, 'A', '0')"});
        return failed.isEmpty() ? path : QString();
    }

private slots:
    void writesTheResultsToACsvFile()
    {
        QTemporaryDir folder;
        const QString path = answeredPaper(folder);
        QVERIFY(!path.isEmpty());
        const ExamdbResult result = examdb({"results", path, "期中", folder.filePath("期中.csv")});
        // The error text is compared before the exit code, so a failed run shows its reason in the
        // test log.
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, "Wrote the results of 2 students of 期中 to " + folder.filePath("期中.csv") + ".\n");
        QFile file(folder.filePath("期中.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // These three bytes are the UTF-8 byte order mark; mid(3) below drops them so that the
        // first line compares cleanly.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        // The totals are 4 + 5 = 9 and 0 + 0 = 0, which gives the places 1 and 2. The missing
        // answer counts as 0 marks and not as ungraded, and the empty fifth line ends this block.
        QCOMPARE(lines.mid(0, 5),
                 QStringList({"成绩", "考号,姓名,班级,选择题,简答题,总分,名次,未评分",
                              "202401010001,张三,一班,4,5,9,1,0", "202401010002,李四,一班,0,0,0,2,0", ""}));
        // 60 % of 10 marks: one of the two passes.
        QVERIFY(lines.contains("一班,2,4.5,9,0,50"));
        QVERIFY(lines.contains("202401010001,张三,一班,简答题,1,数据库,5,6"));
    }

    void writesAWorkbook()
    {
        QTemporaryDir folder;
        const QString path = answeredPaper(folder);
        QVERIFY(!path.isEmpty());
        const ExamdbResult result = examdb({"results", path, "期中", folder.filePath("期中.xlsx")});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QFile file(folder.filePath("期中.xlsx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A workbook is a zip package, and those begin with the letters PK.
        QVERIFY(file.read(2) == "PK");
    }

    void refusesAPaperThatDoesNotExistAndAnotherFormat()
    {
        QTemporaryDir folder;
        const QString path = answeredPaper(folder);
        QVERIFY(!path.isEmpty());
        ExamdbResult result = examdb({"results", path, "期末", folder.filePath("期末.csv")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("There is no paper 期末.\n"));
        QVERIFY(!QFile::exists(folder.filePath("期末.csv")));
        // The paper exists this time, so only the file ending can cause the refusal.
        result = examdb({"results", path, "期中", folder.filePath("期中.ods")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("无法写入“期中.ods”:成绩只能导出为 .csv 或 .xlsx 文件。\n"));
        // Leaving out the output file is a usage error with exit code 2, apart from the 1 of a
        // request that was understood but refused.
        QCOMPARE(examdb({"results", path, "期中"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(tst_ResultsCommand)
#include "tst_ResultsCommand.moc"
