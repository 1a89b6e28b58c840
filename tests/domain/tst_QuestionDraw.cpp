#include "core/DbTransaction.h"
#include "core/clsCurrentDb.h"
#include "domain/QuestionDraw.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <stdexcept>

Q_DECLARE_METATYPE(QuestionDraw::Method)
Q_DECLARE_METATYPE(std::optional<QuestionDraw::Method>)

namespace {

const QString Kind = QStringLiteral("选择题");

// Six questions whose IDs leave gaps: 3, 5, 6 and 9 were deleted.
const QList<qint64> GappedIds{1, 2, 4, 7, 8, 10};

void addGappedBank()
{
    for (const qint64 id : GappedIds)
        PaperTest::addQuestion(Kind, id);
}

QString setKey(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

qint64 binomial(qint64 n, qint64 k)
{
    qint64 result = 1;
    for (qint64 i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

}

class tst_QuestionDraw : public QObject
{
    Q_OBJECT

private slots:
    // Every set of k questions comes up equally often: a chi-square test
    // over all C(6, k) sets, at the 0.1 % level of significance.
    void everySetIsEquallyLikely_data()
    {
        QTest::addColumn<QuestionDraw::Method>("method");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("bound");
        // Critical values of chi-square at p = 0.001 for 14 and 19 degrees of freedom.
        QTest::newRow("look-up, 2 of 6") << QuestionDraw::Method::Lookup << 2 << 36.12;
        QTest::newRow("shuffle, 2 of 6") << QuestionDraw::Method::Shuffle << 2 << 36.12;
        QTest::newRow("look-up, 3 of 6") << QuestionDraw::Method::Lookup << 3 << 43.82;
        QTest::newRow("shuffle, 3 of 6") << QuestionDraw::Method::Shuffle << 3 << 43.82;
    }

    void everySetIsEquallyLikely()
    {
        QFETCH(QuestionDraw::Method, method);
        QFETCH(int, count);
        QFETCH(double, bound);
        TestFolder folder;
        addGappedBank();
        QuestionDraw draw(12345);
        const qint64 sets = binomial(GappedIds.size(), count);
        const int draws = int(sets) * 300;
        QHash<QString, int> seen;
        const QSet<qint64> existing(GappedIds.begin(), GappedIds.end());
        for (int i = 0; i < draws; ++i) {
            const QList<qint64> ids = draw.Draw(
                CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, count), count, method);
            QCOMPARE(ids.size(), count);
            const QSet<qint64> distinct(ids.begin(), ids.end());
            QCOMPARE(distinct.size(), count);
            QVERIFY2(existing.contains(distinct), "a gap in the IDs was drawn");
            ++seen[setKey(ids)];
        }
        QCOMPARE(seen.size(), sets);
        const double expected = double(draws) / double(sets);
        double chiSquare = 0;
        for (const int observed : std::as_const(seen))
            chiSquare += (observed - expected) * (observed - expected) / expected;
        QVERIFY2(chiSquare < bound, qPrintable(QStringLiteral("chi-square %1").arg(chiSquare)));
    }

    void aCountEqualToTheTableTakesEveryQuestion_data()
    {
        QTest::addColumn<std::optional<QuestionDraw::Method>>("method");
        QTest::newRow("look-up") << std::optional(QuestionDraw::Method::Lookup);
        QTest::newRow("shuffle") << std::optional(QuestionDraw::Method::Shuffle);
        QTest::newRow("the draw's choice") << std::optional<QuestionDraw::Method>();
    }

    void aCountEqualToTheTableTakesEveryQuestion()
    {
        QFETCH(std::optional<QuestionDraw::Method>, method);
        TestFolder folder;
        addGappedBank();
        QuestionDraw draw(7);
        QList<qint64> ids =
            draw.Draw(CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, GappedIds.size()),
                      GappedIds.size(), method);
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, GappedIds);
    }

