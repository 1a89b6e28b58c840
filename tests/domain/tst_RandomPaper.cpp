#include "core/DbTransaction.h"
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "domain/QuestionDraw.h"
#include "domain/RandomPaper.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

const QString Paper = QStringLiteral("随机卷");

RandomPaper::Result generate(const QHash<QString, RandomPaper::KindSetting>& settings)
{
    QuestionDraw draw(7);
    return RandomPaper(CurrentDb().database(), draw).Generate(Paper, QStringLiteral("数学"), settings);
}

const QString Choice = QStringLiteral("选择题");
const QString Easy = QStringLiteral("容易");
const QString Hard = QStringLiteral("困难");

// Choice questions of 数学: 1, 3, 4 and 8 容易, 2, 6 and 9 困难, 5 一般;
// of 语文: 10 容易 and 11 困难.
void addChoicesOfDifficulties()
{
    const QList<std::tuple<qint64, QString, QString>> choices{{1, Easy, QStringLiteral("数学")},
                                                              {2, Hard, QStringLiteral("数学")},
                                                              {3, Easy, QStringLiteral("数学")},
                                                              {4, Easy, QStringLiteral("数学")},
                                                              {5, QStringLiteral("一般"), QStringLiteral("数学")},
                                                              {6, Hard, QStringLiteral("数学")},
                                                              {8, Easy, QStringLiteral("数学")},
                                                              {9, Hard, QStringLiteral("数学")},
                                                              {10, Easy, QStringLiteral("语文")},
                                                              {11, Hard, QStringLiteral("语文")}};
    for (const auto& [id, difficulty, category] : choices)
        PaperTest::addQuestion(Choice, id, QStringLiteral("题"), difficulty, category);
}

const QSet<qint64> EasyOfMaths{1, 3, 4, 8};
const QSet<qint64> HardOfMaths{2, 6, 9};

// 2 容易 and 1 困难 choice questions of 数学, 4 marks each.
const RandomPaper::KindSetting TwoEasyOneHard{3, 4, {{Easy, 2}, {Hard, 1}}};

QString setKey(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

}

class tst_RandomPaper : public QObject
{
    Q_OBJECT

private slots:
    // The kinds' rows come in the draw order (选择题, 计算题, 简答题, 设计题,
    // 填空题), each with its kind's mark and the paper's category; a kind
    // asked for none has no row.
    void thePaperIsWrittenKindByKind()
    {
        TestFolder folder;
        for (const QString& kind : Schema::QuestionKinds())
            PaperTest::addQuestions(kind, 3);
        const RandomPaper::Result result = generate({{QStringLiteral("填空题"), {1, 4, {}}},
                                                     {QStringLiteral("选择题"), {2, 3, {}}},
                                                     {QStringLiteral("计算题"), {1, 10, {}}},
                                                     {QStringLiteral("简答题"), {0, 6, {}}}});
        QCOMPARE(result.outcome, RandomPaper::Outcome::Written);
        const QList<PaperTest::PaperRow> rows = PaperTest::paperRows(Paper);
        QStringList kinds;
        for (const PaperTest::PaperRow& row : rows) {
            kinds.append(row.kind + QString::number(row.mark));
            QCOMPARE(row.category, QStringLiteral("数学"));
            QVERIFY(row.id >= 1 && row.id <= 3);
        }
        QCOMPARE(kinds,
                 (QStringList{QStringLiteral("选择题3"), QStringLiteral("选择题3"), QStringLiteral("计算题10"),
                              QStringLiteral("填空题4")}));
        QVERIFY(rows.at(0).id != rows.at(1).id);
    }

    // A name in use is refused and the paper it names stays as it was.
    void aNameInUseIsRefused()
    {
        TestFolder folder;
        PaperTest::addQuestions(QStringLiteral("选择题"), 3);
        PaperTest::addPaperRow(Paper, QStringLiteral("简答题"), 9, 1, QStringLiteral("全部"));
        QCOMPARE(generate({{QStringLiteral("选择题"), {1, 3, {}}}}).outcome, RandomPaper::Outcome::NameExists);
        QCOMPARE(PaperTest::paperRows(Paper),
                 (QList<PaperTest::PaperRow>{{QStringLiteral("简答题"), 9, 1, QStringLiteral("全部")}}));
    }

