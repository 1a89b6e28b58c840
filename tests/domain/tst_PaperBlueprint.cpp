#include "core/clsCurrentDb.h"
#include "domain/PaperBlueprint.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

const QString Choice = QStringLiteral("选择题");
const QString Design = QStringLiteral("设计题");
const QString Easy = QStringLiteral("容易");
const QString Usual = QStringLiteral("一般");
const QString Hard = QStringLiteral("困难");

// A small bank: choice questions 1..6 of 数学 and 7..8 of 语文 at every
// difficulty, one of a difficulty the bank names its own way and one
// without any; design questions 1..2 of 数学.
void addBank()
{
    const QList<std::tuple<qint64, QString, QString>> choices{
        {1, Easy, QStringLiteral("数学")},  {2, Easy, QStringLiteral("数学")},
        {3, Usual, QStringLiteral("数学")}, {4, Hard, QStringLiteral("数学")},
        {5, Hard, QStringLiteral("数学")},  {6, QStringLiteral("较难"), QStringLiteral("数学")},
        {7, Easy, QStringLiteral("语文")},  {8, Hard, QStringLiteral("语文")}};
    for (const auto& [id, difficulty, category] : choices)
        PaperTest::addQuestion(Choice, id, QStringLiteral("题"), difficulty, category);
    CurrentDb().ExeSql(QStringLiteral("INSERT INTO 选择题 (ID, 题目, 类型) VALUES (9, '题', '数学')"));
    PaperTest::addQuestion(Design, 1, QStringLiteral("题"), Usual, QStringLiteral("数学"));
    PaperTest::addQuestion(Design, 2, QStringLiteral("题"), Usual, QStringLiteral("数学"));
}

}

class tst_PaperBlueprint : public QObject
{
    Q_OBJECT

private slots:
    // The questions of each kind and difficulty in the chosen category, or
    // in every category for 全部, with the totals of a kind and of a difficulty.
    void theBankIsCountedByKindAndDifficulty_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QList<qint64>>("choices");
        QTest::addColumn<qint64>("hardOfEveryKind");
        QTest::addColumn<qint64>("designs");
        // 选择题: 容易, 一般, 困难, 较难, none.
        QTest::newRow("全部") << QStringLiteral("全部") << QList<qint64>{3, 1, 3, 1, 1} << 3LL << 2LL;
        QTest::newRow("数学") << QStringLiteral("数学") << QList<qint64>{2, 1, 2, 1, 1} << 2LL << 2LL;
        QTest::newRow("语文") << QStringLiteral("语文") << QList<qint64>{1, 0, 1, 0, 0} << 1LL << 0LL;
        QTest::newRow("a category without questions")
            << QStringLiteral("英语") << QList<qint64>{0, 0, 0, 0, 0} << 0LL << 0LL;
    }

    void theBankIsCountedByKindAndDifficulty()
    {
        QFETCH(QString, category);
        QFETCH(QList<qint64>, choices);
        QFETCH(qint64, hardOfEveryKind);
        QFETCH(qint64, designs);
        TestFolder folder;
        addBank();
        const PaperBlueprint bank = PaperBlueprint::OfBank(CurrentDb().database(), category);
        const QStringList difficulties{Easy, Usual, Hard, QStringLiteral("较难"), QString()};
        qint64 choiceTotal = 0;
        for (int i = 0; i < difficulties.size(); ++i) {
            QCOMPARE(bank.sum(Choice, difficulties.at(i)).questions, choices.at(i));
            choiceTotal += choices.at(i);
        }
        QCOMPARE(bank.sum(Choice, std::nullopt).questions, choiceTotal);
        QCOMPARE(bank.sum(std::nullopt, Hard).questions, hardOfEveryKind);
        QCOMPARE(bank.sum(Design, Usual).questions, designs);
        QCOMPARE(bank.sum(std::nullopt, std::nullopt).questions, choiceTotal + designs);
        for (const PaperBlueprint::Entry& entry : bank.entries()) {
            QCOMPARE(entry.category, category);
            QVERIFY(entry.questions > 0);
        }
    }

    // The usual three come first whether the bank has them or not, then the
    // bank's own in text order, the empty one among them.
    void theDifficultiesAreTheBanks()
    {
        TestFolder folder;
        addBank();
        QCOMPARE(PaperBlueprint::OfBank(CurrentDb().database(), QStringLiteral("全部")).difficulties(),
                 (QStringList{Easy, Usual, Hard, QString(), QStringLiteral("较难")}));
        QCOMPARE(PaperBlueprint::OfBank(CurrentDb().database(), QStringLiteral("英语")).difficulties(),
                 (QStringList{Easy, Usual, Hard}));
        QCOMPARE(PaperBlueprint::DifficultyCaption(QString()), QStringLiteral("未分难度"));
    }

    // The IDs of one difficulty are those the bank counts there.
    void theQuestionsOfADifficulty()
    {
        TestFolder folder;
        addBank();
        QCOMPARE(PaperBlueprint::QuestionIds(CurrentDb().database(), Choice, Hard, QStringLiteral("全部")),
                 (QList<qint64>{4, 5, 8}));
        QCOMPARE(PaperBlueprint::QuestionIds(CurrentDb().database(), Choice, Hard, QStringLiteral("数学")),
                 (QList<qint64>{4, 5}));
        QCOMPARE(PaperBlueprint::QuestionIds(CurrentDb().database(), Choice, QString(), QStringLiteral("数学")),
                 (QList<qint64>{9}));
    }

    // A stored paper: its questions and marks by kind, the question's
    // category and difficulty; a question deleted from the bank under the
    // empty ones; another paper's rows not at all.
    void aPapersQuestionsAndMarks()
    {
        TestFolder folder;
        addBank();
        const QString paper = QStringLiteral("期中");
        for (const qint64 id : {1, 2, 4, 7})
            PaperTest::addPaperRow(paper, Choice, id, 3, QStringLiteral("全部"));
        PaperTest::addPaperRow(paper, Choice, 30, 3, QStringLiteral("全部"));
        PaperTest::addPaperRow(paper, Design, 1, 10, QStringLiteral("全部"));
        PaperTest::addPaperRow(QStringLiteral("期末"), Choice, 5, 3, QStringLiteral("全部"));
        const PaperBlueprint blueprint = PaperBlueprint::OfPaper(CurrentDb().database(), paper);
        using Entry = PaperBlueprint::Entry;
        QList<Entry> entries = blueprint.entries();
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.kind, a.category, a.difficulty) < std::tie(b.kind, b.category, b.difficulty);
        });
        QCOMPARE(entries,
                 (QList<Entry>{{Design, QStringLiteral("数学"), Usual, 1, 10},
                               {Choice, QString(), QString(), 1, 3},
                               {Choice, QStringLiteral("数学"), Hard, 1, 3},
                               {Choice, QStringLiteral("数学"), Easy, 2, 6},
                               {Choice, QStringLiteral("语文"), Easy, 1, 3}}));
        QCOMPARE(blueprint.categories(Choice),
                 (QStringList{QString(), QStringLiteral("数学"), QStringLiteral("语文")}));
        QCOMPARE(blueprint.sum(std::nullopt, std::nullopt).marks, 25);
        QCOMPARE(blueprint.sum(std::nullopt, Easy, QStringLiteral("数学")).questions, 2);
    }
};

QTEST_MAIN(tst_PaperBlueprint)
#include "tst_PaperBlueprint.moc"
