#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "domain/QuestionDraw.h"
#include "domain/RandomPaper.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

const QString Paper = QStringLiteral("随机卷");

RandomPaper::Result generate(const QHash<QString, RandomPaper::KindSetting>& settings)
{
    QuestionDraw draw(7);
    return RandomPaper(CurrentDb().database(), draw).Generate(Paper, QStringLiteral("数学"), settings);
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
        const RandomPaper::Result result = generate({{QStringLiteral("填空题"), {1, 4}},
                                                     {QStringLiteral("选择题"), {2, 3}},
                                                     {QStringLiteral("计算题"), {1, 10}},
                                                     {QStringLiteral("简答题"), {0, 6}}});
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
        QCOMPARE(generate({{QStringLiteral("选择题"), {1, 3}}}).outcome, RandomPaper::Outcome::NameExists);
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
        const RandomPaper::Result result = generate({{QStringLiteral("选择题"), {2, 3}},
                                                     {QStringLiteral("简答题"), {3, 3}},
                                                     {QStringLiteral("设计题"), {2, 3}}});
        QCOMPARE(result.outcome, RandomPaper::Outcome::TooFewQuestions);
        QCOMPARE(result.kind, QStringLiteral("设计题"));
        QCOMPARE(result.rowCount, 1);
        QCOMPARE(PaperTest::rowCount(QStringLiteral("试卷"), Paper), 0);
    }
};

QTEST_MAIN(tst_RandomPaper)
#include "tst_RandomPaper.moc"
