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
};

QTEST_MAIN(tst_PaperList)
#include "tst_PaperList.moc"
