/*
 * Checks the import of an old Access database into the program's SQLite schema at three levels:
 * ImportDatabase on an open database, ImportIntoFile on a new file with its documents, and the
 * built programs run as processes. The tests of the two functions fill a MemorySource with tables,
 * run the import, then compare the ImportReport, the DbError or the rows read back by SQL.
 * schoolSource gives a common old database, and a test changes it by adding a table under a name
 * it already has. Tests that go through CurrentDb() make a TestFolder first and keep it until they
 * end. The process tests write real or altered Access files into a temporary folder and judge exit
 * code, output and the files left behind.
 */
#include "AccessTestFiles.h"
#include "MemorySource.h"
#include "core/DbError.h"
#include "core/Passwords.h"
#include "core/clsCurrentDb.h"
#include "import/modImport.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Type = AccessType;

// The rows of a statement on a database, each row's values joined by "|".
QStringList rows(QSqlDatabase database, const QString& statement)
{
    QSqlQuery query(database);
    // A statement that fails ends the whole test program. Returning an empty list instead would
    // let a mistyped statement pass the tests that expect no rows.
    if (!query.exec(statement))
        qFatal("%s", qPrintable(statement));
    QStringList result;
    while (query.next()) {
        QStringList values;
        // A null is spelt NULL and empty text as nothing, so the two stay apart: ("C", "") gives
        // "C|" while ("clerk", null) gives "clerk|NULL". A text holding the word NULL would look
        // like a null.
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        result.append(values.join(QLatin1Char('|')));
    }
    return result;
}

// The same for the database that CurrentDb() has open at the time of the call.
QStringList rows(const QString& statement)
{
    return rows(CurrentDb().database(), statement);
}

// The AutoNumber counter of a table (the last number given).
QString counter(QSqlDatabase database, const QString& table)
{
    // SQLite keeps a row in sqlite_sequence for an AUTOINCREMENT table only once a number has been
    // given or set. "none" therefore means no counter yet, which is not the same as a counter of
    // 0.
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
    query.addBindValue(table);
    query.exec();
    return query.next() ? query.value(0).toString() : QStringLiteral("none");
}

