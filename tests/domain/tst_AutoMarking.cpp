/*
 * Checks automatic marking from the comparison of a single blank up to marking a whole paper and
 * regrading it after a key is corrected. The early tests feed texts to the comparing, splitting
 * and sharing functions without a database; the later ones fill the fixture's paper with answers,
 * run MarkPaper and compare all marks in stored order. Regrading takes two steps: RegradePreview
 * lists the changes and ApplyRegrade writes them, and tests alter marks or keys between these
 * steps. Changes of marks are also followed through 评分记录, which tells hand, automatic and regraded
 * marks apart.
 */
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "domain/AnswerLog.h"
#include "domain/AutoMarking.h"
#include "domain/MarkAudit.h"
#include "exam/ExamFixture.h"
#include "support/StoredValues.h"
#include "support/TestFolder.h"

#include <QTest>

using namespace AutoMarking;

namespace {

const QString First = ExamFixture::FirstStudent;
const QString Second = ExamFixture::SecondStudent;
const QString Choice = QStringLiteral("选择题");
const QString FillIn = QStringLiteral("填空题");
const QString Teacher = QStringLiteral("王芳");

// The id is text here, while AddAnswer and markLine take a number.
AnswerKey keyOf(const QString& student, const QString& kind, const QString& id)
{
    return {ExamFixture::Paper, student, kind, id};
}

// The fixture's paper (选择题 1 "B" and 2 "C" of 5 marks each, 填空题 1 "勾",
// "股" of 4 marks) answered by two students; the calculation answer is for
// the teacher. The second student's second choice was marked by hand.
void addAnsweredPaper(TestFolder& folder)
{
    // The seven answers are stored in this order, and later tests count on it: position 0 is the
    // first student's choice 1 and position 4 the second student's.
    ExamFixture::AddPaper(folder);
    // Lower case on purpose: right only if letter case is ignored.
    ExamFixture::AddAnswer(folder, First, Choice, 1, QStringLiteral("b"));
    ExamFixture::AddAnswer(folder, First, Choice, 2, QStringLiteral("A"));
    ExamFixture::AddAnswer(folder, First, FillIn, 1, QStringLiteral("勾；股"));
    ExamFixture::AddAnswer(folder, First, QStringLiteral("计算题"), 1, QStringLiteral("12"));
    // A full-width letter with a trailing full stop; it equals "B" only after normalising.
    ExamFixture::AddAnswer(folder, Second, Choice, 1, QStringLiteral("Ｂ。"));
    ExamFixture::AddAnswer(folder, Second, Choice, 2, QStringLiteral("C"));
    // One of two blanks is right, which gives 2 of the 4 marks.
    ExamFixture::AddAnswer(folder, Second, FillIn, 1, QStringLiteral("勾\n弦"));
    // Goes through StoreMark rather than AddAnswer, so it counts as marked by hand and also leaves
    // the first line in the record of marks. A failure here returns from this helper only, and the
    // calling test goes on.
    QVERIFY(StoreMark(CurrentDb(), keyOf(Second, Choice, QStringLiteral("2")), QStringLiteral("3"), Teacher));
}

// Every answer's mark in stored order: 学生ID 题目类型 题目编号 得分.
QStringList storedMarks()
{
    QStringList marks;
    // Position 3, the answer's text, is left out, so the expected lists show marks only.
    for (const QStringList& row : ExamFixture::StoredAnswers())
        marks << QStringList{row.at(0), row.at(1), row.at(2), row.at(4)}.join(QLatin1Char(' '));
    return marks;
}

QString markLine(const QString& student, const QString& kind, int id, const QString& mark)
{
    // The number and mark are filled in after the student and kind, so the line has the same shape
    // as those of storedMarks().
    return QStringLiteral("%1 %2 %3 %4").arg(student, kind).arg(id).arg(mark);
}

// The records of marks in stored order: 学生ID 题目类型 题目编号 原得分 新得分 方式 操作人.
QStringList records()
{
    QStringList lines;
    // The rowid order is the order of writing, which lets a test check which mark was recorded
    // first. A time in the wrong form adds a line of its own, so the comparison fails and shows
    // the bad value.
    for (const QVariantMap& row : StoredRows(QStringLiteral(
             "SELECT 学生ID, 题目类型, 题目编号, 原得分, 新得分, 方式, 操作人, 时间 FROM 评分记录 ORDER BY rowid"))) {
        // The database's clock, to the millisecond.
        if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                 .match(row.value(QStringLiteral("时间")).toString())
                 .hasMatch())
            lines << QStringLiteral("bad time ") + row.value(QStringLiteral("时间")).toString();
        QStringList fields;
        for (const char* column : {"学生ID", "题目类型", "题目编号", "原得分", "新得分", "方式", "操作人"}) {
            const QVariant value = row.value(QString::fromUtf8(column));
            // Null is written out, so that a first mark reads as "NULL 3" and cannot be mistaken
            // for an empty old mark.
            fields << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        lines << fields.join(QLatin1Char(' '));
    }
    return lines;
}

}

