// The variants of a paper on the server: the staff set them, and a student
// on an exam-room PC reads them through the server's function only and sees
// the variant of their 考号.

#include "ExamRoomFixture.h"
#include "core/DbError.h"
#include "core/ServerConnection.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/Accounts.h"
#include "domain/ExamQuestions.h"
#include "domain/PaperVariant.h"
#include "domain/PaperVariantSettings.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QTest>

#include <memory>

using namespace ExamRoomFixture;

class tst_ExamRoomVariant : public ServerSchoolTest
{
    Q_OBJECT

private slots:
    void init() { openSchool(); }
    void cleanup() { closeSchool(); }

    void theExamRoomReadsTheVariantsThroughItsFunction()
    {
        PaperVariantSettings::SetVariants(*staff(), Paper, 3, 1234);
        signInAsExamRoom();

        const PaperVariantSettings::Variants variants = PaperVariantSettings::VariantsOf(CurrentDb(), Paper);
        QCOMPARE(variants.count, 3);
        QCOMPARE(variants.seed, quint64(1234));
        QCOMPARE(PaperVariantSettings::VariantForStudent(CurrentDb(), Paper, Student).index(),
                 PaperVariant::IndexFor(Student, 1234, 3));
        // A paper without variants is handed out as it is.
        QCOMPARE(PaperVariantSettings::VariantsOf(CurrentDb(), QStringLiteral("公开测验")).count, 1);
        // The settings' table itself stays the staff's.
        QVERIFY_THROWS_EXCEPTION(
            DbError, ExecuteStatement(CurrentDb().database(), QStringLiteral("SELECT count(*) FROM 试卷设置")));
        QVERIFY_THROWS_EXCEPTION(AppError, PaperVariantSettings::SetVariants(CurrentDb(), Paper, 2, 5));

        // The question shows its options in the variant's order, without its answer.
        const PaperVariant variant(1234, 1);
        const QuestionView view =
            ComposeQuestion(CurrentDb(), Paper, QStringLiteral("选择题"), QStringLiteral("1"), variant);
        const QList<int> order = variant.optionOrder(QStringLiteral("1"), {"1", "2", "3", "4"});
        QCOMPARE(view.optionOrder, order);
        QString expected = QStringLiteral(" 题目为:  一加一等于几?\r\n");
        for (int shown = 0; shown < 4; ++shown)
            expected +=
                QStringLiteral(" %1:  %2\r\n").arg(PaperVariant::OptionLetters().at(shown)).arg(order.at(shown) + 1);
        QCOMPARE(view.questionText, expected);
        QVERIFY(view.standardAnswer.isEmpty());
    }
};

QTEST_MAIN(tst_ExamRoomVariant)
#include "tst_ExamRoomVariant.moc"
