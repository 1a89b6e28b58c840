// examdb mark, run as the real program on a database file of its own.

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result
{
    int exitCode;
    QString out;
    QString err;
};

Result examdb(const QStringList& arguments, const QString& user = QStringLiteral("lihua"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("USER"), user);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(EXAMDB_PATH), arguments);
    if (!process.waitForFinished(300'000))
        return {-1, {}, QStringLiteral("examdb did not finish")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Runs the statements on the database file; the rows of the last one, each
// row's values joined by "|".
QStringList run(const QString& path, const QStringList& statements)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "direct");
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("not opened")};
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                return {statement};
        }
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << (query.isNull(column) ? QStringLiteral("NULL") : query.value(column).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase("direct");
    return rows;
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
        QCOMPARE(examdb({"create", path, "--admin-password-file", password.fileName()}).exitCode, 0);
        QCOMPARE(run(path,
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

        const Result result = examdb({"mark", path, "期中"});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("Marked 3 answers of 期中.\n"));
        QCOMPARE(run(path, {"SELECT 学生ID, 题目类型, 得分 FROM 试卷Log ORDER BY rowid"}),
                 (QStringList{"s1|选择题|3", "s1|填空题|4", "s1|简答题|NULL", "s2|选择题|1", "s2|填空题|2"}));
        QCOMPARE(run(path, {"SELECT 学生ID, 题目类型, 原得分, 新得分, 方式, 操作人 FROM 评分记录 ORDER BY rowid"}),
                 (QStringList{"s1|填空题|NULL|4|自动|examdb:lihua", "s1|选择题|NULL|3|自动|examdb:lihua",
                              "s2|填空题||2|自动|examdb:lihua"}));

        // Nothing is left to mark the second time.
        QCOMPARE(examdb({"mark", path, "期中"}).out, QStringLiteral("Marked 0 answers of 期中.\n"));
    }

    void refusesWhatIsNoDatabase()
    {
        QTemporaryDir folder;
        const Result result = examdb({"mark", folder.filePath("missing.mdb"), "期中"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("is no database file"));
        QCOMPARE(examdb({"mark", folder.filePath("missing.mdb")}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(tst_MarkCommand)
#include "tst_MarkCommand.moc"
