/*
 * Checks the lettered variants of a paper as they come out in a written document. The tests fill a
 * fresh folder with the same twelve questions and two variants under a fixed seed, read the paper
 * into a PaperContent and let VariantContent put it in the variant's order. The result is compared
 * with the stored order, the stored answers or the question composed for the screen. Where the
 * document itself matters, write builds its bytes, and paragraphs saves them and reads the lines
 * back. addVariantPaper has to run first, since the later steps read the questions and the variant
 * settings from the current database.
 */
#include "DocxInspection.h"
#include "PaperFixture.h"
#include "core/clsCurrentDb.h"
#include "docx/PaperVariantContent.h"
#include "docx/modWordRpt.h"
#include "domain/ExamQuestions.h"
#include "domain/PaperVariant.h"
#include "domain/PaperVariantSettings.h"
#include "support/TestFolder.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString Paper = QStringLiteral("期末测验");
const QString Choice = QStringLiteral("选择题");
// The variants' orders follow from this seed. The checks that variant B differs from the stored
// order rest on it, so another value has to be tried against them.
constexpr quint64 Seed = 77;

// Eight choice questions, each with its answer under another letter and the
// last option "以上都不对", and four short-answer questions; two variants.
void addVariantPaper(TestFolder& folder)
{
    for (int id = 1; id <= 8; ++id) {
        // The answer letter goes by id % 4: question 1 has B, 2 has C, 3 has D and 4 has A, so
        // each letter is right twice and questions 3 and 7 are answered by the last option. The
        // digit in the other options tells which question they belong to.
        folder.exec(QStringLiteral("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("选%1").arg(id), QString(QChar(u'A' + id % 4)), QStringLiteral("甲%1").arg(id),
                     QStringLiteral("乙%1").arg(id), QStringLiteral("丙%1").arg(id), QStringLiteral("以上都不对")});
        AddPaperRow(folder, Paper, Choice, id, 5);
    }
    // A second kind, so that a question printed outside its own section can be noticed.
    for (int id = 1; id <= 4; ++id) {
        folder.exec(QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (?, ?, '答')"),
                    {id, QStringLiteral("简%1").arg(id)});
        AddPaperRow(folder, Paper, QStringLiteral("简答题"), id, 8);
    }
    PaperVariantSettings::SetVariants(CurrentDb(), Paper, 2, Seed);
}

QByteArray write(TestFolder& folder, const PaperContent& content, PaperDocumentKind kind)
{
    PaperDocumentSettings settings = TestSettings(folder);
    settings.kind = kind;
    RecordingProgress progress;
    return BuildPaperDocument(content, settings, progress);
}

// Gives an empty list when the file cannot be written. A later call in the same test overwrites
// written.docx; only the returned lines remain.
QStringList paragraphs(TestFolder& folder, const QByteArray& document)
{
    const QString path = folder.file(QStringLiteral("written.docx"));
    return WriteFile(path, document) ? ReadDocx(path).paragraphs : QStringList();
}

// The texts of the questions as numbered ("1. 选3"), in printed order.
QStringList questionLines(const QStringList& lines)
{
    // The marks in brackets are optional because the key prints them and the paper does not: "1.
    // (5分) 选3" and "1. 选3" both give "选3". Option lines begin with a space and a letter, so they
    // do not match.
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. (?:\\(\\d+分\\) )?(.+)$"));
    QStringList texts;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = numbered.match(line);
        if (match.hasMatch())
            texts << match.captured(1);
    }
    return texts;
}

// Takes the list by value, so the caller's printed order is still there for the comparisons that
// follow.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

}

