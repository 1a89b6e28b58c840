#include "core/clsCurrentDb.h"
#include "domain/PaperList.h"
#include "papers/PaperTestSupport.h"
#include "support/TestFolder.h"

#include <QTest>

namespace {

// name:category of each listed paper, in the order listed.
QStringList shown(const QList<ListedPaper>& papers)
{
    QStringList entries;
    for (const ListedPaper& paper : papers)
        entries.append(paper.name + QLatin1Char(':') + paper.category);
    return entries;
}

// Papers for everyone, for 数学 and for 物理; 综合 has rows of two categories.
void addPapers(TestFolder& folder)
{
    const QList<QStringList> rows{
        {QStringLiteral("章节测验"), QStringLiteral("全部")}, {QStringLiteral("阿卷"), QStringLiteral("数学")},
        {QStringLiteral("班测"), QStringLiteral("物理")},     {QStringLiteral("综合"), QStringLiteral("全部")},
        {QStringLiteral("综合"), QStringLiteral("数学")},     {QStringLiteral("Alpha"), QStringLiteral("全部")},
    };
    for (const QStringList& row : rows)
        PaperTest::addPaperRow(row.at(0), QStringLiteral("选择题"), 1, 5, row.at(1));
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('S1', '张三', '数学')"));
}

}

class tst_PaperList : public QObject
{
    Q_OBJECT

private slots:
    // Each paper once, sorted by pinyin (阿 before 章 before 综), Latin
    // letters after; a paper of several categories shows the one read last.
    void eachRoleSeesItsPapers_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("staff") << QString()
                               << QStringList{QStringLiteral("章节测验:全部"), QStringLiteral("综合:全部"),
                                              QStringLiteral("Alpha:全部")};
        QTest::newRow("student of 数学") << QStringLiteral("S1")
                                         << QStringList{QStringLiteral("阿卷:数学"), QStringLiteral("章节测验:全部"),
                                                        QStringLiteral("综合:数学"), QStringLiteral("Alpha:全部")};
        QTest::newRow("unknown student") << QStringLiteral("S9")
                                         << QStringList{QStringLiteral("章节测验:全部"), QStringLiteral("综合:全部"),
                                                        QStringLiteral("Alpha:全部")};
    }
    void eachRoleSeesItsPapers()
    {
        QFETCH(QString, student);
        QFETCH(QStringList, expected);
        TestFolder folder;
        addPapers(folder);
        const QList<ListedPaper> papers = student.isEmpty() ? PaperListForStaff(CurrentDb().database())
                                                            : PaperListForStudent(CurrentDb().database(), student);
        QCOMPARE(shown(papers), expected);
    }

    // The rows of a paper written apart, in two categories and twice in
    // one: the paper is listed once, with the category its grouping gives
    // last.
    void rowsOfAPaperWrittenApartListItOnce_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("staff") << QString()
                               << QStringList{QStringLiteral("单元:全部"), QStringLiteral("期末:全部"),
                                              QStringLiteral("期中:全部")};
        QTest::newRow("student of 数学") << QStringLiteral(
            "S1") << QStringList{QStringLiteral("单元:全部"), QStringLiteral("期末:数学"), QStringLiteral("期中:数学")};
    }
    void rowsOfAPaperWrittenApartListItOnce()
    {
        QFETCH(QString, student);
        QFETCH(QStringList, expected);
        TestFolder folder;
        const QList<QStringList> rows{
            {QStringLiteral("期中"), QStringLiteral("全部")}, {QStringLiteral("期末"), QStringLiteral("数学")},
            {QStringLiteral("单元"), QStringLiteral("全部")}, {QStringLiteral("期中"), QStringLiteral("数学")},
            {QStringLiteral("期末"), QStringLiteral("全部")}, {QStringLiteral("期中"), QStringLiteral("全部")},
        };
        for (const QStringList& row : rows)
            PaperTest::addPaperRow(row.at(0), QStringLiteral("选择题"), 1, 5, row.at(1));
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('S1', '张三', '数学')"));
        const QList<ListedPaper> papers = student.isEmpty() ? PaperListForStaff(CurrentDb().database())
                                                            : PaperListForStudent(CurrentDb().database(), student);
        QCOMPARE(shown(papers), expected);
    }

    // Names that differ in letter case, width, accents, digits and script
    // keep the order of the Chinese collation, whatever order they were
    // written in.
    void namesKeepTheChineseCollationOrder()
    {
        TestFolder folder;
        const QStringList names{
            QStringLiteral("b卷"), QStringLiteral("卷10"),   QStringLiteral("B卷"),  QStringLiteral("张三卷"),
            QStringLiteral("a卷"), QStringLiteral("Ａ卷"),   QStringLiteral("9卷"),  QStringLiteral("卷9"),
            QStringLiteral("ä卷"), QStringLiteral("張三卷"), QStringLiteral("10卷"), QStringLiteral("阿卷"),
        };
        for (const QString& name : names)
            PaperTest::addPaperRow(name, QStringLiteral("选择题"), 1, 5, QStringLiteral("全部"));
        QStringList listed;
        for (const ListedPaper& paper : PaperListForStaff(CurrentDb().database()))
            listed.append(paper.name);
        // Digits by character, not by value; Chinese by pinyin, the simplified
        // before the traditional form; then Latin letters, the small one, the
        // wide one and the accented one after the plain.
        QCOMPARE(listed,
                 QStringList(
                     {"10卷", "9卷", "阿卷", "卷10", "卷9", "张三卷", "張三卷", "a卷", "Ａ卷", "ä卷", "b卷", "B卷"}));
    }
};

QTEST_MAIN(tst_PaperList)
#include "tst_PaperList.moc"
