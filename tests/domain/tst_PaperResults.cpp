// The results of a paper against figures worked out by hand.

#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "domain/PaperResults.h"
#include "exam/ExamFixture.h"
#include "support/TestFolder.h"

#include <QTest>

using namespace ExamFixture;

namespace {

// The fixture's paper (48 marks: 选择题 1, 2 of 5, 填空题 1 of 4, 设计题 1, 2
// of 10, 简答题 1 of 6, 计算题 1 of 8) answered by four students of two
// classes:
//   0001 一班: 选择 B 5, c 5 · 填空 4 · 简答 6                 = 20
//   0002 一班: 选择 A 0, Ｃ 5 · 填空 1 · 简答 unmarked          =  6
//   0003 二班: 选择 B 5 (a second row A 3 counts nowhere), D 0 · 填空 1 =  6
//   0004 二班: 选择 B 5, C 5 · 填空 4 · 简答 6 · 计算 8         = 28
const QString S1 = QStringLiteral("202401010001");
// The numbers ascend and differ only in their last digit, so S2 stands before S3 when both total
// 6. That order also decides which of them falls into the lower group.
const QString S2 = QStringLiteral("202401010002");
const QString S3 = QStringLiteral("202401010003");
const QString S4 = QStringLiteral("202401010004");
const QString Choice = QStringLiteral("选择题");
const QString Blanks = QStringLiteral("填空题");
const QString Short = QStringLiteral("简答题");

// Sets up the paper, the roster and the answers that most figures below are worked out from. A
// change to one mark here shifts totals, ranks, class figures and question figures together.
void addAnsweredPaper(TestFolder& folder)
{
    AddPaper(folder);
    // Empties the roster so that the names and classes inserted next are the only ones the results
    // can pick up.
    folder.exec(QStringLiteral("DELETE FROM 学生"));
    for (const auto& [number, name, className] :
         QList<std::tuple<QString, QString, QString>>{{S1, QStringLiteral("张一"), QStringLiteral("一班")},
                                                      {S2, QStringLiteral("李二"), QStringLiteral("一班")},
                                                      {S3, QStringLiteral("王三"), QStringLiteral("二班")},
                                                      {S4, QStringLiteral("赵四"), QStringLiteral("二班")}})
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES (?, ?, ?, '全部')"),
                    {number, name, className});
    AddAnswer(folder, S1, Choice, 1, QStringLiteral("B"), QStringLiteral("5"));
    AddAnswer(folder, S1, Choice, 2, QStringLiteral("c"), QStringLiteral("5"));
    AddAnswer(folder, S1, Blanks, 1, QStringLiteral("勾;股"), QStringLiteral("4"));
    AddAnswer(folder, S1, Short, 1, QStringLiteral("分开"), QStringLiteral("6"));
    AddAnswer(folder, S2, Choice, 1, QStringLiteral("A"), QStringLiteral("0"));
    // The wide letter must be counted under C, like the small c of S1 and the spaced b of S4 under
    // their plain capitals.
    AddAnswer(folder, S2, Choice, 2, QStringLiteral("Ｃ"), QStringLiteral("5"));
    AddAnswer(folder, S2, Blanks, 1, QStringLiteral("勾"), QStringLiteral("1"));
    // No mark is passed, which leaves the answer unmarked: it adds 0 to the total of S2 and 1 to
    // its 未评分 column.
    AddAnswer(folder, S2, Short, 1, QStringLiteral("不知道"));
    AddAnswer(folder, S3, Choice, 1, QStringLiteral("B"), QStringLiteral("5"));
    // A second row for the same question. The first one counts, so S3 totals 5 + 0 + 1 = 6; with
    // this row in its place the total would be 4.
    AddAnswer(folder, S3, Choice, 1, QStringLiteral("A"), QStringLiteral("3"));
    AddAnswer(folder, S3, Choice, 2, QStringLiteral("D"), QStringLiteral("0"));
    AddAnswer(folder, S3, Blanks, 1, QStringLiteral("股"), QStringLiteral("1"));
    AddAnswer(folder, S4, Choice, 1, QStringLiteral(" b "), QStringLiteral("5"));
    AddAnswer(folder, S4, Choice, 2, QStringLiteral("C"), QStringLiteral("5"));
    AddAnswer(folder, S4, Blanks, 1, QStringLiteral("勾;股"), QStringLiteral("4"));
    AddAnswer(folder, S4, Short, 1, QStringLiteral("分开编号"), QStringLiteral("6"));
    AddAnswer(folder, S4, QStringLiteral("计算题"), 1, QStringLiteral("12"), QStringLiteral("8"));
}