// A small old database: questions with gaps in their numbers, a paper that
// still names a deleted question, users and teachers with plain passwords.
MemorySource schoolSource()
{
    MemorySource source;
    // The reference is kept so that the counter can be set, and it is used before the next table
    // is added.
    MemorySource::Table& choice =
        source.addTable(QStringLiteral("选择题"),
                        {{"ID", Type::Integer},
                         {"题目", Type::Text},
                         {"答案", Type::Text},
                         {"A", Type::Text},
                         {"B", Type::Text},
                         {"C", Type::Text},
                         {"D", Type::Text},
                         {"难易度", Type::Text},
                         {"类型", Type::Text}},
                        {{qlonglong(3), "一加一等于几?", "B", "1", "2", "3", "4", "容易", "数学"},
                         {qlonglong(7), "二加二等于几?", "D", "1", "2", "3", "4", "容易", "数学"}});
    // Past the highest key, 7, as if questions 8 and 9 had been deleted. The paper below goes
    // further still and names question 12.
    choice.lastAutoNumber = 9;
    source.addTable(QStringLiteral("简答题"),
                    {{"ID", Type::Integer},
                     {"题目", Type::Text},
                     {"答案", Type::Text},
                     {"难易度", Type::Text},
                     {"类型", Type::Text}},
                    {{qlonglong(1), "什么是质数?", "只能被1和自身整除的数", "一般", "数学"}});
    // Question 3 exists and question 12 does not. The second row is what must push the counter of
    // 选择题 from 9 to 12.
    source.addTable(QStringLiteral("试卷"),
                    {{"试卷名称", Type::Text},
                     {"题目类型", Type::Text},
                     {"题目编号", Type::Integer},
                     {"题目分值", Type::Integer},
                     {"类型", Type::Text}},
                    {{"期中", "选择题", qlonglong(3), qlonglong(5), "全部"},
                     {"期中", "选择题", qlonglong(12), qlonglong(5), "全部"}});
    // The first answer names question 4 of 简答题, whose one row has key 1, and so raises that
    // counter to 4. The scores cover both a null and an empty text.
    source.addTable(QStringLiteral("试卷Log"),
                    {{"试卷名称", Type::Text},
                     {"学生ID", Type::Text},
                     {"题目类型", Type::Text},
                     {"题目编号", Type::Integer},
                     {"题目分值", Type::Integer},
                     {"类型", Type::Text},
                     {"答案", Type::Text},
                     {"得分", Type::Text}},
                    {{"期中", "202401010001", "简答题", qlonglong(4), qlonglong(10), "全部", "不知道", QVariant()},
                     {"期中", "202401010001", "选择题", qlonglong(3), qlonglong(5), "全部", "B", ""}});
    // One plain password and one null. Any test that counts hashed passwords has to reckon with
    // this table and with 教师, unless it puts its own in their place.
    source.addTable(
        QStringLiteral("tblUser"),
        {{"userID", Type::Integer}, {"UserName", Type::Text}, {"Password", Type::Text}, {"UserLevel", Type::Integer}},
        {{qlonglong(1), "admin", "Secret1", qlonglong(1)}, {qlonglong(3), "clerk", QVariant(), qlonglong(3)}});
    // No old counter is given here and no paper or answer refers to teachers, so the highest key,
    // 2, alone decides the new counter.
    source.addTable(QStringLiteral("教师"),
                    {{"教师编号", Type::Integer},
                     {"教师口令", Type::Text},
                     {"教师名称", Type::Text},
                     {"教师年龄", Type::Integer},
                     {"学校", Type::Text},
                     {"班级", Type::Text}},
                    {{qlonglong(2), "abc123", "王芳", qlonglong(35), "一中", "一班"}});
    // addTable returns the new table, so its counter is set in the same statement: 6, past the one
    // key 4.
    source.addTable(QStringLiteral("学校"), {{"编号", Type::Integer}, {"名称", Type::Text}}, {{qlonglong(4), "一中"}})
        .lastAutoNumber = 6;
    source.addQuery(QStringLiteral("qryExam"));
    return source;
}

}

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test of its
// own: it fills the table for the slot of the same name without the ending, which then runs once
// for each row.
class tst_modImport : public QObject
{
    Q_OBJECT

private slots:
    // The new counter must be the largest of three numbers: the highest key copied, the old
    // counter, and the highest question number that papers or answers name. For 选择题 these are 7, 9
    // and 12, so 12. Otherwise a new question could take the number of a deleted one and turn up
    // in an old paper.
    void keysAreKeptAndCountersSetPastThem()
    {
        TestFolder folder;
        MemorySource source = schoolSource();
        ImportDatabase(source, CurrentDb().database());
        QCOMPARE(rows(QStringLiteral("SELECT ID, 题目 FROM 选择题 ORDER BY ID")),
                 QStringList({"3|一加一等于几?", "7|二加二等于几?"}));
        QCOMPARE(rows(QStringLiteral("SELECT 教师编号 FROM 教师")), QStringList{"2"});
        // 选择题: the paper names question 12, past the old counter (9).
        QCOMPARE(counter(CurrentDb().database(), QStringLiteral("选择题")), QStringLiteral("12"));
        // 简答题: an answer names question 4, past its one key.
        QCOMPARE(counter(CurrentDb().database(), QStringLiteral("简答题")), QStringLiteral("4"));
        // 学校: the old counter stood past the last key.
        QCOMPARE(counter(CurrentDb().database(), QStringLiteral("学校")), QStringLiteral("6"));
        // Highest key 2, with no old counter and nothing that refers past it.
        QCOMPARE(counter(CurrentDb().database(), QStringLiteral("教师")), QStringLiteral("2"));

        // The next question gets a number nothing old refers to.
        CurrentDb().ExeSql(QStringLiteral("INSERT INTO 选择题 (题目) VALUES (?)"), {QStringLiteral("新题")});
        // SQLite gives the counter plus one, here 12 + 1, although the highest key in the table is
        // 7.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM 选择题 WHERE 题目='新题'")), QStringList{"13"});
        CurrentDb().ExeSql(QStringLiteral("INSERT INTO 学校 (名称) VALUES (?)"), {QStringLiteral("二中")});
        // 6 + 1. Without the old counter it would have been 5, after the last key 4.
        QCOMPARE(rows(QStringLiteral("SELECT 编号 FROM 学校 WHERE 名称='二中'")), QStringList{"7"});
        // A table the old database lacked starts at 1.
        CurrentDb().ExeSql(QStringLiteral("INSERT INTO 类型 (类型名称) VALUES (?)"), {QStringLiteral("数学")});
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM 类型")), QStringList{"1"});
    }

    // Covers the four kinds of stored password: plain text, null, an existing hash and empty text.
    // Plain and empty text are hashed, a null and a hash are kept.
    void plainPasswordsAreStoredAsHashes()
    {
        TestFolder folder;
        MemorySource source = schoolSource();
        const QString alreadyHashed = Passwords::Hash(QStringLiteral("kept"));
        // An old database partly upgraded by hand: a hash stays as it is.
        MemorySource::Table& users =
            source.addTable(QStringLiteral("tblUser"), {{"UserName", Type::Text}, {"Password", Type::Text}}, {});
        // The four rows expected below mean that this table takes the place of the tblUser from
        // schoolSource, whose admin and clerk must not be added on top. The teacher from
        // schoolSource stays and brings the third password to hash.
        users.rows = {{"admin", "Secret1"}, {"clerk", QVariant()}, {"office", alreadyHashed}, {"guest", ""}};
        const ImportReport report = ImportDatabase(source, CurrentDb().database());
        QCOMPARE(report.hashedPasswords, 3); // Secret1, "" and the teacher's abc123

        // Sorted by name the rows are admin, clerk, guest, office, and the indexes 0 to 3 below
        // rely on that order.
        const QStringList stored = rows(QStringLiteral("SELECT UserName, Password FROM tblUser ORDER BY UserName"));
        QCOMPARE(stored.size(), 4);
        // A null is not turned into the hash of an empty password, so it remains distinct from
        // guest's empty one.
        QCOMPARE(stored.at(1), QStringLiteral("clerk|NULL"));
        // Compared letter by letter: hashing the hash again would lock the user out, as the
        // password "kept" would no longer match.
        QCOMPARE(stored.at(3), QStringLiteral("office|") + alreadyHashed);
        // Takes everything after the first "|", so a hash that held this sign itself would still
        // come back whole.
        const QString admin = stored.at(0).section(QLatin1Char('|'), 1);
        QVERIFY(Passwords::IsHashed(admin));
        QVERIFY(Passwords::Matches(admin, QStringLiteral("Secret1")));
        // The first letter differs in case, so passwords must be compared exactly, unlike the
        // table and column names.
        QVERIFY(!Passwords::Matches(admin, QStringLiteral("secret1")));
        // guest's empty text was hashed, and a null QString must match it just as an empty one
        // would.
        QVERIFY(Passwords::Matches(stored.at(2).section(QLatin1Char('|'), 1), QString()));
        const QStringList teacher = rows(QStringLiteral("SELECT 教师名称, 教师口令 FROM 教师"));
        QCOMPARE(teacher.first().section(QLatin1Char('|'), 0, 0), QStringLiteral("王芳"));
        QVERIFY(Passwords::Matches(teacher.first().section(QLatin1Char('|'), 1), QStringLiteral("abc123")));
        // The matching hash alone would not show that the plain text is gone from the stored
        // value.
        QVERIFY(!teacher.first().contains(QLatin1String("abc123")));
    }

