// examdb mark, run as the real program on a database file of its own.

#include "ExamdbProcess.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// examdb as the teacher lihua, whom the record of marks names.
ExamdbResult examdbAs(const QStringList& arguments, const QString& user = QStringLiteral("lihua"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("USER"), user);
    return examdb(arguments, environment);
}

}

class tst_MarkCommand : public QObject
{
    Q_OBJECT

private slots:
    // A paper of a choice question (3 marks) and a fill-in question of two
    // blanks (4 marks): the unmarked answers get their marks, the answer a
    // teacher marked keeps its mark, the short answer stays unmarked, and
    // every mark given is recorded with the user who ran the command.
    void marksThePapersUnmarkedAnswers()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("Data.mdb");
        QFile password(folder.filePath("password"));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("admin-password\n");
        password.close();
        QCOMPARE(examdbAs({"create", path, "--admin-password-file", password.fileName()}).exitCode, 0);
        QCOMPARE(RowsAfter(
                     path,
                     {"INSERT INTO 选择题 (ID, 题目, 答案) VALUES (1, '1+1=?', 'B')",
                      "INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2) VALUES (1, '__和__', '2', '勾', '股|股边')",
                      "INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '说明', '略')",
                      "INSERT INTO 试卷 VALUES ('期中', '选择题', 1, 3, '全部'), ('期中', '填空题', 1, 4, '全部'),"
                      " ('期中', '简答题', 1, 6, '全部')",
                      "INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 答案, 得分) VALUES"
                      " ('期中', 's1', '选择题', 1, 3, 'ｂ', NULL), ('期中', 's1', '填空题', 1, 4, '勾\n股边。', NULL),"
                      " ('期中', 's1', '简答题', 1, 6, '不知道', NULL), ('期中', 's2', '选择题', 1, 3, 'A', '1'),"
                      " ('期中', 's2', '填空题', 1, 4, '弦；股', '')"}),
                 QStringList{});

        const ExamdbResult result = examdbAs({"mark", path, "期中"});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("Marked 3 answers of 期中.\n"));
        QCOMPARE(RowsAfter(path, {"SELECT 学生ID, 题目类型, 得分 FROM 试卷Log ORDER BY rowid"}),
                 (QStringList{"s1|选择题|3", "s1|填空题|4", "s1|简答题|NULL", "s2|选择题|1", "s2|填空题|2"}));
        QCOMPARE(
            RowsAfter(path, {"SELECT 学生ID, 题目类型, 原得分, 新得分, 方式, 操作人 FROM 评分记录 ORDER BY rowid"}),
            (QStringList{"s1|填空题|NULL|4|自动|examdb:lihua", "s1|选择题|NULL|3|自动|examdb:lihua",
                         "s2|填空题||2|自动|examdb:lihua"}));

        // Nothing is left to mark the second time.
        QCOMPARE(examdbAs({"mark", path, "期中"}).out, QStringLiteral("Marked 0 answers of 期中.\n"));
    }

    void refusesWhatIsNoDatabase()
    {
        QTemporaryDir folder;
        const ExamdbResult result = examdbAs({"mark", folder.filePath("missing.mdb"), "期中"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("is no database file"));
        QCOMPARE(examdbAs({"mark", folder.filePath("missing.mdb")}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(tst_MarkCommand)
#include "tst_MarkCommand.moc"
