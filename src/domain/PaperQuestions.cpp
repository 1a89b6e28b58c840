#include "PaperQuestions.h"

#include "QuestionKind.h"
#include "core/Recordset.h"
#include "core/SqlExec.h"

#include <QSqlQuery>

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

// What a printed question takes of its table besides 题目.
QString printedColumns(const QString& kind)
{
    if (kind == QStringLiteral("选择题"))
        return QStringLiteral(", q.A, q.B, q.C, q.D");
    if (kind == QStringLiteral("设计题"))
        return QStringLiteral(", q.题目文档名");
    if (kind == QStringLiteral("计算题"))
        return QStringLiteral(", q.公式文档名");
    return {};
}

}

QList<PaperKindMark> PaperKindMarks(QSqlDatabase database, const QString& paper)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(query, QStringLiteral("SELECT 题目类型, 题目分值 FROM 试卷 WHERE 试卷名称 = ? ORDER BY rowid"),
                     {paper});
    QList<PaperKindMark> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1)});
    return rows;
}

QList<PaperQuestion> PaperQuestionsOfKind(QSqlDatabase database, const QString& paper, const QString& kind)
{
    const QString columns = printedColumns(checkedKind(kind));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(query,
                     QStringLiteral("SELECT q.题目%2 FROM 试卷 AS p LEFT JOIN %1 AS q ON q.ID = p.题目编号 "
                                    "WHERE p.试卷名称 = ? AND p.题目类型 = ? ORDER BY p.rowid")
                         .arg(kind, columns),
                     {paper, kind});
    const bool choice = kind == QStringLiteral("选择题");
    const bool namesDocument = kind == QStringLiteral("设计题") || kind == QStringLiteral("计算题");
    QList<PaperQuestion> questions;
    while (query.next()) {
        PaperQuestion question;
        question.text = query.value(0).toString();
        if (choice) {
            for (int option = 1; option <= 4; ++option)
                question.options.append(query.value(option).toString());
        } else if (namesDocument) {
            question.documentName = query.value(1).toString();
        }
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
    QVariantList values{difficulty};
    if (!allCategories)
        values.append(category);
    Recordset rs(database, statement, values);
    QList<CandidateQuestion> questions;
    while (!rs.IsEOF()) {
        const QVariant text = rs.Value(QStringLiteral("题目"));
        if (!text.isNull())
            questions.append({rs.Value(QStringLiteral("ID")).toLongLong(), text.toString()});
        rs.MoveNext();
    }
    rs.Close();
    return questions;
}
