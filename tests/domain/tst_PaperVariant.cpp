/*
 * Checks how a seed and a variant index give each paper variant its own order of questions and
 * options, and how answers are translated between the letters a student sees and the stored ones.
 * The first tests call PaperVariant directly and need no database. The later ones set up a
 * TestFolder with the ExamFixture paper, compose questions from it, and store and read the variant
 * settings. An order is a list of stored places throughout: the entry at position i names the
 * stored item shown at position i.
 */
#include "core/AppError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamQuestions.h"
#include "domain/PaperVariant.h"
#include "domain/PaperVariantSettings.h"
#include "exam/ExamFixture.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

// Fixed, so that each run sees the same orders. The literal orders expected in
// theSameSeedGivesTheSameOrder hold for this value only.
constexpr quint64 Seed = 20261224;
const QString Choice = QStringLiteral("选择题");

// Takes the list by value, so the caller's order stays as it was.
QList<int> sorted(QList<int> order)
{
    std::sort(order.begin(), order.end());
    return order;
}

// The stored order itself: places(4) is 0, 1, 2, 3, and places(0) is an empty list.
QList<int> places(int count)
{
    QList<int> result(count);
    std::iota(result.begin(), result.end(), 0);
    return result;
}

// The options of a question shown in the variant's order.
QStringList shownOptions(const QStringList& options, const QList<int>& order)
{
    // With the order 2, 0, 3, 1 the options 上海, 广州, 北京, 深圳 come out as 北京, 上海, 深圳, 广州. Each place
    // must lie within the options, since at() checks its range only by an assertion.
    QStringList shown;
    for (const int place : order)
        shown << options.at(place);
    return shown;
}

// The option text a line "X:  text" of a composed question shows under the letter.
QString optionUnder(const QString& questionText, const QString& letter)
{
    // The multiline option lets ^ and $ match at each line of the question text, not just at its
    // ends. The space before the letter is part of the pattern. If no line matches, the capture
    // and so the result are empty.
    const QRegularExpression line(QStringLiteral("^ %1:  (.*)$").arg(letter), QRegularExpression::MultilineOption);
    return line.match(questionText).captured(1).trimmed();
}

}

// A slot ending in _data fills a table, and the slot of the same name without that ending runs
// once for each row of it.
class tst_PaperVariant : public QObject
{
    Q_OBJECT

private slots:
    void eachVariantIsAPermutation_data()
    {
        QTest::addColumn<int>("count");
        // 0 and 1 are the edge cases: there is nothing to shuffle, but the call must still return
        // a list of the right length.
        for (const int count : {0, 1, 2, 5, 40})
            QTest::addRow("%d questions", count) << count;
    }
    void eachVariantIsAPermutation()
    {
        QFETCH(int, count);
        const QStringList options{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                  QStringLiteral("丁")};
        for (int index = 0; index < 6; ++index) {
            const PaperVariant variant(Seed, index);
            // Sorting must give back 0 to count - 1. That proves that no question is lost,
            // repeated or out of range, whatever the order is.
            QCOMPARE(sorted(variant.questionOrder(Choice, count)), places(count));
            QCOMPARE(sorted(variant.optionOrder(QString::number(count), options)), places(4));
        }
        // Variant A is the paper as stored.
        QCOMPARE(PaperVariant(Seed, 0).questionOrder(Choice, count), places(count));
        // A variant built without seed and index behaves like index 0 and keeps the stored order
        // of the options.
        QCOMPARE(PaperVariant().optionOrder(QStringLiteral("1"), options), places(4));
    }

