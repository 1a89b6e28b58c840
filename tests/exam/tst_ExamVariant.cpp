// The examination window of a paper handed out in variants: the student
// sees the variant of their 考号, and what they answer is stored, and
// marked, as the paper's own letters.

#include "ExamFixture.h"
#include "ExamWindowHelpers.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/AutoMarking.h"
#include "domain/PaperVariant.h"
#include "domain/PaperVariantSettings.h"
#include "exam/frmExamLog.h"
#include "support/ScriptedServices.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ExamWindowHelpers;

namespace {

constexpr quint64 Seed = 31;
const QString Choice = QStringLiteral("选择题");

// The fixture's paper with eight choice questions (3 to 8 added, each with
// its answer under another letter), handed out in two variants.
void addVariantPaper(TestFolder& folder)
{
    ExamFixture::AddPaper(folder);
    for (int id = 3; id <= 8; ++id) {
        folder.exec(QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("第%1题").arg(id), QString(QChar(u'A' + id % 4)),
                     QStringLiteral("甲%1").arg(id), QStringLiteral("乙%1").arg(id), QStringLiteral("丙%1").arg(id),
                     QStringLiteral("以上都对")});
        folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                   " VALUES (?, '选择题', ?, 5, '全部')"),
                    {ExamFixture::Paper, id});
    }
    PaperVariantSettings::SetVariants(CurrentDb(), ExamFixture::Paper, 2, Seed);
}

// The student of the two in the fixture whose variant is B, or A.
QString studentOf(int variant)
{
    return PaperVariant::IndexFor(ExamFixture::FirstStudent, Seed, 2) == variant ? ExamFixture::FirstStudent
                                                                                 : ExamFixture::SecondStudent;
}

std::unique_ptr<frmExamLog> openFor(const QString& student)
{
    SignIn().CurrentLevel = QStringLiteral("-1");
    SignIn().CurrentIdentity = student;
    auto window = std::make_unique<frmExamLog>(ExamFixture::Paper, student);
    window->show();
    return window;
}

QListWidget* list(const frmExamLog& window, const char* name)
{
    return window.findChild<QListWidget*>(QString::fromLatin1(name));
}

QString content(const frmExamLog& window)
{
    return window.findChild<QPlainTextEdit*>(QStringLiteral("txtContent"))->toPlainText();
}

// The choice questions as the window lists them.
QStringList choiceEntries(const frmExamLog& window)
{
    choose(list(window, "lstTx"), 0);
    return entries(list(window, "lstTm"));
}

// Shows the listed question of the id; its row.
int chooseQuestion(const frmExamLog& window, const QString& id)
{
    const QStringList listed = entries(list(window, "lstTm"));
    const auto row =
        int(std::find_if(listed.cbegin(), listed.cend(),
                         [&](const QString& entry) { return entry.startsWith(id + QStringLiteral("|||")); })
            - listed.cbegin());
    choose(list(window, "lstTm"), row);
    return row;
}

// The letter the shown question puts the option text under.
QString letterOf(const frmExamLog& window, const QString& option)
{
    const QRegularExpression line(QStringLiteral("^ ([A-D]):  %1$").arg(QRegularExpression::escape(option)),
                                  QRegularExpression::MultilineOption);
    return line.match(content(window)).captured(1);
}

QStringList optionLines(const frmExamLog& window)
{
    QStringList lines = content(window).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    for (QString& line : lines)
        line = line.mid(5);
    return lines;
}

}

