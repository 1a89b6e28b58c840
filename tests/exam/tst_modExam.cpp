#include "ExamFixture.h"
#include "exam/modExam.h"
#include "support/TestFolder.h"

#include <QListWidget>
#include <QTest>

namespace {

QStringList entries(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

}

class tst_modExam : public QObject
{
    Q_OBJECT

private slots:
    void fillersListThePaper()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        ExamFixture::AddAnswer(folder, ExamFixture::SecondStudent, QStringLiteral("选择题"), 1, QStringLiteral("A"));
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 1, QStringLiteral("B"));
        ExamFixture::AddAnswer(folder, ExamFixture::FirstStudent, QStringLiteral("选择题"), 2, QStringLiteral("C"));

        QListWidget kinds;
        FillQuestionTypeList(ExamFixture::Paper, &kinds);
        QCOMPARE(entries(kinds), ExamFixture::Kinds);

        // Each student once, in the order the saved query gives.
        QListWidget students;
        FillStudentList(ExamFixture::Paper, &students);
        QStringList listed = entries(students);
        listed.sort();
        QCOMPARE(listed, (QStringList{ExamFixture::FirstStudent, ExamFixture::SecondStudent}));

        QListWidget questions;
        FillQuestionList(ExamFixture::Paper, QStringLiteral("设计题"), &questions);
        QCOMPARE(entries(questions),
                 (QStringList{QStringLiteral("1|||设计一个学生表"), QStringLiteral("2|||设计一个班级表")}));

        // Another paper's rows and kinds stay out.
        QListWidget none;
        FillQuestionTypeList(QStringLiteral("别的试卷"), &none);
        FillQuestionList(QStringLiteral("别的试卷"), QStringLiteral("选择题"), &none);
        FillStudentList(QStringLiteral("别的试卷"), &none);
        QCOMPARE(none.count(), 0);
    }

    void fillersAppendWithoutClearing()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        QListWidget questions;
        FillQuestionList(ExamFixture::Paper, QStringLiteral("选择题"), &questions);
        FillQuestionList(ExamFixture::Paper, QStringLiteral("选择题"), &questions);
        QCOMPARE(entries(questions),
                 (QStringList{QStringLiteral("1|||1+1=?"), QStringLiteral("2|||中国的首都是?"),
                              QStringLiteral("1|||1+1=?"), QStringLiteral("2|||中国的首都是?")}));
    }

    void questionOfAPaperRowThatIsGoneShowsNoText()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        folder.exec(QStringLiteral("DELETE FROM 计算题"));
        QListWidget questions;
        FillQuestionList(ExamFixture::Paper, QStringLiteral("计算题"), &questions);
        QCOMPARE(entries(questions), QStringList{QStringLiteral("1|||")});
        const QuestionView view = ComposeQuestion(ExamFixture::Paper, QStringLiteral("计算题"), QStringLiteral("1|||"));
        QCOMPARE(view.questionText, QStringLiteral(" 题目为:  \r\n"));
    }

    void composeQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("questionText");
        QTest::addColumn<QString>("standardAnswer");
        QTest::addColumn<QString>("attachmentName");
        QTest::newRow("choice: the options follow")
            << "选择题"
            << "2|||中国的首都是?"
            << " 题目为:  中国的首都是?\r\n A:  上海\r\n B:  广州\r\n C:  北京\r\n D:  深圳\r\n"
            << "C\r\n"
            << "";
        QTest::newRow("fill-in with two blanks: still five lines")
            << "填空题"
            << "1|||__和__是直角三角形的两条边"
            << " 题目为:  __和__是直角三角形的两条边\r\n"
            << "空1为:勾\r\n空2为:股\r\n空3为:\r\n空4为:\r\n空5为:\r\n"
            << "";
        QTest::newRow("design with a document") << "设计题"
                                                << "1|||设计一个学生表"
                                                << " 题目为:  设计一个学生表\r\n"
                                                << "见答案文档\r\n"
                                                << "设计1.doc";
        QTest::newRow("design without a document") << "设计题"
                                                   << "2|||设计一个班级表"
                                                   << " 题目为:  设计一个班级表\r\n"
                                                   << "略\r\n"
                                                   << "";
        QTest::newRow("short answer whose text holds the separator") << "简答题"
                                                                     << "1|||说明分隔符|||的用处"
                                                                     << " 题目为:  说明分隔符|||的用处\r\n"
                                                                     << "分开编号和题目\r\n"
                                                                     << "";
        QTest::newRow("calculation: no formula document shown") << "计算题"
                                                                << "1|||计算3*4"
                                                                << " 题目为:  计算3*4\r\n"
                                                                << "12\r\n"
                                                                << "";
        QTest::newRow("the id alone is enough") << "选择题"
                                                << "1"
                                                << " 题目为:  1+1=?\r\n A:  1\r\n B:  2\r\n C:  3\r\n D:  4\r\n"
                                                << "B\r\n"
                                                << "";
        QTest::newRow("a kind the paper does not hold") << "选择题 "
                                                        << "1|||1+1=?"
                                                        << ""
                                                        << ""
                                                        << "";
        QTest::newRow("a kind that is no question table") << "试卷"
                                                          << "1|||x"
                                                          << ""
                                                          << ""
                                                          << "";
    }

    void composeQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const QuestionView view = ComposeQuestion(ExamFixture::Paper, kind, entry);
        QTEST(view.questionText, "questionText");
        QTEST(view.standardAnswer, "standardAnswer");
        QTEST(view.attachmentName, "attachmentName");
    }

    void questionEntryId_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "12|||题目"
                               << "12";
        QTest::newRow("separator inside the text") << "7|||a|||b"
                                                   << "7";
        QTest::newRow("no separator") << "15"
                                      << "15";
        QTest::newRow("nothing before the separator") << "|||题目"
                                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void questionEntryId()
    {
        QFETCH(QString, entry);
        QTEST(QuestionEntryId(entry), "id");
    }

    void selectNextQuestion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("nextKind");
        QTest::addColumn<int>("nextQuestion");
        QTest::newRow("within the kind") << 0 << 0 << true << 0 << 1;
        QTest::newRow("last of a kind: first of the next") << 0 << 1 << true << 1 << 0;
        QTest::newRow("last of the last kind: stays") << 1 << 2 << false << 1 << 2;
    }

    void selectNextQuestion()
    {
        QFETCH(int, kind);
        QFETCH(int, question);
        QListWidget kinds;
        kinds.addItems({QStringLiteral("选择题"), QStringLiteral("填空题")});
        QListWidget questions;
        // Selecting a kind refills the questions, as the windows do.
        connect(&kinds, &QListWidget::itemSelectionChanged, &questions, [&] {
            questions.clear();
            const int count = SelectedRow(&kinds) == 0 ? 2 : 3;
            for (int q = 0; q < count; ++q)
                questions.addItem(QString::number(q));
        });
        kinds.setCurrentRow(kind);
        questions.setCurrentRow(question);
        QTEST(SelectNextQuestion(&kinds, &questions), "moved");
        QTEST(SelectedRow(&kinds), "nextKind");
        QTEST(SelectedRow(&questions), "nextQuestion");
    }
};

QTEST_MAIN(tst_modExam)
#include "tst_modExam.moc"