    // Of two kinds asking too much, the one higher on the window is
    // reported with the questions it has; nothing is written.
    void tooFewQuestionsWritesNothing()
    {
        TestFolder folder;
        PaperTest::addQuestions(QStringLiteral("选择题"), 5);
        PaperTest::addQuestions(QStringLiteral("设计题"), 1);
        PaperTest::addQuestions(QStringLiteral("简答题"), 2);
        const RandomPaper::Result result = generate({{QStringLiteral("选择题"), {2, 3, {}}},
                                                     {QStringLiteral("简答题"), {3, 3, {}}},
                                                     {QStringLiteral("设计题"), {2, 3, {}}}});
        QCOMPARE(result.outcome, RandomPaper::Outcome::TooFewQuestions);
        QCOMPARE(result.kind, QStringLiteral("设计题"));
        QCOMPARE(result.rowCount, 1);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), Paper), 0);
    }

    // Counts by difficulty take exactly that many questions of each
    // difficulty, all of the paper's category and each once; a kind without
    // them still draws from its whole table.
    void countsByDifficultyAreTakenExactly()
    {
        TestFolder folder;
        addChoicesOfDifficulties();
        for (qint64 id = 1; id <= 3; ++id)
            PaperTest::addQuestion(QStringLiteral("计算题"), id, QStringLiteral("题"), Hard, QStringLiteral("语文"));
        const RandomPaper::Result result =
            generate({{Choice, TwoEasyOneHard}, {QStringLiteral("计算题"), {3, 10, {}}}});
        QCOMPARE(result.outcome, RandomPaper::Outcome::Written);
        QSet<qint64> easy;
        QSet<qint64> hard;
        QSet<qint64> calculations;
        for (const PaperTest::PaperRow& row : PaperTest::paperRows(Paper)) {
            if (row.kind == QStringLiteral("计算题")) {
                calculations.insert(row.id);
                continue;
            }
            QCOMPARE(row.kind, Choice);
            QCOMPARE(row.mark, 4);
            QVERIFY2(EasyOfMaths.contains(row.id) || HardOfMaths.contains(row.id), qPrintable(QString::number(row.id)));
            (EasyOfMaths.contains(row.id) ? easy : hard).insert(row.id);
        }
        QCOMPARE(easy.size(), 2);
        QCOMPARE(hard.size(), 1);
        QCOMPARE(calculations, (QSet<qint64>{1, 2, 3}));
        QCOMPARE(PaperTest::paperRows(Paper).size(), 6);
    }

    // Within each difficulty every set of the asked size is equally likely,
    // and the sets of the two difficulties are independent: a chi-square
    // test over all C(4, 2) x C(3, 1) = 18 pairs of sets, at the 0.1 % level
    // (critical value 40.79 for 17 degrees of freedom). Each paper is
    // written, read and deleted again, inside one transaction that is never
    // committed.
    void everySetOfADifficultyIsEquallyLikely()
    {
        TestFolder folder;
        addChoicesOfDifficulties();
        const int cells = 6 * 3;
        const int papers = cells * 300;
        QHash<QString, int> seen;
        QuestionDraw draw(2468);
        DbTransaction transaction(CurrentDb().database());
        RandomPaper writer(CurrentDb().database(), draw);
        for (int i = 0; i < papers; ++i) {
            QCOMPARE(writer.Generate(Paper, QStringLiteral("数学"), {{Choice, TwoEasyOneHard}}).outcome,
                     RandomPaper::Outcome::Written);
            QList<qint64> easy;
            QList<qint64> hard;
            for (const PaperTest::PaperRow& row : PaperTest::paperRows(Paper))
                (EasyOfMaths.contains(row.id) ? easy : hard).append(row.id);
            CurrentDb().ExeSql(QStringLiteral("DELETE FROM 试卷 WHERE 试卷名称=?"), {Paper});
            QCOMPARE(easy.size(), 2);
            QCOMPARE(QSet<qint64>(easy.begin(), easy.end()).size(), 2);
            QCOMPARE(hard.size(), 1);
            QVERIFY(HardOfMaths.contains(hard.first()));
            ++seen[setKey(easy) + QLatin1Char('/') + setKey(hard)];
        }
        QCOMPARE(seen.size(), cells);
        const double expected = double(papers) / cells;
        double chiSquare = 0;
        for (const int observed : std::as_const(seen))
            chiSquare += (observed - expected) * (observed - expected) / expected;
        QVERIFY2(chiSquare < 40.79, qPrintable(QStringLiteral("chi-square %1").arg(chiSquare)));
    }

    // Asking a difficulty for more questions than the paper's category has
    // of it names the kind, the difficulty, what there is and what was
    // asked; nothing is written, other kinds' rows neither.
    void tooFewOfADifficultyWritesNothing_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("hardAsked");
        QTest::addColumn<int>("hardThere");
        QTest::newRow("数学 has 3 困难") << QStringLiteral("数学") << 4 << 3;
        QTest::newRow("every category has 4") << QStringLiteral("全部") << 5 << 4;
    }

    void tooFewOfADifficultyWritesNothing()
    {
        QFETCH(QString, category);
        QFETCH(int, hardAsked);
        QFETCH(int, hardThere);
        TestFolder folder;
        addChoicesOfDifficulties();
        PaperTest::addQuestions(QStringLiteral("计算题"), 3);
        QuestionDraw draw(7);
        const RandomPaper::Result result =
            RandomPaper(CurrentDb().database(), draw)
                .Generate(Paper, category,
                          {{Choice, {qint16(hardAsked + 1), 4, {{Easy, 1}, {Hard, qint16(hardAsked)}}}},
                           {QStringLiteral("计算题"), {3, 10, {}}}});
        QCOMPARE(result.outcome, RandomPaper::Outcome::TooFewOfDifficulty);
        QCOMPARE(result.kind, Choice);
        QCOMPARE(result.difficulty, Hard);
        QCOMPARE(result.rowCount, hardThere);
        QCOMPARE(result.asked, hardAsked);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), Paper), 0);
    }
};

QTEST_MAIN(tst_RandomPaper)
#include "tst_RandomPaper.moc"