class tst_AutoMarking : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a student's text, the standard answer with its variants parted by bars, and
    // whether they match. Edge spaces, closing punctuation, letter case and character width are
    // forgiven; anything inside the text counts.
    void blanksAreComparedNormalised_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<bool>("right");
        QTest::newRow("the same") << "北京"
                                  << "北京" << true;
        QTest::newRow("another city") << "上海"
                                      << "北京" << false;
        QTest::newRow("surrounding spaces") << "  北京 "
                                            << "北京" << true;
        QTest::newRow("ideographic spaces") << "\u3000北京\u3000"
                                            << "北京" << true;
        // Only the ends are trimmed; removing inner spaces as well would make this match.
        QTest::newRow("a space inside counts") << "北 京"
                                               << "北京" << false;
        QTest::newRow("trailing full stop") << "北京。"
                                            << "北京" << true;
        // More than one closing sign is dropped, not just the last.
        QTest::newRow("trailing signs") << "北京!?."
                                        << "北京" << true;
        QTest::newRow("letter case") << "h2o"
                                     << "H2O" << true;
        QTest::newRow("full-width letters and digits") << "Ｈ２Ｏ"
                                                       << "H2O" << true;
        QTest::newRow("full-width in the standard") << "abc"
                                                    << "ＡＢＣ" << true;
        // The point stands inside the number and must count; "3.1" must not pass for "3.14" either
        // by its beginning or by rounding.
        QTest::newRow("a decimal point stays") << "3.1"
                                               << "3.14" << false;
        // A closing bracket belongs to the answer and is not dropped with the punctuation, or
        // "f(x)" and "f(x" would come closer than they are.
        QTest::newRow("brackets stay") << "f(x)"
                                       << "f(x" << false;
        QTest::newRow("first variant") << "北京"
                                       << "北京|北京市" << true;
        QTest::newRow("second variant") << "北京市"
                                        << "北京|北京市" << true;
        // Each variant is trimmed by itself after the split at the bar.
        QTest::newRow("variant with spaces") << "北京市"
                                             << "北京 | 北京市 " << true;
        QTest::newRow("full-width bar") << "北京市"
                                        << "北京｜北京市" << true;
        // The whole text has to match; containing the standard answer is not enough.
        QTest::newRow("not a variant") << "北京市"
                                       << "北京" << false;
        QTest::newRow("empty answer") << ""
                                      << "北京" << false;
        // The closing bar leaves an empty variant, and the answer is empty once trimmed. The two
        // must not match, or leaving the blank open would earn marks.
        QTest::newRow("empty answer, empty variant") << " "
                                                     << "北京|" << false;
    }

    void blanksAreComparedNormalised()
    {
        QFETCH(QString, answer);
        QFETCH(QString, standard);
        QFETCH(bool, right);
        QCOMPARE(BlankIsRight(answer, standard), right);
    }

    // Line ends split first, and semicolons of either width only when there is no line end.
    void answerSplitsIntoBlanks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("blanks");
        QTest::newRow("a line each") << "勾\n股" << QStringList{"勾", "股"};
        // The last line end closes "股" and must not add an empty third blank.
        QTest::newRow("lines with carriage returns, last ended") << "勾\r\n股\r\n" << QStringList{"勾", "股"};
        QTest::newRow("semicolon") << "勾;股" << QStringList{"勾", "股"};
        QTest::newRow("full-width semicolon") << "勾；股" << QStringList{"勾", "股"};
        // The empty middle blank is kept, so that "弦" stays third and is compared with the third
        // standard answer.
        QTest::newRow("an empty blank") << "勾;;弦" << QStringList{"勾", "", "弦"};
        QTest::newRow("plain text") << "勾股" << QStringList{"勾股"};
        // With a line end present, a semicolon is part of the blank's text.
        QTest::newRow("lines win over semicolons") << "a;b\nc" << QStringList{"a;b", "c"};
    }

    void answerSplitsIntoBlanks()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, blanks);
        QCOMPARE(AnswerBlanks(answer), blanks);
    }

    // A fill-in question's marks are shared over its blanks.
    void fillInMarks_data()
    {
        // The mark is the question's marks times the right blanks over all blanks of the standard,
        // rounded to two decimals and written without closing zeros.
        QTest::addColumn<QStringList>("standard");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("marks");
        QTest::addColumn<QString>("mark");
        const QStringList three{"甲", "乙|乙方", "丙"};
        QTest::newRow("all three") << three << "甲\n乙方\n丙" << 6.0 << "6";
        // 6 × 2 / 3 = 4; "乙" alone is enough for the variant "乙|乙方".
        QTest::newRow("two of three") << three << "甲;乙;丁" << 6.0 << "4";
        // 5 × 1 / 3 gives 1.67. The two blanks not answered count as wrong, since the share is
        // taken over the standard's three and not over the one given.
        QTest::newRow("one of three, five marks") << three << "甲" << 5.0 << "1.67";
        // The marks are rounded once at the end: 10 / 3 gives 3.33, whereas doubling the rounded
        // 1.67 would give 3.34.
        QTest::newRow("two of three, five marks") << three << "甲；乙" << 5.0 << "3.33";
        QTest::newRow("none") << three << "丁;戊;己" << 6.0 << "0";
        // With a single standard blank the answer is not split. "a；b" is compared whole and equals
        // "a;b" once its width is normalised, so it takes all 3 marks.
        QTest::newRow("one blank takes the whole text") << QStringList{"a;b"} << "a；b" << 3.0 << "3";
    }

    void fillInMarks()
    {
        QFETCH(QStringList, standard);
        QFETCH(QString, answer);
        QFETCH(double, marks);
        QFETCH(QString, mark);
        QCOMPARE(MarkFor(FillIn, StandardAnswer::FillIn(standard), answer, marks), mark);
    }

    // Numbered lines appear only for a fill-in answer with more than one blank. A single blank is
    // returned as it stands, and so is a choice answer, even with a semicolon in it.
    void theGradingWindowShowsBlanksALine()
    {
        QCOMPARE(ReadableAnswer(FillIn, QStringLiteral("勾；股")), QStringLiteral("空1为:勾\r\n空2为:股\r\n"));
        QCOMPARE(ReadableAnswer(FillIn, QStringLiteral("勾股")), QStringLiteral("勾股"));
        QCOMPARE(ReadableAnswer(Choice, QStringLiteral("A;B")), QStringLiteral("A;B"));
    }

    // The paper marked by hand calculation: choices 5 or 0, the fill-in's
    // 4 marks halved per blank; the hand mark and the calculation stay.
    void marksThePaperAndKeepsWhatATeacherTyped()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // A null student marks everyone. Of the seven answers, the calculation and the choice
        // already marked by hand are passed over, which leaves 5. The name given is the person
        // recorded for the marks.
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), QStringLiteral("李老师")), 5);
        QCOMPARE(storedMarks(),
                 (QStringList{markLine(First, Choice, 1, "5"), markLine(First, Choice, 2, "0"),
                              markLine(First, FillIn, 1, "4"), markLine(First, "计算题", 1, "NULL"),
                              markLine(Second, Choice, 1, "5"), markLine(Second, Choice, 2, "3"),
                              markLine(Second, FillIn, 1, "2")}));
        // The sums mix both sources: 5 + 0 for the first student, and an automatic 5 plus the
        // teacher's 3 for the second.
        QCOMPARE(MarkSum(CurrentDb(), ExamFixture::Paper, First, Choice).toDouble(), 5.0);
        QCOMPARE(MarkSum(CurrentDb(), ExamFixture::Paper, Second, Choice).toDouble(), 8.0);
        QCOMPARE(MarkSum(CurrentDb(), ExamFixture::Paper, Second, FillIn).toDouble(), 2.0);
        // Marking again finds nothing left to mark.
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), QStringLiteral("李老师")), 0);
    }

    void marksOneStudentOnly()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // Two and not three: the second student's other choice has its hand mark already. The
        // first student's answers must all stay null.
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, Second, Teacher), 2);
        QCOMPARE(storedMarks(),
                 (QStringList{markLine(First, Choice, 1, "NULL"), markLine(First, Choice, 2, "NULL"),
                              markLine(First, FillIn, 1, "NULL"), markLine(First, "计算题", 1, "NULL"),
                              markLine(Second, Choice, 1, "5"), markLine(Second, Choice, 2, "3"),
                              markLine(Second, FillIn, 1, "2")}));
    }

    // A question whose standard answer is empty, or a blank of it, stays for the teacher.
    void anEmptyStandardAnswerIsLeftToTheTeacher()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // A lone space counts as an empty key. Marking against it would give every student 0.
        folder.exec(QStringLiteral("UPDATE 选择题 SET 答案=' ' WHERE ID=1"));
        // One empty blank holds back the whole question, even though the other blank could still
        // be compared.
        folder.exec(QStringLiteral("UPDATE 填空题 SET K2='' WHERE ID=1"));
        // Only choice 2 is left to mark: "A" against "C" gives 0.
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, First, Teacher), 1);
        QCOMPARE(storedMarks().mid(0, 3),
                 (QStringList{markLine(First, Choice, 1, "NULL"), markLine(First, Choice, 2, "0"),
                              markLine(First, FillIn, 1, "NULL")}));
    }

    // An older database's second row of a question counts nowhere and is not marked.
    void onlyTheFirstRowOfAQuestionIsMarked()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamFixture::AddAnswer(folder, First, Choice, 1, QStringLiteral("A"));
        ExamFixture::AddAnswer(folder, First, Choice, 1, QStringLiteral("B"));
        // The first row holds the wrong answer and the second the right one, so a mark of 0 on the
        // first and null on the second shows which of them was used.
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), Teacher), 1);
        QCOMPARE(storedMarks(), (QStringList{markLine(First, Choice, 1, "0"), markLine(First, Choice, 1, "NULL")}));
    }

    // Takes the second student's answers through all three ways of marking and expects one record
    // for each mark written, with the old mark, the new one, the way and the person.
    void everyWayOfMarkingIsRecorded()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        QVERIFY(StoreMark(CurrentDb(), keyOf(Second, Choice, QStringLiteral("2")), QStringLiteral("4"), Teacher));
        MarkPaper(CurrentDb(), ExamFixture::Paper, Second, QStringLiteral("李老师"));
        folder.exec(QStringLiteral("UPDATE 选择题 SET 答案='D' WHERE ID=1"));
        // The first student's answer to this question was never marked, so it has no mark to
        // regrade; only the second student's 5 turns into 0.
        const QList<RegradeChange> changes = RegradePreview(CurrentDb(), Choice, QStringLiteral("1"));
        QCOMPARE(ApplyRegrade(CurrentDb(), changes, QStringLiteral("张主任")), 1);
        // The first line comes from addAnsweredPaper. MarkPaper recorded the fill-in before the
        // choice here, although the choice was answered first, so the order of records is not the
        // order of answers.
        QCOMPARE(records(),
                 (QStringList{
                     QStringLiteral("%1 选择题 2 NULL 3 手动 王芳").arg(Second),
                     QStringLiteral("%1 选择题 2 3 4 手动 王芳").arg(Second),
                     QStringLiteral("%1 填空题 1 NULL 2 自动 李老师").arg(Second),
                     QStringLiteral("%1 选择题 1 NULL 5 自动 李老师").arg(Second),
                     QStringLiteral("%1 选择题 1 5 0 重新评分 张主任").arg(Second),
                 }));
        // The history is narrowed to one question and runs from oldest to newest, so last() is the
        // change from 3 to 4.
        const QList<MarkAudit::Entry> history = MarkAudit::History(CurrentDb(), keyOf(Second, Choice, "2"));
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.last().oldMark.toString(), QStringLiteral("3"));
        QCOMPARE(history.last().newMark.toString(), QStringLiteral("4"));
        QCOMPARE(history.last().how, MarkAudit::ByHand);
        QCOMPARE(history.last().person, Teacher);
    }

    // After the key of 选择题 1 is corrected from B to D, the preview lists the
    // automatic marks that change and writes nothing; a mark a teacher typed
    // over an automatic one stays out of it.
    void regradePreviewThenApply()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        // Put in before the third student's answer, it takes position 7 and stays unmarked; the
        // third student's choice becomes the last row.
        ExamFixture::AddAnswer(folder, Second, QStringLiteral("计算题"), 1, QStringLiteral("12"));
        // A third student whose "D" is wrong under the old key and right under the new one, so
        // that the preview has a mark that rises as well as one that falls.
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010003', '学生', '全部')"));
        ExamFixture::AddAnswer(folder, QStringLiteral("202401010003"), Choice, 1, QStringLiteral("D"));
        // The five of addAnsweredPaper and the new choice, which gets 0 under the key "B".
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), Teacher), 6);
        // The teacher gives the first student 2 of the 5 marks by hand.
        QVERIFY(StoreMark(CurrentDb(), keyOf(First, Choice, "1"), QStringLiteral("2"), Teacher));
        // A lower-case key must work as well, since the standard answer is normalised like the
        // student's.
        folder.exec(QStringLiteral("UPDATE 选择题 SET 答案='d' WHERE ID=1"));

        const QList<RegradeChange> changes = RegradePreview(CurrentDb(), Choice, QStringLiteral("1"));
        QStringList shown;
        for (const RegradeChange& change : changes)
            shown << QStringLiteral("%1 %2 %3").arg(change.key.student, change.oldMark, change.newMark);
        // The first student's "b" is wrong now too, but the 2 typed by hand keeps it off the list.
        // The others go from 5 to 0 and from 0 to 5.
        QCOMPARE(shown, (QStringList{QStringLiteral("%1 5 0").arg(Second), QStringLiteral("202401010003 0 5")}));
        const QStringList before = storedMarks();
        // Still 5 after the preview, so nothing has been written yet.
        QCOMPARE(before.at(4), markLine(Second, Choice, 1, "5"));

        QCOMPARE(ApplyRegrade(CurrentDb(), changes, Teacher), 2);
        // Starting from the earlier marks and altering two positions shows that no other row was
        // touched, the teacher's 2 among them.
        QStringList after = before;
        after[4] = markLine(Second, Choice, 1, "0");
        after.last() = markLine(QStringLiteral("202401010003"), Choice, 1, "5");
        QCOMPARE(storedMarks(), after);
        // Nothing is left to change.
        QVERIFY(RegradePreview(CurrentDb(), Choice, QStringLiteral("1")).isEmpty());
    }

    // A file of the version before opens with the record of marks added,
    // and its marks are recorded from then on.
    void aVersion2FileGetsTheRecordOfMarks()
    {
        TestFolder folder;
        if (TestFolder::OnServer())
            QSKIP("a server is not migrated on opening but by examdb upgrade --server, which "
                  "server.tst_ExamRoomClock::anOlderServerIsUpgraded runs");
        addAnsweredPaper(folder);
        // Takes the database back to how version 2 kept it. It comes after the answers are added,
        // because adding them already uses StoreMark and so the record of marks.
        folder.backToVersion(2);
        // Drops the open connection; the next CurrentDb() opens the file again, and that is when
        // it is brought up to date.
        ResetCurrentDb();
        QCOMPARE(MarkPaper(CurrentDb(), ExamFixture::Paper, First, Teacher), 3);
        QCOMPARE(StoredValue(QStringLiteral("PRAGMA user_version")).toInt(), Schema::CurrentVersion);
        // Only the three marks just given are recorded. The hand mark from addAnsweredPaper has no
        // record any more, as it was made before the step back.
        QCOMPARE(records().size(), 3);
    }

    // A mark typed between the preview and applying it stays.
    void regradeLeavesAMarkChangedSinceThePreview()
    {
        TestFolder folder;
        addAnsweredPaper(folder);
        MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), Teacher);
        // Both students had answered B and received 5, so the new key "A" would take each of them
        // to 0.
        folder.exec(QStringLiteral("UPDATE 选择题 SET 答案='A' WHERE ID=1"));
        const QList<RegradeChange> changes = RegradePreview(CurrentDb(), Choice, QStringLiteral("1"));
        QCOMPARE(changes.size(), 2);
        // Typed after the list was made, so its entry for the first student still names 5 as the
        // old mark.
        QVERIFY(StoreMark(CurrentDb(), keyOf(First, Choice, "1"), QStringLiteral("1"), Teacher));
        // The stale entry is skipped and not counted, while the rest of the list is still applied:
        // one outdated mark does not stop the others.
        QCOMPARE(ApplyRegrade(CurrentDb(), changes, Teacher), 1);
        QCOMPARE(storedMarks().at(0), markLine(First, Choice, 1, "1"));
        QCOMPARE(storedMarks().at(4), markLine(Second, Choice, 1, "0"));
    }
};

QTEST_GUILESS_MAIN(tst_AutoMarking)
#include "tst_AutoMarking.moc"