    // Few questions of a large table are looked up; many, all, or few of
    // sparse IDs are read once and shuffled.
    void theCheaperMethodIsChosen_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("span");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QuestionDraw::Method>("method");
        QTest::newRow("100 of 70,000, 30 % deleted") << 70000LL << 100000LL << 100LL << QuestionDraw::Method::Lookup;
        QTest::newRow("5 of 1,000 without gaps") << 1000LL << 1000LL << 5LL << QuestionDraw::Method::Lookup;
        QTest::newRow("900 of 1,000") << 1000LL << 1000LL << 900LL << QuestionDraw::Method::Shuffle;
        QTest::newRow("all 1,000") << 1000LL << 1000LL << 1000LL << QuestionDraw::Method::Shuffle;
        QTest::newRow("5 of 100 IDs spread to 100,000") << 100LL << 100000LL << 5LL << QuestionDraw::Method::Shuffle;
    }

    void theCheaperMethodIsChosen()
    {
        QFETCH(qint64, rows);
        QFETCH(qint64, span);
        QFETCH(qint64, count);
        QFETCH(QuestionDraw::Method, method);
        QCOMPARE(QuestionDraw::MethodFor(rows, span, count), method);
    }

    // The bank check's count: exact below the number asked, never more.
    void theRowsAreCountedAsFarAsAsked_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rowsCounted");
        QTest::newRow("7 of 6") << 6 << 7 << 6;
        QTest::newRow("6 of 6") << 6 << 6 << 6;
        QTest::newRow("2 of 6") << 6 << 2 << 2;
        QTest::newRow("1 of none") << 0 << 1 << 0;
        QTest::newRow("none of none") << 0 << 0 << 0;
    }

    void theRowsAreCountedAsFarAsAsked()
    {
        QFETCH(int, rows);
        QFETCH(int, count);
        QFETCH(int, rowsCounted);
        TestFolder folder;
        for (int i = 0; i < rows; ++i)
            PaperTest::addQuestion(Kind, GappedIds.at(i));
        QCOMPARE(QuestionDraw::Examine(CurrentDb().database(), Kind, count).rowsCounted, rowsCounted);
    }

    // Left to choose, the draw starts looking up 3 of 100 IDs spread over
    // 1..1981 (every ID existing, that would be cheaper) and mostly changes
    // to the shuffle part-way, once the hits show how sparse they are: each
    // question still comes up equally often (chi-square over the 100
    // questions, 99 degrees of freedom, at the 0.1 % level).
    void aDrawThatChangesMethodStaysFair()
    {
        TestFolder folder;
        QList<qint64> ids;
        {
            DbTransaction transaction(CurrentDb().database());
            for (qint64 id = 1; id <= 1981; id += 20) {
                PaperTest::addQuestion(Kind, id);
                ids.append(id);
            }
            transaction.commit();
        }
        QCOMPARE(QuestionDraw::MethodFor(1981, 1981, 3), QuestionDraw::Method::Lookup);
        const QuestionDraw::Table table = QuestionDraw::Examine(CurrentDb().database(), Kind, 3);
        QuestionDraw draw(777);
        const int draws = 3000;
        QHash<qint64, int> seen;
        const QSet<qint64> existing(ids.begin(), ids.end());
        for (int i = 0; i < draws; ++i) {
            const QList<qint64> drawn = draw.Draw(CurrentDb().database(), table, 3);
            const QSet<qint64> distinct(drawn.begin(), drawn.end());
            QCOMPARE(distinct.size(), 3);
            QVERIFY(existing.contains(distinct));
            for (const qint64 id : drawn)
                ++seen[id];
        }
        const double expected = draws * 3.0 / ids.size();
        double chiSquare = 0;
        for (const qint64 id : ids)
            chiSquare += (seen.value(id) - expected) * (seen.value(id) - expected) / expected;
        QVERIFY2(chiSquare < 148.23, qPrintable(QStringLiteral("chi-square %1").arg(chiSquare)));
    }

    // One generator, seeded once: draws in a row go on with its sequence
    // (a generator reseeded from the clock repeats itself within one tick).
    void drawsInARowDiffer()
    {
        TestFolder folder;
        PaperTest::addQuestions(Kind, 1000);
        QuestionDraw draw(99);
        const QList<qint64> first =
            draw.Draw(CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, 10), 10);
        const QList<qint64> second =
            draw.Draw(CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, 10), 10);
        QVERIFY(first != second);
    }

    // Asking more than the table holds, or a table that is no question
    // kind, is a fault of the caller: refused, never an endless draw.
    void refusesWhatItCannotDraw()
    {
        TestFolder folder;
        addGappedBank();
        QuestionDraw draw(1);
        const QuestionDraw::Table table = QuestionDraw::Examine(CurrentDb().database(), Kind, 7);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, draw.Draw(CurrentDb().database(), table, 7));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 QuestionDraw::Examine(CurrentDb().database(), QStringLiteral("tblUser"), 1));
    }
};

QTEST_MAIN(tst_QuestionDraw)
#include "tst_QuestionDraw.moc"
