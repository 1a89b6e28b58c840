/*
 * Checks the functions that fill the lists of a paper's question types, students and questions,
 * take the id out of a question entry and move the selection to the next question. The filler
 * tests set up a paper in a TestFolder, run the fillers on bare list widgets and compare the row
 * texts that entries() reads back. The id and selection tests are table driven: the slot ending in
 * _data supplies rows, and the slot of the same name runs once for each. No widget is shown, but
 * list widgets still need the application object that QTEST_MAIN creates.
 */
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
        // The second student answers first and the first student answers twice, so the list is
        // right only if repeated students are dropped.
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
        // Sorted because the test settles who is listed, not in which order.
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
        // One list serves all three fillers: they append, so a row added by any of them would show
        // in this count.
        QCOMPARE(none.count(), 0);
    }

    void fillersAppendWithoutClearing()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        QListWidget questions;
        FillQuestionList(ExamFixture::Paper, QStringLiteral("选择题"), &questions);
        // The second call adds the same two questions again, giving four rows; a caller that wants
        // a fresh list has to clear it first.
        FillQuestionList(ExamFixture::Paper, QStringLiteral("选择题"), &questions);
        QCOMPARE(entries(questions),
                 (QStringList{QStringLiteral("1|||1+1=?"), QStringLiteral("2|||中国的首都是?"),
                              QStringLiteral("1|||1+1=?"), QStringLiteral("2|||中国的首都是?")}));
    }

    void questionOfAPaperRowThatIsGoneIsListedWithoutText()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        // The paper still refers to question 1 of this kind, so its entry keeps the id and the
        // separator and ends there.
        folder.exec(QStringLiteral("DELETE FROM 计算题"));
        QListWidget questions;
        FillQuestionList(ExamFixture::Paper, QStringLiteral("计算题"), &questions);
        QCOMPARE(entries(questions), QStringList{QStringLiteral("1|||")});
    }

    void questionEntryId_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "12|||题目"
                               << "12";
        // The first separator ends the id: "7|||a|||b" gives "7", not "7|||a".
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
        // The second kind has three questions, so row 2 is its last; nothing follows, and both
        // selections must stay where they are.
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
            // Kind 0 gets questions 0 and 1, kind 1 gets 0 to 2. The different counts show whether
            // the move used the list of the right kind.
            const int count = SelectedRow(&kinds) == 0 ? 2 : 3;
            for (int q = 0; q < count; ++q)
                questions.addItem(QString::number(q));
        });
        // The kind has to come first: selecting it refills the questions, which would throw away a
        // question row chosen earlier.
        kinds.setCurrentRow(kind);
        questions.setCurrentRow(question);
        QTEST(SelectNextQuestion(&kinds, &questions), "moved");
        QTEST(SelectedRow(&kinds), "nextKind");
        QTEST(SelectedRow(&questions), "nextQuestion");
    }
};

QTEST_MAIN(tst_modExam)
#include "tst_modExam.moc"