    // The old tables and columns are spelt in other letter case than the schema. They must be
    // matched to the schema's names, not reported as unknown.
    void namesMatchWithoutLetterCase()
    {
        TestFolder folder;
        MemorySource source;
        source.addTable(QStringLiteral("TBLUSER"),
                        {{"userid", Type::Integer},
                         {"USERNAME", Type::Text},
                         {"password", Type::Text},
                         {"userlevel", Type::Integer}},
                        {{qlonglong(2), "office", "pw", qlonglong(2)}});
        source.addTable(QStringLiteral("试卷log"),
                        {{"试卷名称", Type::Text}, {"学生id", Type::Text}, {"得分", Type::Text}},
                        {{"期中", "202401010001", "8"}});
        const ImportReport report = ImportDatabase(source, CurrentDb().database());
        // SQLite ignores the case of Latin letters in names, so this query proves that the values
        // arrived but says nothing about the spelling. The names in the report below do that.
        QCOMPARE(rows(QStringLiteral("SELECT userID, UserName, UserLevel FROM tblUser")), QStringList{"2|office|2"});
        QVERIFY(Passwords::Matches(rows(QStringLiteral("SELECT Password FROM tblUser")).first(), QStringLiteral("pw")));
        QCOMPARE(rows(QStringLiteral("SELECT 试卷名称, 学生ID, 得分 FROM 试卷Log")),
                 QStringList{"期中|202401010001|8"});
        QCOMPARE(report.tables.size(), 2);
        // name is the schema's spelling and oldName the old database's. The list follows the order
        // of the schema and not of the source, where TBLUSER was added first.
        QCOMPARE(report.tables.at(0).name, QStringLiteral("试卷Log"));
        QCOMPARE(report.tables.at(0).oldName, QStringLiteral("试卷log"));
        QCOMPARE(report.tables.at(1).name, QStringLiteral("tblUser"));
        // A difference in case alone must not count as skipped. Columns that the old tables simply
        // lack belong in emptyColumns, so they do not disturb these two checks.
        QVERIFY(report.skippedTables.isEmpty());
        QVERIFY(report.skippedColumns.isEmpty());
    }

    // Differences are reported in both directions: what the old database has and the schema lacks
    // is skipped, what the schema has and the old database lacks is left empty. Neither stops the
    // import.
    void unknownAndMissingTablesAndColumnsAreReported()
    {
        TestFolder folder;
        MemorySource source;
        // 备注 is unknown to the schema, and four columns of the schema's 学生 are not given here.
        source.addTable(QStringLiteral("学生"),
                        {{"学生编号", Type::Integer}, {"考号", Type::Text}, {"名称", Type::Text}, {"备注", Type::Text}},
                        {{qlonglong(1), "202401010001", "张三", "转学"}});
        source.addTable(QStringLiteral("成绩汇总"), {{"ID", Type::Integer}}, {{qlonglong(1)}});
        source.addTable(QStringLiteral("Switchboard Items"), {{"ItemText", Type::Text}}, {});
        source.addQuery(QStringLiteral("qryStudentExamLog"));
        source.addQuery(QStringLiteral("查询1"));
        const ImportReport report = ImportDatabase(source, CurrentDb().database());

        QCOMPARE(report.tables.size(), 1);
        QCOMPARE(report.tables.first().read, 1);
        QCOMPARE(report.tables.first().written, 1);
        // In the order of the source. A table without rows is listed too, since it is the name
        // that is unknown.
        QCOMPARE(report.skippedTables, QStringList({"成绩汇总", "Switchboard Items"}));
        // All tables of the schema but 学生, in the schema's order.
        QCOMPARE(report.emptyTables,
                 QStringList({"选择题", "填空题", "简答题", "设计题", "计算题", "类型", "试卷", "试卷Log", "tblUser",
                              "教师", "学校", "班级"}));
        // Written as table.column. The column ID of 成绩汇总 is not listed, because a table skipped as
        // a whole is reported once by its name.
        QCOMPARE(report.skippedColumns, QStringList{"学生.备注"});
        QCOMPARE(report.emptyColumns, QStringList({"学生.班级", "学生.年龄", "学生.学校", "学生.类型"}));
        // Saved queries are not copied, even when the schema has one of the same name, as with
        // qryStudentExamLog.
        QCOMPARE(report.skippedQueries, QStringList({"qryStudentExamLog", "查询1"}));
        // The column 班级 that the old table lacked holds a null and not an empty text.
        QCOMPARE(rows(QStringLiteral("SELECT 学生编号, 考号, 名称, 班级 FROM 学生")),
                 QStringList{"1|202401010001|张三|NULL"});
        // The schema's own saved queries still answer.
        QVERIFY(rows(QStringLiteral("SELECT * FROM qryStudentExamLog")).isEmpty());
    }