class tst_PaperVariantContent : public QObject
{
    Q_OBJECT

private slots:
    // Variant B's key: each choice question's answer letter names the line
    // of the option the stored answer names, and the option that speaks of
    // the others stays last.
    void theKeysLettersFollowTheOptions()
    {
        TestFolder folder;
        addVariantPaper(folder);
        const PaperContent variant = VariantContent(ReadPaperContent(CurrentDb(), Paper),
                                                    PaperVariantSettings::VariantOfLetter(CurrentDb(), Paper, "B"));
        const QStringList lines = paragraphs(folder, write(folder, variant, PaperDocumentKind::AnswerKey));
        QCOMPARE(lines.at(1), Paper + QStringLiteral("(B卷)·出卷·2025/1/15"));
        // The digit after 选 is the question's ID, which stays with it; the number in front is only
        // its place in this variant.
        static const QRegularExpression question(QStringLiteral("^\\d+\\. \\(5分\\) 选(\\d)$"));
        int checked = 0;
        bool reordered = false;
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const QRegularExpressionMatch match = question.match(lines.at(at));
            if (!match.hasMatch())
                continue;
            const int id = match.captured(1).toInt();
            // In the key the four options follow the question's line and the answer comes after
            // them, hence at + 5. mid(3) below cuts off the three characters of the answer's
            // label.
            const QStringList options = lines.mid(at + 1, 4);
            const QString answer = lines.value(at + 5);
            QVERIFY2(answer.startsWith(QStringLiteral("答案:")), qPrintable(answer));
            const QString letter = answer.mid(3);
            // The right text is taken from the stored order at id % 4, as in addVariantPaper. For
            // question 5 that is 乙5, whatever letter the variant prints it under.
            const QString right = QStringList{QStringLiteral("甲%1").arg(id), QStringLiteral("乙%1").arg(id),
                                              QStringLiteral("丙%1").arg(id), QStringLiteral("以上都不对")}
                                      .at(id % 4);
            QCOMPARE(options.at(letter.at(0).unicode() - u'A'), QStringLiteral(" %1. %2").arg(letter, right));
            QCOMPARE(options.at(3), QStringLiteral(" D. 以上都不对"));
            // One question whose first option is no longer 甲 is enough. Without this, a variant
            // that left all options in place would pass the checks above.
            reordered = reordered || options.at(0) != QStringLiteral(" A. 甲%1").arg(id);
            ++checked;
        }
        // A pattern that matched no line would otherwise let the loop pass without a single
        // comparison.
        QCOMPARE(checked, 8);
        QVERIFY(reordered);
    }

    // A printed variant B is the paper a student of B has on screen.
    void thePrintedVariantIsTheOneOnScreen()
    {
        TestFolder folder;
        addVariantPaper(folder);
        const PaperVariant variant = PaperVariantSettings::VariantOfLetter(CurrentDb(), Paper, "B");
        const PaperSection printed = VariantContent(ReadPaperContent(CurrentDb(), Paper), variant).sections.first();
        QCOMPARE(printed.kind, Choice);
        QCOMPARE(printed.questions.size(), 8);
        // The screen's question is looked up by ID, so this compares options and answers, not the
        // order of the questions.
        for (const PaperQuestion& question : printed.questions) {
            const QuestionView shown = ComposeQuestion(CurrentDb(), Paper, Choice, question.id, variant);
            QString options;
            for (qsizetype option = 0; option < question.options.size(); ++option)
                options += QStringLiteral(" %1:  %2\r\n")
                               .arg(PaperVariant::OptionLetters().at(option), question.options.at(option));
            QVERIFY2(shown.questionText.endsWith(options), qPrintable(shown.questionText));
            QCOMPARE(shown.standardAnswer.trimmed(), question.answer);
        }
    }

    // Each variant holds the paper's questions, each kind in its own order;
    // variant A is the paper's order; written twice, a variant is the same
    // bytes.
    void eachVariantIsThePaperInAnotherOrder()
    {
        TestFolder folder;
        addVariantPaper(folder);
        const PaperContent content = ReadPaperContent(CurrentDb(), Paper);
        const QStringList asStored =
            questionLines(paragraphs(folder, write(folder, content, PaperDocumentKind::Paper)));
        QCOMPARE(asStored.first(), QStringLiteral("选1"));
        QStringList previous;
        for (const QString& letter : {QStringLiteral("A"), QStringLiteral("B")}) {
            const PaperContent variant =
                VariantContent(content, PaperVariantSettings::VariantOfLetter(CurrentDb(), Paper, letter));
            const QByteArray document = write(folder, variant, PaperDocumentKind::Paper);
            QCOMPARE(write(folder, variant, PaperDocumentKind::Paper), document);
            const QStringList shown = questionLines(paragraphs(folder, document));
            // Sorted, both lists must be equal: no question is lost, doubled or replaced.
            QCOMPARE(sorted(shown), sorted(asStored));
            // The kinds stay in their sections: the choice questions first.
            QVERIFY(shown.mid(0, 8).join(QString()).count(QStringLiteral("选")) == 8);
            // A comes first in the loop, so previous holds A's order when B is compared with it.
            if (letter == QStringLiteral("A"))
                QCOMPARE(shown, asStored);
            else
                QVERIFY(shown != previous);
            previous = shown;
        }
    }
};

// Runs under a QCoreApplication, so code tested here must not need fonts, images or widgets.
QTEST_GUILESS_MAIN(tst_PaperVariantContent)
#include "tst_PaperVariantContent.moc"