class tst_ExamVariant : public QObject
{
    Q_OBJECT

private slots:
    void theWindowShowsTheStudentsVariant()
    {
        WindowTestFolder folder;
        addVariantPaper(folder);
        const auto paperAsStored = openFor(studentOf(0));
        const QStringList stored = choiceEntries(*paperAsStored);
        QCOMPARE(stored.first(), QStringLiteral("1|||1+1=?"));
        const auto variantB = openFor(studentOf(1));
        const QStringList shown = choiceEntries(*variantB);
        // The same questions in another order.
        QVERIFY(shown != stored);
        QStringList sortedShown = shown;
        QStringList sortedStored = stored;
        sortedShown.sort();
        sortedStored.sort();
        QCOMPARE(sortedShown, sortedStored);
        // Another kind keeps its questions.
        choose(list(*variantB, "lstTx"), 2);
        QCOMPARE(entries(list(*variantB, "lstTm")).size(), 2);

        // Each question shows the same options, the one that speaks of the
        // others last; some in another order.
        bool reordered = false;
        for (int id = 3; id <= 8; ++id) {
            chooseQuestion(*paperAsStored, QString::number(id));
            choiceEntries(*variantB);
            chooseQuestion(*variantB, QString::number(id));
            const QStringList asStored = optionLines(*paperAsStored);
            QStringList inVariant = optionLines(*variantB);
            QCOMPARE(inVariant.last(), QStringLiteral("以上都对"));
            reordered = reordered || inVariant != asStored;
            inVariant.sort();
            QStringList sortedAsStored = asStored;
            sortedAsStored.sort();
            QCOMPARE(inVariant, sortedAsStored);
        }
        QVERIFY(reordered);
    }

    // The student answers every choice question of variant B with the
    // letter 北京 or the stored answer's option is shown under: the answers
    // and the drafts hold the paper's letters, and automatic marking gives
    // every one of them its marks.
    void anAnswerInVariantBIsStoredAndMarkedAsThePapersLetter()
    {
        WindowTestFolder folder;
        addVariantPaper(folder);
        const QString student = studentOf(1);
        auto window = openFor(student);
        auto* answerBox = window->findChild<QLineEdit*>(QStringLiteral("txtDN"));
        QStringList storedLetters;
        for (int id = 1; id <= 8; ++id) {
            // 提交 moves on, past the last choice question to the next kind.
            choiceEntries(*window);
            chooseQuestion(*window, QString::number(id));
            const QSqlDatabase database = CurrentDb().database();
            const QString right =
                ExecuteStatement(database, QStringLiteral("SELECT 答案 FROM 选择题 WHERE ID=?"), {id}).toString();
            // The answer's column: one of the letters A to D.
            const QString rightText =
                ExecuteStatement(database, QStringLiteral("SELECT %1 FROM 选择题 WHERE ID=?").arg(right), {id})
                    .toString();
            const QString shownLetter = letterOf(*window, rightText);
            QVERIFY2(!shownLetter.isEmpty(), qPrintable(content(*window)));
            // Typed as a student may: lower case.
            answerBox->setText(shownLetter.toLower());
            press(window.get(), "Command1");
            storedLetters << right;
        }
        QStringList answers;
        for (const QStringList& row : ExamFixture::StoredAnswers()) {
            if (row.at(1) == Choice)
                answers << row.at(3);
        }
        QCOMPARE(answers, storedLetters);
        QCOMPARE(AutoMarking::MarkPaper(CurrentDb(), ExamFixture::Paper, student, QStringLiteral("测试")), 8);
        QCOMPARE(ExecuteStatement(CurrentDb().database(),
                                  QStringLiteral("SELECT count(*) FROM 试卷Log WHERE 题目类型=? AND 得分='5'"),
                                  {Choice})
                     .toInt(),
                 8);
    }

    void aDraftIsKeptAsThePapersLetterAndShownAsTheVariants()
    {
        WindowTestFolder folder;
        addVariantPaper(folder);
        const QString student = studentOf(1);
        QString shownLetter;
        {
            auto window = openFor(student);
            choiceEntries(*window);
            chooseQuestion(*window, QStringLiteral("2"));
            shownLetter = letterOf(*window, QStringLiteral("北京"));
            auto* answerBox = window->findChild<QLineEdit*>(QStringLiteral("txtDN"));
            answerBox->setFocus();
            QTest::keyClicks(answerBox, shownLetter);
            window->close();
        }
        QCOMPARE(ExamFixture::StoredDrafts(), (QList<QStringList>{{Choice, QStringLiteral("2"), QStringLiteral("C")}}));
        auto again = openFor(student);
        choiceEntries(*again);
        chooseQuestion(*again, QStringLiteral("2"));
        QCOMPARE(letterOf(*again, QStringLiteral("北京")), shownLetter);
        QCOMPARE(again->findChild<QLineEdit*>(QStringLiteral("txtDN"))->text(), shownLetter);
    }
};

QTEST_MAIN(tst_ExamVariant)
#include "tst_ExamVariant.moc"