// Turns table cells into text so that numbers, names and empty cells can be compared in one list.
// An empty variant becomes an empty string, which keeps "no figure" apart from "0".
QList<QStringList> texts(const QList<QVariantList>& rows)
{
    QList<QStringList> result;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(cell.toString());
        result.append(cells);
    }
    return result;
}

}

class tst_PaperResults : public QObject
{
    Q_OBJECT

private slots:
    void studentsHaveTheirSumsRanksAndUnmarkedAnswers()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 40);
        // 2 × 5 + 4 + 2 × 10 + 6 + 8 = 48, the marks of the whole paper, including the design
        // questions that nobody answered.
        QCOMPARE(results.paperMarks(), 48.0);
        QCOMPARE(results.kinds(), Kinds);
        // Each kind has one column holding the student's sum for it, 0 where nothing was answered.
        // 未评分 counts stored answers without a mark, not questions left out: S3 has no 简答题 answer
        // and still shows 0.
        const PaperResults::Table table = results.studentTable();
        QCOMPARE(table.captions,
                 QStringList({"考号", "姓名", "班级", "选择题", "填空题", "设计题", "简答题", "计算题", "总分", "名次",
                              "未评分"}));
        // Equal totals share a rank; they stand in the order of their 考号.
        QCOMPARE(texts(table.rows),
                 QList<QStringList>({
                     {S4, "赵四", "二班", "10", "4", "0", "6", "8", "28", "1", "0"},
                     {S1, "张一", "一班", "10", "4", "0", "6", "0", "20", "2", "0"},
                     {S2, "李二", "一班", "5", "1", "0", "0", "0", "6", "3", "1"},
                     {S3, "王三", "二班", "5", "1", "0", "0", "0", "6", "3", "0"},
                 }));
    }

    void classesHaveCountMeanHighestLowestAndPassRate()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // 40 % of 48 marks: a total of 19.2 passes.
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 40);
        // 48 × 40 / 100 = 19.2. The 20 of S1 and the 28 of S4 reach it, the two totals of 6 do
        // not, so each class has one of two passing.
        QCOMPARE(results.passMark(), 19.2);
        const PaperResults::Table table = results.classTable();
        QCOMPARE(table.captions, QStringList({"班级", "人数", "平均分", "最高分", "最低分", "及格率(%)"}));
        // Means are 26 / 2 = 13, 34 / 2 = 17 and 60 / 4 = 15. The row for everyone comes last,
        // after the classes, and other checks rely on that by taking last().
        QCOMPARE(texts(table.rows),
                 QList<QStringList>({
                     {"一班", "2", "13", "20", "6", "50"},
                     {"二班", "2", "17", "28", "6", "50"},
                     {"全部", "4", "15", "28", "6", "50"},
                 }));
        // At 60 % (28.8 marks) nobody passes.
        const PaperResults strict = PaperResults::Load(CurrentDb(), Paper, 60);
        // The last cell of the last row is the pass rate of 全部. The best total, 28, lies just
        // below 28.8.
        QCOMPARE(strict.classTable().rows.last().last().toDouble(), 0.0);
    }

    void questionsHaveFacilityDiscriminationAndChoices()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // 作答 counts answers and 已评分 those with a mark; they differ for 简答题, 3 against 2, because
        // S2's answer is unmarked.
        const PaperResults::Table table = PaperResults::Load(CurrentDb(), Paper, 40).questionTable();
        QCOMPARE(
            table.captions,
            QStringList({"题型", "题号", "分值", "作答", "已评分", "得分率", "区分度", "A", "B", "C", "D", "其他"}));
        // Four students: the upper 27 % is 0004, the lower 27 % 0003.
        // Facility: the marked answers' mean over the marks; the choices
        // ignore letter case, width and surrounding spaces.
        QCOMPARE(texts(table.rows),
                 QList<QStringList>({
                     {"选择题", "1", "5", "4", "4", "0.75", "0", "1", "3", "0", "0", "0"},
                     {"选择题", "2", "5", "4", "4", "0.75", "1", "0", "0", "3", "1", "0"},
                     {"填空题", "1", "4", "4", "4", "0.63", "0.75", "", "", "", "", ""},
                     {"设计题", "1", "10", "0", "0", "", "", "", "", "", "", ""},
                     {"设计题", "2", "10", "0", "0", "", "", "", "", "", "", ""},
                     {"简答题", "1", "6", "3", "2", "1", "1", "", "", "", "", ""},
                     {"计算题", "1", "8", "1", "1", "1", "1", "", "", "", "", ""},
                 }));
    }

    void everyAnswerIsListedOnceWithItsMark()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        const PaperResults::Table table = PaperResults::Load(CurrentDb(), Paper, 40).answerTable(CurrentDb());
        QCOMPARE(table.captions, QStringList({"考号", "姓名", "班级", "题型", "题号", "答案", "得分", "分值"}));
        // Seventeen answers are stored; the second row of S3 for 选择题 1 is dropped, which leaves
        // 16.
        QCOMPARE(table.rows.size(), 16);
        // S4 has the highest total and comes first although its answers were stored last. The
        // answer keeps its spaces and small letter here; only the choice counts normalise it.
        QCOMPARE(texts(table.rows).first(), QStringList({S4, "赵四", "二班", "选择题", "1", " b ", "5", "5"}));
        // A missing mark is shown as an empty cell and not as 0, so it can be told from an answer
        // that earned nothing.
        QVERIFY(texts(table.rows).contains(QStringList({S2, "李二", "一班", "简答题", "1", "不知道", "", "6"})));
        QVERIFY(!texts(table.rows).contains(QStringList({S3, "王三", "二班", "选择题", "1", "A", "3", "5"})));
    }

    void aStudentMissingFromTheRosterKeepsAnEmptyClass()
    {
        TestFolder folder;
        AddPaper(folder);
        // With the roster empty, the stored answer is the only trace of S1. The student must still
        // be listed and totalled.
        folder.exec(QStringLiteral("DELETE FROM 学生"));
        AddAnswer(folder, S1, Choice, 1, QStringLiteral("B"), QStringLiteral("5"));
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QCOMPARE(results.students().size(), 1);
        QCOMPARE(results.students().first().className, QString());
        QCOMPARE(results.students().first().total, 5.0);
        // One student alone has no upper and lower group.
        QVERIFY(!results.questions().first().discrimination);
    }

    void aPaperWithoutAnswersHasNoStudents()
    {
        TestFolder folder;
        AddPaper(folder);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QVERIFY(results.students().isEmpty());
        // The summary of everyone exists even with nobody in it, with a count of 0, so reading the
        // last class needs no check for an empty list.
        QCOMPARE(results.classes().size(), 1);
        QCOMPARE(results.classes().first().count, 0);
        // The questions come from the paper and not from the answers: 2 + 1 + 2 + 1 + 1 = 7.
        QCOMPARE(results.questions().size(), 7);
    }

    // How a stored mark counts: empty texts are unmarked, any other text is
    // read as a number, 0 when it is none.
    void aStoredMarkCountsAsItsNumber_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("unmarked");
        // Each expected total is 2, from the choice answer the test adds, plus what the stored
        // text is worth. Unmarked answers add nothing and raise the last column to 1.
        QTest::newRow("null") << QVariant() << 2.0 << 1;
        QTest::newRow("empty") << QVariant(QString()) << 2.0 << 1;
        QTest::newRow("spaces") << QVariant(QStringLiteral("  ")) << 2.0 << 1;
        QTest::newRow("whole") << QVariant(QStringLiteral("3")) << 5.0 << 0;
        QTest::newRow("spaced") << QVariant(QStringLiteral(" 3 ")) << 5.0 << 0;
        QTest::newRow("decimal") << QVariant(QStringLiteral("1.25")) << 3.25 << 0;
        QTest::newRow("signed") << QVariant(QStringLiteral("+1.5")) << 3.5 << 0;
        QTest::newRow("negative") << QVariant(QStringLiteral("-0.5")) << 1.5 << 0;
        QTest::newRow("point only") << QVariant(QStringLiteral("3.")) << 5.0 << 0;
        QTest::newRow("four places") << QVariant(QStringLiteral("1.2345")) << 3.2345 << 0;
        // Exponents are read: 1e1 is 10, which gives 12.
        QTest::newRow("exponent") << QVariant(QStringLiteral("1e1")) << 12.0 << 0;
        // Text that is no number adds 0 but still counts as marked, so unmarked stays 0. The wide
        // digit below is treated the same way, unlike wide letters in choice answers.
        QTest::newRow("words") << QVariant(QStringLiteral("满分")) << 2.0 << 0;
        QTest::newRow("wide digits") << QVariant(QStringLiteral("３")) << 2.0 << 0;
    }
    void aStoredMarkCountsAsItsNumber()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, total);
        QFETCH(int, unmarked);
        TestFolder folder;
        AddPaper(folder);
        // A fixed, marked answer keeps the student's total at 2 or more in most rows and shows
        // that an odd mark beside it does not disturb it.
        AddAnswer(folder, S1, Choice, 1, QStringLiteral("B"), QStringLiteral("2"));
        AddAnswer(folder, S1, Blanks, 1, QStringLiteral("勾"), stored);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QCOMPARE(results.students().size(), 1);
        QCOMPARE(results.students().first().total, total);
        QCOMPARE(results.students().first().unmarked, unmarked);
        // Index 2 is 填空题 1, after the two choice questions. It has a single answer, so its marked
        // count is 1 when that answer has a mark and 0 when it has none.
        QCOMPARE(results.questions().at(2).marked, 1 - unmarked);
    }

    // Marks written with the spaces, signs and digits of other scripts count
    // as the grading window reads them: spaces of any script are trimmed,
    // other characters make the text no number, which counts 0.
    void aMarkCountsAsItsNumberWhateverCharactersSurroundIt_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("unmarked");
        QTest::newRow("tab and line end") << QStringLiteral("\t3\r\n") << 5.0 << 0;
        // The wide spaces are trimmed and the trailing zero has no effect: 2 + 1.25 = 3.25.
        QTest::newRow("ideographic spaces") << QStringLiteral("\u30001.250\u3000") << 3.25 << 0;
        // Nothing is left after trimming, so this counts as unmarked, not as a text worth 0.
        QTest::newRow("no-break space only") << QStringLiteral("\u00a0") << 2.0 << 1;
        QTest::newRow("vertical tab and form feed only") << QStringLiteral("\v\f") << 2.0 << 1;
        // The literal is split because a \x escape takes every hexadecimal digit that follows, and
        // the 3 would become part of it. The separator is not trimmed as a space, so the text is
        // no number and adds 0.
        QTest::newRow("unit separator") << QStringLiteral("\x1f"
                                                          "3")
                                        << 2.0 << 0;
        QTest::newRow("spaced exponent") << QStringLiteral(" 2.5e0 ") << 4.5 << 0;
        QTest::newRow("ten digits") << QStringLiteral("1234567890") << 1234567892.0 << 0;
        // Read as hexadecimal this would add 16 and give 18; it is taken as no number instead.
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << 2.0 << 0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << 2.0 << 0;
        QTest::newRow("two signs") << QStringLiteral("+-1") << 2.0 << 0;
    }
    void aMarkCountsAsItsNumberWhateverCharactersSurroundIt()
    {
        QFETCH(QString, stored);
        QFETCH(double, total);
        QFETCH(int, unmarked);
        TestFolder folder;
        AddPaper(folder);
        AddAnswer(folder, S1, Choice, 1, QStringLiteral("B"), QStringLiteral("2"));
        AddAnswer(folder, S1, Blanks, 1, QStringLiteral("勾"), stored);
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QCOMPARE(results.students().size(), 1);
        QCOMPARE(results.students().first().total, total);
        QCOMPARE(results.students().first().unmarked, unmarked);
    }

    // Student IDs beyond ASCII, and IDs that differ only in width, are each
    // a student of their own, with their names, sums and choices.
    void studentsAreToldApartByTheirWholeId()
    {
        TestFolder folder;
        AddPaper(folder);
        folder.exec(QStringLiteral("DELETE FROM 学生"));
        // Only 考生甲 and the wide Ｓ1 are on the roster. The other three IDs must come out with empty
        // name and class, which would fail for the plain S1 if width were ignored in the lookup.
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 班级, 类型) VALUES"
                                   " ('考生甲', '甲', '一班', '全部'), ('Ｓ1', '全角', '二班', '全部')"));
        AddAnswer(folder, QStringLiteral("考生甲"), Choice, 1, QStringLiteral("B"), QStringLiteral("5"));
        AddAnswer(folder, QStringLiteral("考生甲"), Blanks, 1, QStringLiteral("勾"), QStringLiteral("4"));
        AddAnswer(folder, QStringLiteral("考生乙"), Choice, 1, QStringLiteral("A"), QStringLiteral("3"));
        AddAnswer(folder, QStringLiteral("Ｓ1"), Choice, 1, QStringLiteral("Ｂ"), QStringLiteral("2"));
        // This is the literal ID "S1", not the constant S1. Merged with the wide Ｓ1 it would total
        // 3 instead of leaving two students with 2 and 1.
        AddAnswer(folder, QStringLiteral("S1"), Choice, 1, QStringLiteral("E"), QStringLiteral("1"));
        AddAnswer(folder, QStringLiteral("S1"), Choice, 2, QStringLiteral("C"));
        // The first character lies outside the basic plane and takes two UTF-16 units, so an ID
        // cut or compared by part of it would show here.
        AddAnswer(folder, QStringLiteral("𠀋1"), Choice, 1, QStringLiteral("b"), QStringLiteral("5"));
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 60);
        QCOMPARE(texts(results.studentTable().rows),
                 QList<QStringList>({
                     {"考生甲", "甲", "一班", "5", "4", "0", "0", "0", "9", "1", "0"},
                     {"𠀋1", "", "", "5", "0", "0", "0", "0", "5", "2", "0"},
                     {"考生乙", "", "", "3", "0", "0", "0", "0", "3", "3", "0"},
                     {"Ｓ1", "全角", "二班", "2", "0", "0", "0", "0", "2", "4", "0"},
                     {"S1", "", "", "1", "0", "0", "0", "0", "1", "5", "1"},
                 }));
        // B gathers "B", the wide "Ｂ" and "b"; E is none of the four options and goes to 其他.
        // Letters nobody chose have no entry in the map, whereas the table prints them as 0.
        QCOMPARE(results.questions().at(0).choices, (QMap<QString, int>{{"A", 1}, {"B", 3}, {"其他", 1}}));
        // The answer has no mark, yet its choice is counted.
        QCOMPARE(results.questions().at(1).choices, (QMap<QString, int>{{"C", 1}}));
    }

    // Answers to kinds the paper no longer holds get columns after the
    // paper's kinds, in the order of their first stored answer.
    void kindsThePaperLacksFollowInTheOrderTheyWereStored()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // 判断题 is stored before 作文题, so its column comes first; the later 判断题 answer of S2 adds to
        // the same column.
        AddAnswer(folder, S4, QStringLiteral("判断题"), 1, QStringLiteral("对"), QStringLiteral("2"));
        AddAnswer(folder, S1, QStringLiteral("作文题"), 1, QStringLiteral("文"), QStringLiteral("7"));
        AddAnswer(folder, S2, QStringLiteral("判断题"), 2, QStringLiteral("错"), QStringLiteral("1"));
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 40);
        QCOMPARE(results.kinds(), Kinds + QStringList({"判断题", "作文题"}));
        // Marks of these extra kinds count in the totals: S4 has 28 + 2 = 30 and S1 has 20 + 7 =
        // 27. S2 rises to 7, which ends its tie with S3 and moves S3 to rank 4.
        QCOMPARE(texts(results.studentTable().rows),
                 QList<QStringList>({
                     {S4, "赵四", "二班", "10", "4", "0", "6", "8", "2", "0", "30", "1", "0"},
                     {S1, "张一", "一班", "10", "4", "0", "6", "0", "0", "7", "27", "2", "0"},
                     {S2, "李二", "一班", "5", "1", "0", "0", "0", "1", "0", "7", "3", "1"},
                     {S3, "王三", "二班", "5", "1", "0", "0", "0", "0", "0", "6", "4", "0"},
                 }));
    }

    // Decimal marks add up exactly: totals that are equal in decimals tie,
    // whichever marks make them.
    void equalTotalsOfDecimalMarksShareARank()
    {
        TestFolder folder;
        AddPaper(folder);
        folder.exec(QStringLiteral("DELETE FROM 学生"));
        // In binary floating point 0.1 + 0.2 comes out slightly above 0.3, which would put S1
        // alone on rank 1.
        AddAnswer(folder, S1, Choice, 1, QStringLiteral("A"), QStringLiteral("0.1"));
        AddAnswer(folder, S1, Choice, 2, QStringLiteral("B"), QStringLiteral("0.2"));
        AddAnswer(folder, S2, Choice, 1, QStringLiteral("A"), QStringLiteral("0.3"));
        AddAnswer(folder, S3, Blanks, 1, QStringLiteral("勾"), QStringLiteral("0.125"));
        AddAnswer(folder, S3, Short, 1, QStringLiteral("分开"), QStringLiteral("0.175"));
        AddAnswer(folder, S4, Choice, 1, QStringLiteral("A"), QStringLiteral("0.29"));
        const PaperResults results = PaperResults::Load(CurrentDb(), Paper, 40);
        QList<QStringList> ranks;
        for (const PaperResults::Student& student : results.students())
            ranks.append({student.examNumber, QString::number(student.total), QString::number(student.rank)});
        // The rank is what proves the tie, since QString::number rounds to six digits and would
        // print 0.3 either way. Three students share rank 1, so the next one has rank 4, not 2.
        QCOMPARE(ranks, QList<QStringList>({{S1, "0.3", "1"}, {S2, "0.3", "1"}, {S3, "0.3", "1"}, {S4, "0.29", "4"}}));
        const PaperResults::ClassSummary& everyone = results.classes().last();
        QCOMPARE(everyone.highest, 0.3);
        QCOMPARE(everyone.lowest, 0.29);
    }

    void thePassPercentIsASetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("percent");
        // An empty text stands for a setting that is never written; the test then skips
        // WriteIniValue and expects the default of 60.
        QTest::newRow("missing") << QString() << 60.0;
        QTest::newRow("number") << "50" << 50.0;
        QTest::newRow("decimal") << "62.5" << 62.5;
        QTest::newRow("no number") << "六十" << 60.0;
        // A value above 100 falls back to 60 and is not cut down to 100.
        QTest::newRow("above 100") << "120" << 60.0;
    }
    void thePassPercentIsASetting()
    {
        QFETCH(QString, stored);
        QFETCH(double, percent);
        TestFolder folder;
        if (!stored.isEmpty())
            WriteIniValue(QStringLiteral("PassPercent"), stored);
        QCOMPARE(PaperResults::PassPercentSetting(), percent);
    }
};

QTEST_MAIN(tst_PaperResults)
#include "tst_PaperResults.moc"