    // 学生 is known by name, but none of the columns given here belongs to the schema, so there is
    // nothing to write into it. The import must treat it as an unknown table and go on instead of
    // failing.
    void tableSharingOnlyItsNameIsSkipped()
    {
        TestFolder folder;
        MemorySource source = schoolSource();
        source.addTable(QStringLiteral("学生"), {{"姓名", Type::Text}, {"电话", Type::Text}}, {{"张三", "123"}});
        ImportReport report;
        // The report is declared outside the macro so that the checks after it can still read it.
        QVERIFY_THROWS_NO_EXCEPTION(report = ImportDatabase(source, CurrentDb().database()));
        QCOMPARE(report.skippedTables, QStringList{"学生"});
        // The table counts on both sides: the old one was skipped and the new one was left empty.
        QVERIFY(report.emptyTables.contains(QStringLiteral("学生")));
        QVERIFY(!report.skippedColumns.contains(QStringLiteral("学生.姓名")));
        // No entry for it among the copied tables, not even one with 0 rows.
        QVERIFY(std::none_of(report.tables.begin(), report.tables.end(),
                             [](const ImportReport::Table& table) { return table.name == QStringLiteral("学生"); }));
        QVERIFY(rows(QStringLiteral("SELECT * FROM 学生")).isEmpty());
        // The rest of the old database is copied.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM 选择题 ORDER BY ID")), QStringList({"3", "7"}));
    }

    // Answers count as repeated when paper, student, kind and question number are all the same;
    // the answer text and the score do not matter. They are only reported: choosing one of them is
    // not left to the import.
    void repeatedAnswersAreReportedAndKept()
    {
        TestFolder folder;
        MemorySource source = schoolSource();
        const QList<AccessColumn> columns{{"试卷名称", Type::Text},    {"学生ID", Type::Text}, {"题目类型", Type::Text},
                                          {"题目编号", Type::Integer}, {"答案", Type::Text},   {"得分", Type::Text}};
        // Rows 1, 4 and 7 share one key and rows 3 and 6 another, which gives the groups of 3 and
        // 2 expected below. Row 2 differs by its student alone and row 5 by its paper alone, so
        // neither joins a group.
        source.addTable(QStringLiteral("试卷Log"), columns,
                        {{"期中", "202401010001", "简答题", qlonglong(1), "第一次", "6"},
                         {"期中", "202401010002", "简答题", qlonglong(1), "另一个学生", "5"},
                         {"期中", "202401010001", "选择题", qlonglong(3), "B", "5"},
                         {"期中", "202401010001", "简答题", qlonglong(1), "第二次", "4"},
                         {"期末", "202401010001", "简答题", qlonglong(1), "另一份试卷", ""},
                         {"期中", "202401010001", "选择题", qlonglong(3), "C", ""},
                         {"期中", "202401010001", "简答题", qlonglong(1), "第三次", ""}});
        const ImportReport report = ImportDatabase(source, CurrentDb().database());
        QCOMPARE(report.repeatedAnswers.size(), 2);
        const ImportReport::RepeatedAnswer& first = report.repeatedAnswers.at(0);
        QCOMPARE(QStringList({first.paper, first.student, first.kind, first.question}),
                 QStringList({"期中", "202401010001", "简答题", "1"}));
        QCOMPARE(first.rows, 3);
        const ImportReport::RepeatedAnswer& second = report.repeatedAnswers.at(1);
        QCOMPARE(QStringList({second.paper, second.student, second.kind, second.question}),
                 QStringList({"期中", "202401010001", "选择题", "3"}));
        QCOMPARE(second.rows, 2);
        // Every row stays as it was, in its order.
        QCOMPARE(rows(QStringLiteral("SELECT 答案, 得分 FROM 试卷Log ORDER BY rowid")),
                 QStringList({"第一次|6", "另一个学生|5", "B|5", "第二次|4", "另一份试卷|", "C|", "第三次|"}));
    }

