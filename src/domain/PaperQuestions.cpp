/*
 * Reads a paper's rows, its questions of one kind ready to print, and the bank's questions a paper
 * could take. PaperQuestionsOfKind joins the paper's rows to the kind's table and fills only the
 * fields that kind uses. printedColumns decides both the columns selected and the positions they
 * are read from.
 */
#include "PaperQuestions.h"

#include "QuestionKind.h"
#include "core/Recordset.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

const QString AllCategories = QStringLiteral("全部");

// The kind is put into the statement text: only the five table names may be.
const QString& checkedKind(const QString& kind)
{
    if (!QuestionKind::Find(kind))
        throw std::invalid_argument("not a question kind");
    return kind;
}

// What a printed question and its answer take of its table besides 题目.
QStringList printedColumns(const QString& kind)
{
    if (kind == QStringLiteral("选择题"))
        return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                QStringLiteral("答案")};
    if (kind == QStringLiteral("填空题"))
        return {QStringLiteral("实际应填空数"), QStringLiteral("K1"), QStringLiteral("K2"),
                QStringLiteral("K3"),           QStringLiteral("K4"), QStringLiteral("K5")};
    if (kind == QStringLiteral("设计题"))
        return {QStringLiteral("题目文档名"), QStringLiteral("答案"), QStringLiteral("答案文档名")};
    if (kind == QStringLiteral("计算题"))
        return {QStringLiteral("公式文档名"), QStringLiteral("答案")};
    return {QStringLiteral("答案")};
}

}

QStringList FillInStandardBlanks(const QString& declaredCount, const QStringList& standardBlanks)
{
    const qsizetype given = std::min<qsizetype>(standardBlanks.size(), MostFillInBlanks);
    // Text that is no number gives 0, so an empty count, "0" and "7" all lead to counting by
    // content. There, K1 and K3 filled give 3, and the empty K2 keeps its place.
    qsizetype count = declaredCount.trimmed().toInt();
    if (count < 1 || count > MostFillInBlanks) {
        count = 0;
        for (qsizetype blank = 0; blank < given; ++blank) {
            if (!standardBlanks.at(blank).trimmed().isEmpty())
                count = blank + 1;
        }
    }
    // A valid declared count wins over the content: "2" cuts off a filled K3, and "4" with only
    // two texts passed is padded to four.
    QStringList blanks = standardBlanks.mid(0, std::min(count, given));
    while (blanks.size() < count)
        blanks.append(QString());
    return blanks;
}

QList<PaperKindMark> PaperKindMarks(QSqlDatabase database, const QString& paper)
{
    CachedStatement cached(database,
                           QStringLiteral("SELECT 题目类型, 题目分值 FROM 试卷 WHERE 试卷名称 = ? ORDER BY rowid"));
    QSqlQuery& query = cached.run({paper});
    QList<PaperKindMark> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1)});
    return rows;
}

QList<PaperQuestion> PaperQuestionsOfKind(QSqlDatabase database, const QString& paper, const QString& kind)
{
    // The statement selects three columns before these, so for 计算题 公式文档名 is at 3 and 答案 at 4. A
    // name missing from the list would make indexOf give -1 and read position 2, the 题目, without
    // an error.
    const QStringList columns = printedColumns(checkedKind(kind));
    CachedStatement cached(
        database,
        QStringLiteral(
            "SELECT p.题目分值, p.题目编号, q.题目, q.%2 FROM 试卷 AS p LEFT JOIN %1 AS q ON q.ID = p.题目编号 "
            "WHERE p.试卷名称 = ? AND p.题目类型 = ? ORDER BY p.rowid")
            .arg(kind, columns.join(QStringLiteral(", q."))));
    QSqlQuery& query = cached.run({paper, kind});
    // The columns after 题目, by name.
    const auto value = [&](const QString& column) { return query.value(3 + columns.indexOf(column)).toString(); };
    QList<PaperQuestion> questions;
    while (query.next()) {
        PaperQuestion question;
        // Mark and id come from 试卷, so they remain when the question is gone. Such a choice
        // question still gets four empty options, a fill-in question no blanks at all.
        question.mark = query.value(0);
        question.id = query.value(1).toString();
        question.text = query.value(2).toString();
        if (kind == QStringLiteral("选择题")) {
            for (const QString& option :
                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
                question.options.append(value(option));
        } else if (kind == QStringLiteral("填空题")) {
            QStringList standard;
            for (int blank = 1; blank <= MostFillInBlanks; ++blank)
                standard.append(value(QStringLiteral("K%1").arg(blank)));
            question.blanks = FillInStandardBlanks(value(QStringLiteral("实际应填空数")), standard);
        } else if (kind == QStringLiteral("设计题")) {
            question.documentName = value(QStringLiteral("题目文档名"));
            question.answerDocumentName = value(QStringLiteral("答案文档名"));
        } else if (kind == QStringLiteral("计算题")) {
            question.documentName = value(QStringLiteral("公式文档名"));
        }
        // Fill-in questions select no 答案; without this test their 题目 would be read as the answer.
        if (columns.contains(QStringLiteral("答案")))
            question.answer = value(QStringLiteral("答案"));
        questions.append(question);
    }
    return questions;
}

QList<CandidateQuestion> CandidateQuestions(QSqlDatabase database, const QString& kind, const QString& category,
                                            const QString& difficulty)
{
    const bool allCategories = category == AllCategories;
    const QString statement = QStringLiteral("SELECT ID, 题目 FROM ") + checkedKind(kind)
        + (allCategories ? QStringLiteral(" WHERE 难易度=?") : QStringLiteral(" WHERE 难易度=? AND 类型=?"));
    // 难易度 is compared without coalesce, so a question with NULL there is found under no
    // difficulty.
    QVariantList values{difficulty};
    if (!allCategories)
        values.append(category);
    Recordset rs(database, statement, values);
    QList<CandidateQuestion> questions;
    while (!rs.IsEOF()) {
        const QVariant text = rs.Value(QStringLiteral("题目"));
        // Only NULL is left out; an empty text is kept. MoveNext has to run for skipped rows too,
        // or the loop would not end.
        if (!text.isNull())
            questions.append({rs.Value(QStringLiteral("ID")).toLongLong(), text.toString()});
        rs.MoveNext();
    }
    rs.Close();
    return questions;
}
