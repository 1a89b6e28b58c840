// The table of what a paper covers at the end of its answer key, read back
// from the written .docx.

#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "docx/KeyBlueprint.h"
#include "docx/modWordRpt.h"
#include "support/TestFolder.h"

#include <QTest>

Q_DECLARE_METATYPE(PaperDocumentKind)

namespace {

const QString Paper = QStringLiteral("期中");

// A question of kind with its difficulty and category; every kind's
// answer columns are left empty but 选择题's.
void addQuestion(TestFolder& folder, const QString& kind, int id, const QString& difficulty, const QString& category)
{
    folder.exec(QStringLiteral("INSERT INTO ") + kind + QStringLiteral(" (ID, 题目, 难易度, 类型) VALUES (?, ?, ?, ?)"),
                {id, kind + QString::number(id), difficulty, category});
}

// 选择题 1, 2 容易 of 数学 and 3 困难 of 语文 at 5 marks; 计算题 1 一般 of
// 数学 at 10 marks and 计算题 9, no longer in the bank, at 10.
void addPaper(TestFolder& folder)
{
    addQuestion(folder, QStringLiteral("选择题"), 1, QStringLiteral("容易"), QStringLiteral("数学"));
    addQuestion(folder, QStringLiteral("选择题"), 2, QStringLiteral("容易"), QStringLiteral("数学"));
    addQuestion(folder, QStringLiteral("选择题"), 3, QStringLiteral("困难"), QStringLiteral("语文"));
    addQuestion(folder, QStringLiteral("计算题"), 1, QStringLiteral("一般"), QStringLiteral("数学"));
    for (const int id : {1, 2, 3})
        AddPaperRow(folder, Paper, QStringLiteral("选择题"), id, 5);
    AddPaperRow(folder, Paper, QStringLiteral("计算题"), 1, 10);
    AddPaperRow(folder, Paper, QStringLiteral("计算题"), 9, 10);
}

DocxContent written(TestFolder& folder, PaperDocumentKind kind)
{
    PaperDocumentSettings settings = TestSettings(folder);
    settings.kind = kind;
    EndKeyWithBlueprint(settings, CurrentDb(), Paper);
    RecordingProgress progress;
    const QString path = folder.file(QStringLiteral("out.docx"));
    if (!WriteFile(path, BuildPaperDocument(CurrentDb(), Paper, settings, progress)))
        return {};
    return ReadDocx(path);
}

}

class tst_KeyBlueprint : public QObject
{
    Q_OBJECT

private slots:
    // The key ends with the caption and the table: kinds in the bank's
    // order, each category of the paper's questions on a row, the
    // questions and marks under each difficulty and in all, and the totals.
    void theKeyEndsWithThePapersBlueprint()
    {
        TestFolder folder;
        addPaper(folder);
        const DocxContent key = written(folder, PaperDocumentKind::AnswerKey);
        QCOMPARE(key.tables, 1);
        const qsizetype caption = key.paragraphs.lastIndexOf(QStringLiteral("双向细目表"));
        QVERIFY2(caption > 0, qPrintable(key.paragraphs.join(QLatin1Char('|'))));
        const QStringList expected{"题型",   "类型",       "容易",     "一般",     "困难",    "未分难度", "合计", //
                                   "选择题", "数学",       "2题 10分", "",         "",        "",         "2题 10分", //
                                   "选择题", "语文",       "",         "",         "1题 5分", "",         "1题 5分", //
                                   "计算题", "题库中已无", "",         "",         "",        "1题 10分", "1题 10分", //
                                   "计算题", "数学",       "",         "1题 10分", "",        "",         "1题 10分", //
                                   "合计",   "",           "2题 10分", "1题 10分", "1题 5分", "1题 10分", "5题 35分"};
        QCOMPARE(key.paragraphs.mid(caption + 1, expected.size()), expected);
    }

    // 生成答案 of the program writes the key with the blueprint too; its
    // paper (试卷另存为...) has none.
    void theProgramsKeyEndsWithIt_data()
    {
        QTest::addColumn<PaperDocumentKind>("kind");
        QTest::addColumn<int>("tables");
        QTest::newRow("key") << PaperDocumentKind::AnswerKey << 1;
        QTest::newRow("paper") << PaperDocumentKind::Paper << 0;
    }

    void theProgramsKeyEndsWithIt()
    {
        QFETCH(PaperDocumentKind, kind);
        QFETCH(int, tables);
        TestFolder folder;
        addPaper(folder);
        RecordingProgress progress;
        const QString path = folder.file(QStringLiteral("saved.docx"));
        WritePaperDocumentAs(Paper, kind, path, progress);
        const DocxContent written = ReadDocx(path);
        QCOMPARE(written.tables, tables);
        QCOMPARE(written.paragraphs.contains(QStringLiteral("双向细目表")), tables == 1);
        QVERIFY(written.paragraphs.contains(QStringLiteral("5题 35分")) == (tables == 1));
    }

    // The paper itself has no blueprint.
    void thePaperHasNone()
    {
        TestFolder folder;
        addPaper(folder);
        const DocxContent paper = written(folder, PaperDocumentKind::Paper);
        QCOMPARE(paper.tables, 0);
        QVERIFY(!paper.paragraphs.contains(QStringLiteral("双向细目表")));
    }
};

QTEST_MAIN(tst_KeyBlueprint)
#include "tst_KeyBlueprint.moc"
