// 重新评分 in the choice and fill-in editors: after the standard answer of the
// current question is corrected, the automatic marks that change are shown
// before they are stored.
#include "EditorTestSupport.h"
#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "domain/AutoMarking.h"
#include "exam/ExamFixture.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"

#include <QAction>
#include <QPointer>

using namespace EditorTest;

namespace {

const QString First = ExamFixture::FirstStudent;
const QString Second = ExamFixture::SecondStudent;

// The fixture's paper with the answers to 选择题 1 (key B) and 填空题 1 (勾,
// 股) marked automatically; the second student's choice mark then typed
// over by a teacher.
void addMarkedAnswers(TestFolder& folder)
{
    ExamFixture::AddPaper(folder);
    ExamFixture::AddAnswer(folder, First, QStringLiteral("选择题"), 1, QStringLiteral("B"));
    ExamFixture::AddAnswer(folder, Second, QStringLiteral("选择题"), 1, QStringLiteral("D"));
    ExamFixture::AddAnswer(folder, First, QStringLiteral("填空题"), 1, QStringLiteral("勾\n弦"));
    QCOMPARE(AutoMarking::MarkPaper(CurrentDb(), ExamFixture::Paper, QString(), QStringLiteral("李老师")), 3);
    SignIn().LoggedIn = true;
    SignIn().CurrentIdentity = QStringLiteral("王芳");
}

QStringList marks()
{
    return StoredTexts(QStringLiteral("SELECT 得分 FROM 试卷Log ORDER BY rowid"));
}

QStringList regradeRecords()
{
    return StoredTexts(QStringLiteral("SELECT 学生ID || ' ' || 原得分 || ' ' || 新得分 || ' ' || 操作人 FROM 评分记录 "
                                      "WHERE 方式='重新评分' ORDER BY rowid"));
}

// Corrects the current question's field in the editor and asks for 重新评分.
void correctAndRegrade(BoundEditor* editor, int field, const QString& corrected)
{
    press(editor, "cmdEdit");
    typeField(editor, field, corrected);
    press(editor, "cmdUpdate");
    editor->findChild<QAction*>(QStringLiteral("mnuRegrade"))->trigger();
}

}

class tst_EditorRegrade : public QObject
{
    Q_OBJECT

private slots:
    void choiceKeyCorrectedShowsTheChangesThenApplies()
    {
        WindowTestFolder folder;
        addMarkedAnswers(folder);
        QPointer<BoundEditor> editor = open(QStringLiteral("选择题"));
        folder.services().queueAnswer(MsgBox::Yes);
        correctAndRegrade(editor, 1, QStringLiteral("D"));
        const QStringList shown = folder.services().messages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(),
                 QStringLiteral("按现在的标准答案,以下2个自动评分将改变(试卷 考号:原分 → 新分):\n"
                                "期末考试 %1:5 → 0\n期末考试 %2:0 → 5\n\n是否重新评分?")
                     .arg(First, Second));
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::YesNo | MsgBox::Question);
        QCOMPARE(shown.last(), QStringLiteral("已重新评分2个答案。"));
        QCOMPARE(marks(), (QStringList{"0", "5", "2"}));
        QCOMPARE(regradeRecords(), (QStringList{First + " 5 0 王芳", Second + " 0 5 王芳"}));
    }

    void answeringNoChangesNoMark()
    {
        WindowTestFolder folder;
        addMarkedAnswers(folder);
        QPointer<BoundEditor> editor = open(QStringLiteral("选择题"));
        folder.services().queueAnswer(MsgBox::No);
        correctAndRegrade(editor, 1, QStringLiteral("D"));
        QCOMPARE(folder.services().messages().size(), 1);
        QCOMPARE(marks(), (QStringList{"5", "0", "2"}));
        QVERIFY(regradeRecords().isEmpty());
    }

    // A variant added to a standard blank; a mark typed by hand stays out.
    void fillInVariantAddedAndAHandMarkLeftAlone()
    {
        WindowTestFolder folder;
        addMarkedAnswers(folder);
        QVERIFY(StoreMark(CurrentDb(), {ExamFixture::Paper, Second, QStringLiteral("选择题"), QStringLiteral("1")},
                          QStringLiteral("1"), QStringLiteral("王芳")));
        QPointer<BoundEditor> editor = open(QStringLiteral("填空题"));
        folder.services().queueAnswer(MsgBox::Yes);
        correctAndRegrade(editor, 4, QStringLiteral("股|弦"));
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("已重新评分1个答案。"));
        QCOMPARE(marks(), (QStringList{"5", "1", "4"}));

        // Nothing is left to change for the choice question either: its key is unchanged.
        QPointer<BoundEditor> choices = open(QStringLiteral("选择题"));
        choices->findChild<QAction*>(QStringLiteral("mnuRegrade"))->trigger();
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("这道题的自动评分都不会改变。"));
    }

    void offeredOnlyWhereAnswersAreJudged()
    {
        WindowTestFolder folder;
        for (const char* table : {"简答题", "设计题", "计算题"}) {
            QPointer<BoundEditor> editor = open(QString::fromUtf8(table));
            QVERIFY2(!editor->findChild<QAction*>(QStringLiteral("mnuRegrade")), table);
        }
    }
};

QTEST_MAIN(tst_EditorRegrade)
#include "tst_EditorRegrade.moc"