    void theSameSeedGivesTheSameOrder()
    {
        const PaperVariant first(Seed, 1);
        // A second object is built from the same values, so the equal orders below cannot come
        // from state kept in the first one.
        const PaperVariant again(Seed, 1);
        const QStringList options{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        for (const QString& kind : ExamFixture::Kinds)
            QCOMPARE(again.questionOrder(kind, 12), first.questionOrder(kind, 12));
        for (int question = 1; question <= 12; ++question) {
            QCOMPARE(again.optionOrder(QString::number(question), options),
                     first.optionOrder(QString::number(question), options));
        }
        // The algorithm is fixed: a paper's variants printed last year are
        // the ones its students see today, whatever PC or build shows them.
        QCOMPARE(first.questionOrder(Choice, 8), (QList<int>{7, 3, 6, 5, 0, 4, 2, 1}));
        // For question 7 the stored option D is shown under A, and the stored A, B and C move to
        // B, C and D.
        QCOMPARE(first.optionOrder(QStringLiteral("7"), options), (QList<int>{3, 0, 1, 2}));
    }

    void differentVariantsDiffer()
    {
        const QStringList options{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        QSet<QList<int>> questionOrders;
        QSet<QList<int>> optionOrders;
        for (int index = 0; index < 5; ++index) {
            const PaperVariant variant(Seed, index);
            questionOrders.insert(variant.questionOrder(Choice, 10));
            // Four options have only 24 orders, so two variants may well agree on a single
            // question. The orders of ten questions are joined into one list of 40 places, and
            // these lists are compared instead.
            QList<int> allOptions;
            for (int question = 1; question <= 10; ++question)
                allOptions << variant.optionOrder(QString::number(question), options);
            optionOrders.insert(allOptions);
        }
        // The set drops duplicates, so a size of 5 means that no two of the five variants, the
        // stored order included, are alike.
        QCOMPARE(questionOrders.size(), 5);
        QCOMPARE(optionOrders.size(), 5);
        // Another seed orders the same variant otherwise.
        QVERIFY(PaperVariant(Seed + 1, 1).questionOrder(Choice, 10) != PaperVariant(Seed, 1).questionOrder(Choice, 10));
        // Each kind has an order of its own.
        QVERIFY(PaperVariant(Seed, 1).questionOrder(QStringLiteral("填空题"), 10)
                != PaperVariant(Seed, 1).questionOrder(Choice, 10));
    }

    void optionsThatSpeakOfTheOthersStayLast_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("以上都对") << QStringLiteral("以上都对") << true;
        QTest::newRow("以上都不对") << QStringLiteral("以上都不对") << true;
        QTest::newRow("都对") << QStringLiteral("都对") << true;
        QTest::newRow("都不对") << QStringLiteral("都不对") << true;
        QTest::newRow("以上均正确") << QStringLiteral("以上均正确") << true;
        QTest::newRow("以上均不正确") << QStringLiteral("以上均不正确") << true;
        QTest::newRow("以上皆是") << QStringLiteral("以上皆是") << true;
        QTest::newRow("以上皆非") << QStringLiteral("以上皆非") << true;
        QTest::newRow("以上答案都不对") << QStringLiteral("以上答案都不对") << true;
        // Spaces around and inside the text and a closing full stop must not hide the phrase.
        QTest::newRow("spaces and a full stop") << QStringLiteral("  以上 都对。 ") << true;
        QTest::newRow("full-width spaces") << QStringLiteral("　以上都不对　") << true;
        QTest::newRow("all of the above") << QStringLiteral("All of the above.") << true;
        QTest::newRow("full-width none of the above") << QStringLiteral("ｎｏｎｅ ｏｆ ｔｈｅ ａｂｏｖｅ") << true;
        // From here on the texts only resemble the phrases: one goes on after 都是, others are just
        // a fragment such as 以上 or 对. They must be shuffled like other options.
        QTest::newRow("an answer that begins so") << QStringLiteral("都是哺乳动物") << false;
        QTest::newRow("a plain answer") << QStringLiteral("北京") << false;
        QTest::newRow("以上 alone") << QStringLiteral("以上") << false;
        QTest::newRow("对 alone") << QStringLiteral("对") << false;
    }
    void optionsThatSpeakOfTheOthersStayLast()
    {
        QFETCH(QString, text);
        QFETCH(bool, pinned);
        QCOMPARE(PaperVariant::IsPinnedOption(text), pinned);
        const QStringList options{QStringLiteral("猫"), QStringLiteral("狗"), QStringLiteral("鱼"), text};
        // Becomes true once any order puts something other than the tested text, stored at place
        // 3, in the last position.
        bool lastMoved = false;
        // Starts at 1 because index 0 never moves anything. Five variants of 20 questions give 100
        // orders: a pinned text must stay last in all of them, and a plain one must leave the end
        // at least once.
        for (int index = 1; index < 6; ++index) {
            for (int question = 1; question <= 20; ++question)
                lastMoved =
                    lastMoved || PaperVariant(Seed, index).optionOrder(QString::number(question), options).last() != 3;
        }
        // Checks both directions at once: pinned texts never move, and the others are not held in
        // place by mistake.
        QCOMPARE(lastMoved, !pinned);
    }

    void emptyAndPinnedOptionsKeepTheirPlaces()
    {
        // The pinned text sits in the middle here, at place 1, and the null option at place 3.
        // Both must keep their stored place rather than be pushed to the end.
        const QStringList options{QStringLiteral("猫"), QStringLiteral("以上都对"), QStringLiteral("鱼"), QString()};
        QSet<QList<int>> orders;
        for (int question = 1; question <= 20; ++question) {
            const QList<int> order = PaperVariant(Seed, 1).optionOrder(QString::number(question), options);
            QCOMPARE(order.at(1), 1);
            QCOMPARE(order.at(3), 3);
            orders.insert(order);
        }
        // The two others do change places.
        QCOMPARE(orders.size(), 2);
    }

    void answerLettersMapBothWays_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // Shown under A, B, C, D are the stored options C, A, D, B.
        QTest::newRow("A") << QStringLiteral("A") << QStringLiteral("C");
        QTest::newRow("B") << QStringLiteral("B") << QStringLiteral("A");
        // Lower case c counts as C, the third position, whose entry in the order is 3, the stored
        // option D.
        QTest::newRow("lower case") << QStringLiteral("c") << QStringLiteral("D");
        QTest::newRow("full width with a full stop") << QStringLiteral("Ｄ。") << QStringLiteral("B");
        // A leads to C and D to B. The result lists the stored letters in alphabetical order
        // without a separator, hence BC and not CB.
        QTest::newRow("two letters") << QStringLiteral("A, D") << QStringLiteral("BC");
        // A text without any option letter is no choice to translate, so it must come back
        // unchanged. The same goes for E, which has no place among four options.
        QTest::newRow("no letter") << QStringLiteral("不知道") << QStringLiteral("不知道");
        QTest::newRow("a letter of no option") << QStringLiteral("E") << QStringLiteral("E");
        QTest::newRow("empty") << QString() << QString();
    }
    void answerLettersMapBothWays()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const QList<int> order{2, 0, 3, 1};
        QCOMPARE(PaperVariant::StoredAnswer(shown, order), stored);
        // The round trip starts from the stored form because the shown one need not come back as
        // typed: "A, D" would return as AD. For BC, the shown letters are A and D, which lead back
        // to BC.
        QCOMPARE(PaperVariant::StoredAnswer(PaperVariant::ShownAnswer(stored, order), order), stored);
        // Under the stored order nothing changes.
        QCOMPARE(PaperVariant::StoredAnswer(shown, places(4)), shown);
        // The text must come back exactly as typed here: "c" is not turned into C, and "A, D"
        // keeps its comma.
        QCOMPARE(PaperVariant::ShownAnswer(shown, places(4)), shown);
    }

    void neighboursGetDifferentVariants()
    {
        // The numbers at the end run on by one from seat to seat, and this is what the next check
        // relies on.
        const QStringList room{QStringLiteral("202401010001"), QStringLiteral("202401010002"),
                               QStringLiteral("202401010003"), QStringLiteral("202401010004")};
        for (const int count : {2, 3}) {
            for (int seat = 0; seat + 1 < room.size(); ++seat) {
                const int here = PaperVariant::IndexFor(room.at(seat), Seed, count);
                QVERIFY(here >= 0 && here < count);
                // Next numbers get next variants, wrapping at the end: with three variants, a
                // student with index 2 is followed by one with index 0.
                QCOMPARE(PaperVariant::IndexFor(room.at(seat + 1), Seed, count), (here + 1) % count);
            }
        }
        // The seed decides where the count starts.
        QVERIFY(PaperVariant::IndexFor(room.at(0), Seed, 2) != PaperVariant::IndexFor(room.at(0), Seed + 1, 2));
        // A 考号 without digits at its end is placed too, always the same.
        const int lettered = PaperVariant::IndexFor(QStringLiteral("一班张三"), Seed, 3);
        QVERIFY(lettered >= 0 && lettered < 3);
        QCOMPARE(PaperVariant::IndexFor(QStringLiteral("一班张三"), Seed, 3), lettered);
        // With a single variant the index is 0 for any student and seed, because it must stay
        // below the count.
        QCOMPARE(PaperVariant::IndexFor(room.at(1), Seed, 1), 0);
    }

    void theKeysLetterFollowsTheOptions()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // Question 2: 中国的首都是? with 北京 under C.
        for (int index = 0; index < 6; ++index) {
            // Index 0 is included, so the stored paper goes through the same checks as the
            // shuffled variants.
            const QuestionView view = ComposeQuestion(CurrentDb(), ExamFixture::Paper, Choice, QStringLiteral("2"),
                                                      PaperVariant(Seed, index));
            const QString letter = view.standardAnswer.trimmed();
            // The key must name the letter under which 北京 now stands, and the next check
            // translates that letter back to the stored C. Shuffling the options without moving
            // the key, or the reverse, fails here.
            QCOMPARE(optionUnder(view.questionText, letter), QStringLiteral("北京"));
            QCOMPARE(PaperVariant::StoredAnswer(letter, view.optionOrder), QStringLiteral("C"));
            QStringList shown;
            // Reads all the options back from the composed text, so that the order reported in the
            // view is compared with what the student really sees.
            for (const QString& each : PaperVariant::OptionLetters())
                shown << optionUnder(view.questionText, each);
            QCOMPARE(shown,
                     shownOptions({QStringLiteral("上海"), QStringLiteral("广州"), QStringLiteral("北京"),
                                   QStringLiteral("深圳")},
                                  view.optionOrder));
        }
    }

    void theSettingsAreStoredWithThePaper()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        using namespace PaperVariantSettings;
        // A paper without stored variant settings counts as having one variant.
        QCOMPARE(VariantsOf(CurrentDb(), ExamFixture::Paper).count, 1);

        // No seed given and none stored: one is drawn.
        folder.services().setRandomSeed(4242);
        // The scripted service supplies the seed, so the drawn value is known. It must be returned
        // and also stored, or the variants would change at the next reading.
        const Variants drawn = SetVariants(CurrentDb(), ExamFixture::Paper, 3, std::nullopt);
        QCOMPARE(drawn.count, 3);
        QCOMPARE(drawn.seed, quint64(4242));
        QCOMPARE(VariantsOf(CurrentDb(), ExamFixture::Paper).seed, quint64(4242));
        // Set again without a seed, the stored one stays.
        QCOMPARE(SetVariants(CurrentDb(), ExamFixture::Paper, 2, std::nullopt).seed, quint64(4242));
        QCOMPARE(VariantsOf(CurrentDb(), ExamFixture::Paper).count, 2);
        // A seed passed in replaces the stored 4242, and the student's index further down is
        // worked out from this 77.
        QCOMPARE(SetVariants(CurrentDb(), ExamFixture::Paper, 2, 77).seed, quint64(77));
        // Letters count from A as 0. With two variants B is index 1, the last valid one, and C is
        // refused.
        QCOMPARE(VariantOfLetter(CurrentDb(), ExamFixture::Paper, QStringLiteral("B")).index(), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, VariantOfLetter(CurrentDb(), ExamFixture::Paper, QStringLiteral("C")));
        // The student's variant comes from the 考号 and the stored seed.
        QCOMPARE(VariantForStudent(CurrentDb(), ExamFixture::Paper, ExamFixture::SecondStudent).index(),
                 PaperVariant::IndexFor(ExamFixture::SecondStudent, 77, 2));

        // One variant is none: every student gets the paper as stored.
        SetVariants(CurrentDb(), ExamFixture::Paper, 1, std::nullopt);
        QCOMPARE(VariantsOf(CurrentDb(), ExamFixture::Paper).count, 1);
        QVERIFY(VariantForStudent(CurrentDb(), ExamFixture::Paper, ExamFixture::SecondStudent).isOriginal());
        // A length set before stays.
        folder.exec(QStringLiteral("UPDATE 试卷设置 SET 考试分钟=45"));
        SetVariants(CurrentDb(), ExamFixture::Paper, 2, std::nullopt);
        // Setting the variants must change only their own columns. Replacing the whole row would
        // lose the 45 minutes.
        QCOMPARE(ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT 考试分钟 FROM 试卷设置")).toInt(), 45);
    }

    void aWrongCountOrPaperIsRefused_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("count");
        // The counts 0 and 27 lie just outside the range of one variant per letter from A to Z.
        QTest::newRow("no variant") << ExamFixture::Paper << 0;
        QTest::newRow("more than A to Z") << ExamFixture::Paper << 27;
        // The count is valid here, so the unknown paper name is the only reason left to refuse.
        QTest::newRow("no such paper") << QStringLiteral("别的试卷") << 2;
    }
    void aWrongCountOrPaperIsRefused()
    {
        QFETCH(QString, paper);
        QFETCH(int, count);
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // A seed is passed in each case, so the refusal cannot be due to a missing one.
        QVERIFY_THROWS_EXCEPTION(AppError, PaperVariantSettings::SetVariants(CurrentDb(), paper, count, 5));
        // A refused call must leave no settings row behind, not even for the paper that does
        // exist.
        QCOMPARE(ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT count(*) FROM 试卷设置")).toInt(), 0);
    }
};

// Runs with a QCoreApplication only, so the tests need no display and must not create widgets or
// other GUI objects.
QTEST_GUILESS_MAIN(tst_PaperVariant)
#include "tst_PaperVariant.moc"