    // Text that cannot be stored and read back unchanged must stop the import, since otherwise a
    // name would be altered without a word. Each row puts the character at another place or takes
    // another kind of it.
    void unstorableTextFailsTheImport_data()
    {
        QTest::addColumn<QString>("text");
        // The first half of a surrogate pair, followed by an ordinary character instead of the
        // second half.
        QTest::newRow("lone high surrogate") << QStringLiteral("一中") + QChar(0xD83D) + QStringLiteral("校");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) + QStringLiteral("一中");
        // There is no next character to look at, so a check for the second half has to mind the
        // end of the text.
        QTest::newRow("high surrogate at the end") << QStringLiteral("一中") + QChar(0xD83D);
        // Not a surrogate: a check that looks for broken pairs alone would let this and U+FFFF
        // through.
        QTest::newRow("U+FFFE") << QStringLiteral("一") + QChar(0xFFFE) + QStringLiteral("中");
        QTest::newRow("U+FFFF") << QStringLiteral("一中") + QChar(0xFFFF);
    }
    // Works on a new file, so that besides the message the test can see that the failure leaves no
    // file behind.
    void unstorableTextFailsTheImport()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        MemorySource source = schoolSource();
        // The first school is good and the second is not, so the message must name row 2, with
        // rows counted from 1.
        source.addTable(QStringLiteral("学校"), {{"编号", Type::Integer}, {"名称", Type::Text}},
                        {{qlonglong(1), "一中"}, {qlonglong(2), text}});
        const QString newPath = dir.filePath(QStringLiteral("Data.mdb"));
        try {
            // QFAIL is reached only when nothing was thrown. An exception of another type is not
            // caught here and fails the test as well.
            ImportIntoFile(source, newPath, QString());
            QFAIL("the import went through");
        } catch (const DbError& error) {
            QVERIFY2(error.description().startsWith(QStringLiteral("Row 2 of table 学校 cannot be written: column 名称"
                                                                   " holds a character that the database cannot keep")),
                     qPrintable(error.description()));
        }
        // Neither the new database nor a working file beside it remains. Hidden entries are not
        // part of this list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The counterpart of the test above: the last two characters each take two UTF-16 units, a
    // high and a low surrogate. The check must accept such pairs and refuse lone halves only.
    void wholeSurrogatePairsAreKept()
    {
        TestFolder folder;
        MemorySource source;
        const QString text = QStringLiteral("一中😀𠀀");
        source.addTable(QStringLiteral("学校"), {{"编号", Type::Integer}, {"名称", Type::Text}},
                        {{qlonglong(1), text}});
        ImportDatabase(source, CurrentDb().database());
        QCOMPARE(rows(QStringLiteral("SELECT 名称 FROM 学校")), QStringList{text});
    }

    // With no rows copied, no insert has made an entry in sqlite_sequence, so the import has to
    // put the 9 there itself. The next question then gets 10 and not 1.
    void emptyOldTableKeepsItsCounter()
    {
        TestFolder folder;
        MemorySource source;
        source.addTable(QStringLiteral("选择题"), {{"ID", Type::Integer}, {"题目", Type::Text}}).lastAutoNumber = 9;
        ImportDatabase(source, CurrentDb().database());
        CurrentDb().ExeSql(QStringLiteral("INSERT INTO 选择题 (题目) VALUES (?)"), {QStringLiteral("新题")});
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM 选择题")), QStringList{"10"});
    }

    // Each row gives a value as the old column holds it, the column of the schema it goes into,
    // and what SQLite must then hold. typeof is part of the result because 5 as a number and "5"
    // as a text look the same when printed.
    void valuesTakeTheSchemaTypes_data()
    {
        QTest::addColumn<AccessType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column"); // of 试卷Log
        QTest::addColumn<QString>("stored"); // typeof|value
        QTest::newRow("whole real into a number") << Type::Real << QVariant(5.0) << "题目分值"
                                                  << "integer|5";
        // Not rounded to fit a whole-number column: half a point must survive.
        QTest::newRow("fraction into a number is kept") << Type::Real << QVariant(2.5) << "题目分值"
                                                        << "real|2.5";
        // The spaces around the digits must not turn the value into a text.
        QTest::newRow("digits into a number") << Type::Text << QVariant(" 12 ") << "题目编号"
                                              << "integer|12";
        // Access stores true as -1, and that value is kept rather than changed to 1.
        QTest::newRow("boolean into a number") << Type::Boolean << QVariant(true) << "题目分值"
                                               << "integer|-1";
        QTest::newRow("number into text") << Type::Integer << QVariant(qlonglong(8)) << "得分"
                                          << "text|8";
        // Written with the digits it was given, without a tail from the binary fraction.
        QTest::newRow("real into text") << Type::Real << QVariant(-1110.554) << "得分"
                                        << "text|-1110.554";
        // SQLite itself would turn the real 7.0 into "7.0" in a text column, so the number has to
        // be written as "7" before it is bound.
        QTest::newRow("whole real into text") << Type::Real << QVariant(7.0) << "得分"
                                              << "text|7";
        QTest::newRow("date and time into text")
            << Type::DateTime << QVariant(QDateTime(QDate(2003, 11, 22), QTime(22, 42, 58), Qt::UTC)) << "答案"
            << "text|2003-11-22 22:42:58";
        // A time of exactly midnight is taken as a date without a time and left out of the text.
        QTest::newRow("date into text") << Type::DateTime
                                        << QVariant(QDateTime(QDate(2003, 11, 22), QTime(0, 0), Qt::UTC)) << "答案"
                                        << "text|2003-11-22";
        QTest::newRow("boolean into text") << Type::Boolean << QVariant(false) << "答案"
                                           << "text|0";
        // QString("") is empty but not null, and the row after it holds a real null. The two must
        // not be merged on the way.
        QTest::newRow("empty text stays empty") << Type::Text << QVariant(QString("")) << "得分"
                                                << "text|";
        QTest::newRow("null stays null") << Type::Text << QVariant() << "得分"
                                         << "null|NULL";
        QTest::newRow("null number stays null") << Type::Integer << QVariant() << "题目编号"
                                                << "null|NULL";
        // Both characters of the line break are kept.
        QTest::newRow("Chinese memo") << Type::Text << QVariant(QStringLiteral("第一行\r\n第二行")) << "答案"
                                      << "text|第一行\r\n第二行";
    }
    // The table has this one column, and the other columns of 试卷Log are reported as lacking. The
    // column name is put into the statement as text because a name cannot be bound as a value; arg
    // replaces both places of %1.
    void valuesTakeTheSchemaTypes()
    {
        QFETCH(AccessType, type);
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TestFolder folder;
        MemorySource source;
        source.addTable(QStringLiteral("试卷Log"), {{column, type}}, {{value}});
        ImportDatabase(source, CurrentDb().database());
        // Column names from the table above.
        QCOMPARE(rows(QStringLiteral("SELECT typeof(%1), %1 FROM 试卷Log").arg(column)), QStringList{stored});
    }

    // Three ways to fail at the table 学校: the source cannot deliver a row, a column has a type
    // that cannot be stored, or the database refuses a row. The number picks the case in the test.
    void failuresLeaveTheDatabaseEmpty_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable row") << 0 << "Table 学校 is damaged.";
        QTest::newRow("binary column") << 1 << "Column 名称 of table 学校 holds objects or binary data";
        QTest::newRow("duplicate key") << 2 << "Row 2 of table 学校 cannot be written";
    }
    void failuresLeaveTheDatabaseEmpty()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        TestFolder folder;
        MemorySource source = schoolSource();
        // Case 1 changes the type of the column alone; its values stay ordinary text, so it must
        // be the type that is refused.
        const QList<AccessColumn> columns{{"编号", Type::Integer}, {"名称", failure == 1 ? Type::Binary : Type::Text}};
        MemorySource::Table& schools = source.addTable(QStringLiteral("学校"), columns, {});
        // Case 2 makes the keys 1 and 1, which breaks the key of 学校 at its second row. In the
        // other cases they are 1 and 2.
        schools.rows = {{qlonglong(1), "一中"}, {qlonglong(failure == 2 ? 1 : 2), "二中"}};
        if (failure == 0)
            schools.failAtRow = 2;
        try {
            ImportDatabase(source, CurrentDb().database());
            QFAIL("the import went through");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
        }
        // The other tables here have rows in schoolSource or are filled along with it, so anything
        // written before the failure must be undone too. sqlite_sequence is included because a
        // counter left set would change the next number given.
        for (const char* table : {"选择题", "试卷", "tblUser", "教师", "学校", "sqlite_sequence"})
            QVERIFY2(rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(table))).isEmpty(), table);
    }

    // Covers the import as a whole: the database, the documents with their subfolders, and the
    // result opened through clsCurrentDb.
    void newFileHoldsTheRowsAndTheDocuments()
    {
        QTemporaryDir dir;
        const QString oldDocs = dir.filePath(QStringLiteral("old/Doc"));
        writeFile(oldDocs + QStringLiteral("/设计1.doc"), "question document");
        writeFile(oldDocs + QStringLiteral("/公式/式1.doc"), "formula in a subfolder");
        // The new Doc folder already holds the same file once, spelt "doc".
        writeFile(dir.filePath(QStringLiteral("new/doc/设计1.doc")), "question document");
        MemorySource source = schoolSource();
        // The row names two documents: 设计1.DOC differs from the file only in letter case and
        // counts as found, while 答案1.doc is in neither folder and is reported as missing.
        source.addTable(
            QStringLiteral("设计题"),
            {{"ID", Type::Integer}, {"题目", Type::Text}, {"答案文档名", Type::Text}, {"题目文档名", Type::Text}},
            {{qlonglong(1), "画图", "答案1.doc", "设计1.DOC"}});
        const QString newPath = dir.filePath(QStringLiteral("new/Data.mdb"));

        const ImportReport report = ImportIntoFile(source, newPath, oldDocs);
        // The formula alone. 设计1.doc stands in the new folder already with the same bytes, so it
        // is neither copied nor taken for a conflict.
        QCOMPARE(report.copiedDocuments, 1);
        QCOMPARE(report.missingDocuments, QStringList{"答案1.doc"});
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("new/doc/公式/式1.doc"))), QByteArray("formula in a subfolder"));
        // The copies go into the existing "doc" and no second folder is made. This check can hold
        // only on a file system that tells upper and lower case apart.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("new/Doc"))));
        // Looked at before the database is opened below, because in persist mode SQLite can leave
        // a journal file beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("new"))).entryList(QDir::Files), QStringList{"Data.mdb"});

        // The program opens the new file as one of its own.
        clsCurrentDb db(newPath);
        QCOMPARE(rows(db.database(), QStringLiteral("SELECT ID FROM 选择题 ORDER BY ID")), QStringList({"3", "7"}));
        QCOMPARE(counter(db.database(), QStringLiteral("选择题")), QStringLiteral("12"));
        // SQLite does not store this mode in the file, so the answer shows how clsCurrentDb set up
        // its connection.
        QCOMPARE(rows(db.database(), QStringLiteral("PRAGMA journal_mode")), QStringList{"persist"});
        // The file must be open to the group for reading, not just to the user who ran the import.
        QVERIFY(QFileInfo(newPath).permissions() & QFileDevice::ReadGroup);
    }

    // The first column picks the case in the test, the second is a part of the message it must
    // give.
    void failedImportLeavesNoNewFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable row") << "row"
                                        << "is damaged";
        QTest::newRow("another document of that name") << "document"
                                                       << "exists already with other content";
        QTest::newRow("document folder missing") << "folder"
                                                 << "does not exist";
        QTest::newRow("new file exists") << "exists"
                                         << "exists already; the import never replaces a file";
        // SQLite takes a file of 0 bytes for a new empty database, so the refusal must rest on the
        // file being there and not on what it holds.
        QTest::newRow("new file exists, empty") << "empty"
                                                << "exists already; the import never replaces a file";
        // The new Doc folder holds a file where a subfolder of the old one
        // must go: the copy fails after the database has been written.
        QTest::newRow("copying a document fails") << "copy"
                                                  << "Cannot make the folder";
    }
    // Whatever goes wrong, the folder of the new database must look as it did before, and files of
    // the user keep their content.
    void failedImportLeavesNoNewFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString oldDocs = dir.filePath(QStringLiteral("old/Doc"));
        writeFile(oldDocs + QStringLiteral("/a.doc"), "old a");
        writeFile(oldDocs + QStringLiteral("/b.doc"), "old b");
        const QString newPath = dir.filePath(QStringLiteral("new/Data.mdb"));
        // Some cases put nothing into this folder. It is made here so that its missing is not what
        // fails the import.
        QDir().mkpath(dir.filePath(QStringLiteral("new")));
        MemorySource source = schoolSource();
        if (failure == QLatin1String("row"))
            source.addTable(QStringLiteral("班级"), {{"名称", Type::Text}}, {{"一班"}}).failAtRow = 1;
        else if (failure == QLatin1String("document"))
            writeFile(dir.filePath(QStringLiteral("new/Doc/B.doc")), "another b");
        else if (failure == QLatin1String("folder"))
            oldDocs = dir.filePath(QStringLiteral("old/Docs"));
        else if (failure == QLatin1String("exists"))
            writeFile(newPath, "a file of the user");
        else if (failure == QLatin1String("empty"))
            writeFile(newPath, "");
        else if (failure == QLatin1String("copy")) {
            // The old folder has 公式 as a subfolder and the new one has it as a file, so that
            // folder cannot be made.
            writeFile(oldDocs + QStringLiteral("/公式/式1.doc"), "formula");
            writeFile(dir.filePath(QStringLiteral("new/Doc/公式")), "a file of the user");
        }
        // Taken after the case has been set up and before the import runs. Hidden entries are
        // included so that a leftover working file with a hidden name would show.
        const QStringList before = QDir(dir.filePath(QStringLiteral("new"))).entryList(QDir::AllEntries | QDir::Hidden);
        const QByteArray newBytes = QFileInfo::exists(newPath) ? fileBytes(newPath) : QByteArray();

        try {
            ImportIntoFile(source, newPath, oldDocs);
            QFAIL("the import went through");
        } catch (const DbError& error) {
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
        }
        // Nothing new beside the new path, a file that was there untouched.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("new"))).entryList(QDir::AllEntries | QDir::Hidden), before);
        // When there was no file, the comparison of the two lists has already shown that there is
        // still none.
        if (QFileInfo::exists(newPath))
            QCOMPARE(fileBytes(newPath), newBytes);
        if (failure == QLatin1String("copy")) {
            // a.doc and b.doc had been copied before the failure: they are gone again.
            QCOMPARE(QDir(dir.filePath(QStringLiteral("new/Doc"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{"公式"});
        }
        // b.doc and B.doc count as the same name with different content. The user's file keeps its
        // bytes, and a.doc, which had no conflict, must not have been left there either.
        if (failure == QLatin1String("document")) {
            QCOMPARE(QDir(dir.filePath(QStringLiteral("new/Doc"))).entryList(QDir::Files), QStringList{"B.doc"});
            QCOMPARE(fileBytes(dir.filePath(QStringLiteral("new/Doc/B.doc"))), QByteArray("another b"));
        }
    }

    // The real examdb, as a school runs it.
    void examdbImportsARealAccessFile()
    {
        QTemporaryDir dir;
        const QString oldPath = dir.filePath(QStringLiteral("old/Data.mdb"));
        // The test file is written out as a copy, in a folder of its own with its documents beside
        // it.
        writeFile(oldPath, fileBytes(accessFile(QStringLiteral("charsetGBK.mdb"))));
        // examdb is not told about this folder: it has to find it beside the old database, here
        // spelt "doc".
        writeFile(dir.filePath(QStringLiteral("old/doc/题目1.doc")), "document");
        // A Chinese file name, so the command line and the file calls must both pass it on
        // unharmed.
        const QString newPath = dir.filePath(QStringLiteral("新库.mdb"));
        QProcess examdb;
        examdb.start(QStringLiteral(EXAMDB_PATH), {QStringLiteral("import"), oldPath, newPath});
        // False when the program could not be started as well as when it is still running after 60
        // seconds.
        QVERIFY(examdb.waitForFinished(60000));
        const QString out = QString::fromUtf8(examdb.readAllStandardOutput());
        // The exit status comes first because the exit code means nothing after a crash.
        QVERIFY2(examdb.exitStatus() == QProcess::NormalExit && examdb.exitCode() == 0,
                 examdb.readAllStandardError().constData());
        // The line break straight after table1 makes this the whole list: a second unknown table
        // would fail the check.
        QVERIFY2(out.contains(QLatin1String("Tables of the old database that this program does not know (skipped):"
                                            " table1\n")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Tables the old database lacks (left empty): 选择题, 填空题")),
                 qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("Documents copied from ")), qPrintable(out));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Doc/题目1.doc"))), QByteArray("document"));
        clsCurrentDb db(newPath);
        // No table of this file is known to the schema, yet the new database has its full set of
        // tables, empty.
        QCOMPARE(rows(db.database(), QStringLiteral("SELECT count(*) FROM 选择题")), QStringList{"0"});
    }

    // Exit code 1 stands for input that is refused and 2 for a wrong command line.
    void examdbRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("oldBytes");
        QTest::addColumn<bool>("newExists");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QByteArray whole = fileBytes(accessFile(QStringLiteral("accessLike.mdb")));
        // Ten bytes taken 400 times, 4000 in all, so it is the content and not a tiny size that
        // shows it is no database.
        QTest::newRow("not an Access file")
            << QByteArray("just text\n").repeated(400) << false << QStringList() << 1 << "is not an Access database";
        // For a file of whole pages the extra 100 bytes put the cut inside a page and not at the
        // end of one.
        QTest::newRow("truncated") << whole.left(whole.size() / 2 + 100) << false << QStringList() << 1
                                   << "is truncated";
        // One byte of the catalogue's definition (the row of its page map)
        // makes libmdb read far outside its page and crash.
        QByteArray crashing = fileBytes(accessFile(QStringLiteral("charsetGBK.mdb")));
        // Byte 4131 of the file, which is byte 35 of page 2 with 2048 bytes to a page and pages
        // counted from 0.
        crashing[2 * 2048 + 35] = '\x80';
        // The crash must not take examdb down with it: exit code 1 and a readable message are
        // expected, as for other damaged files. The message names Old.mdb, the name the test gives
        // the file.
        QTest::newRow("catalogue that crashes libmdb")
            << crashing << false << QStringList() << 1 << "Old.mdb cannot be read: the file is damaged";
        QTest::newRow("new file exists") << whole << true << QStringList() << 1 << "exists already";
        QTest::newRow("unknown code page")
            << whole << false << QStringList({"--codepage", "KLINGON"}) << 1 << "Unknown code page KLINGON";
        QTest::newRow("unknown option") << whole << false << QStringList{"--force"} << 2 << "usage: examdb import";
    }
    void examdbRefusesBadInput()
    {
        QFETCH(QByteArray, oldBytes);
        QFETCH(bool, newExists);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString oldPath = dir.filePath(QStringLiteral("Old.mdb"));
        writeFile(oldPath, oldBytes);
        const QString newPath = dir.filePath(QStringLiteral("New.mdb"));
        if (newExists)
            writeFile(newPath, "keep me");
        QProcess examdb;
        // The options go after the two paths, so examdb has to accept them there.
        examdb.start(QStringLiteral(EXAMDB_PATH), QStringList{"import", oldPath, newPath} + options);
        QVERIFY(examdb.waitForFinished(60000));
        QCOMPARE(examdb.exitCode(), exitCode);
        const QString err = QString::fromUtf8(examdb.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        // Sorted by name, hence New before Old. A refused import leaves no new file, and one that
        // was there is still there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 newExists ? QStringList({"New.mdb", "Old.mdb"}) : QStringList{"Old.mdb"});
        if (newExists)
            QCOMPARE(fileBytes(newPath), QByteArray("keep me"));
    }

    // The real program, given an old Access file where it looks for its
    // database, says what to do instead of only refusing it.
    void programNamesTheImportForAnAccessFile_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("Data.mdb beside the program") << false;
        QTest::newRow("remembered path") << true;
    }
    void programNamesTheImportForAnAccessFile()
    {
        // Picks the place: Data.mdb is found by its name beside the program, old.mdb only through
        // the path in UserDefault.ini.
        QFETCH(bool, remembered);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("examsys"));
        // The program is copied because it looks beside itself for its files; this way the test
        // decides what lies there. QFile::copy passes on the permissions, so the copy can be run.
        QVERIFY(QFile::copy(QStringLiteral(EXAMSYS_PATH), program));
        const QByteArray access = fileBytes(accessFile(QStringLiteral("accessLike.mdb")));
        const QString database = remembered ? dir.filePath(QStringLiteral("old.mdb")) : dir.filePath("Data.mdb");
        writeFile(database, access);
        if (remembered)
            writeFile(dir.filePath(QStringLiteral("UserDefault.ini")),
                      "[UserDefault]\r\nDataBaseFilePath=" + database.toUtf8() + "\r\n");
        QProcess examsys;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added to the environment of the test and not in place of it, so the program starts
        // without a display but keeps the other settings it may need.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        examsys.setProcessEnvironment(environment);
        examsys.start(program, {});
        // A message window waiting for a click would run into the time limit, so the program must
        // print its message and end by itself.
        QVERIFY(examsys.waitForFinished(60000));
        QCOMPARE(examsys.exitStatus(), QProcess::NormalExit);
        QVERIFY(examsys.exitCode() != 0);
        const QString err = QString::fromUtf8(examsys.readAllStandardError());
        // The message must say both what the file is and which command to run.
        QVERIFY2(err.contains(QStringLiteral("Access 数据库文件")), qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("examdb import")), qPrintable(err));
        // The attempt to open the file must not have changed a byte, or the import could no longer
        // read it.
        QCOMPARE(fileBytes(database), access);
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(tst_modImport)
#include "tst_modImport.moc"
