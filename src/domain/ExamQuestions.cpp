#include "ExamQuestions.h"

#include "PaperQuestions.h"
#include "QuestionKind.h"
#include "core/DbError.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// A column of the question with the given id in the kind's table; empty for
// a kind that names no question table, a missing question or a null value.
QString questionValue(clsCurrentDb& db, const QString& kind, const QString& column, const QString& id)
{
    const QuestionKind* questionKind = QuestionKind::Find(kind);
    if (!questionKind)
        return {};
    const QSqlDatabase database = db.database();
    return ExecuteStatement(database,
                            QStringLiteral("SELECT %1 FROM %2 WHERE ID=?")
                                .arg(QuoteIdentifier(database, column), QuoteIdentifier(database, questionKind->table)),
                            {id})
        .toString();
}

// The first column of every row of the statement.
QStringList firstColumn(clsCurrentDb& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    ExecuteStatement(query, statement, values);
    QStringList texts;
    while (query.next())
        texts.append(query.value(0).toString());
    // A row the engine fails to read ends the list with a failure, not short.
    if (query.lastError().isValid())
        throw StatementFailure(query);
    return texts;
}

}

QStringList PaperKinds(clsCurrentDb& db, const QString& paper)
{
    // qryExam's DISTINCT keeps no order on the server: the order is asked for.
    return firstColumn(
        db, QStringLiteral("SELECT 题目类型 FROM 试卷 WHERE 试卷名称=? GROUP BY 题目类型 ORDER BY min(rowid)"),
        {paper});
}

QStringList PaperStudents(clsCurrentDb& db, const QString& paper)
{
    return firstColumn(db, QStringLiteral("SELECT 学生ID FROM qryStudentExamLog WHERE 试卷名称=?"), {paper});
}

QList<ListedQuestion> ListedQuestions(clsCurrentDb& db, const QString& paper, const QString& kind)
{
    const QStringList ids = firstColumn(
        db, QStringLiteral("SELECT 题目编号 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? ORDER BY rowid"), {paper, kind});
    QList<ListedQuestion> questions;
    for (const QString& id : ids)
        questions.append({id, questionValue(db, kind, QStringLiteral("题目"), id)});
    return questions;
}

QuestionView ComposeQuestion(clsCurrentDb& db, const QString& paper, const QString& kind, const QString& questionId,
                             const PaperVariant& variant)
{
    // The paper's first row of the kind names the question table and decides the layout.
    const QString storedKind =
        ExecuteStatement(db.database(), QStringLiteral("SELECT 题目类型 FROM 试卷 WHERE 试卷名称=? AND 题目类型=?"),
                         {paper, kind})
            .toString()
            .trimmed();
    if (storedKind.isEmpty())
        return {};
    const auto value = [&](const QString& column) { return questionValue(db, storedKind, column, questionId); };

    QuestionView view;
    view.questionText = QStringLiteral(" 题目为:  ") + value(QStringLiteral("题目")) + LineEnd;
    if (storedKind == QStringLiteral("选择题")) {
        QStringList options;
        for (const QString& letter : PaperVariant::OptionLetters())
            options << value(letter);
        view.optionOrder = variant.optionOrder(questionId, options);
        for (int shown = 0; shown < options.size(); ++shown) {
            view.questionText += QLatin1Char(' ') + PaperVariant::OptionLetters().at(shown) + QStringLiteral(":  ")
                + options.at(view.optionOrder.at(shown)) + LineEnd;
        }
    }
    // The exam room reads the questions without their answers.
    const bool withAnswer = !SqlDialect::of(db.database()).isExamRoom();
    if (withAnswer && storedKind == QStringLiteral("填空题")) {
        // All five blanks, whatever number the question uses.
        for (int blank = 1; blank <= 5; ++blank) {
            view.standardAnswer +=
                QStringLiteral("空%1为:").arg(blank) + value(QStringLiteral("K%1").arg(blank)) + LineEnd;
        }
    } else if (withAnswer) {
        view.standardAnswer = PaperVariant::ShownAnswer(value(QStringLiteral("答案")), view.optionOrder) + LineEnd;
    }
    if (storedKind == QStringLiteral("填空题")) {
        // As automatic marking and the key count them; the exam room, which
        // may not read K1 to K5, has the declared number only.
        QStringList standardBlanks;
        for (int blank = 1; withAnswer && blank <= MostFillInBlanks; ++blank)
            standardBlanks << value(QStringLiteral("K%1").arg(blank));
        view.blankCount = int(FillInStandardBlanks(value(QStringLiteral("实际应填空数")), standardBlanks).size());
    }
    if (storedKind == QStringLiteral("设计题"))
        view.attachmentName = value(QStringLiteral("题目文档名"));
    return view;
}
