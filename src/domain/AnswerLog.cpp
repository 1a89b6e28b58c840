#include "AnswerLog.h"

#include "Accounts.h"
#include "MarkAudit.h"
#include "core/DbTransaction.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"
#include "core/clsCurrentDb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QVariantList keyValues(const AnswerKey& key)
{
    return {key.paper, key.student, key.kind, key.questionId};
}

// The first row (in stored order) of the statement's result, all its columns;
// nullopt when there is none.
std::optional<QVariantList> firstRow(clsCurrentDb& db, const QString& statement, const QVariantList& values)
{
    CachedStatement cached(db.database(), statement);
    QSqlQuery& query = cached.run(values);
    if (!query.next())
        return std::nullopt;
    QVariantList row;
    for (int column = 0; column < query.record().count(); ++column)
        row.append(query.value(column));
    return row;
}

const QString AnswerRowQuery = QStringLiteral(
    "SELECT rowid, 答案 FROM 试卷Log WHERE 试卷名称=? AND 学生ID=? AND 题目类型=? AND 题目编号=? ORDER BY rowid");

// The exam room reads and writes only the signed-in student's answers,
// through the server's functions, which check the password.
QVariantList examRoomValues(const AnswerKey& key)
{
    return {key.student, Accounts::ExamRoomPassword(key.student), key.paper, key.kind, key.questionId};
}

}

void SubmitAnswer(clsCurrentDb& db, const AnswerKey& key, const QString& answer)
{
    const SqlDialect dialect = SqlDialect::of(db.database());
    if (dialect.isExamRoom()) {
        ExecuteCached(db.database(), QStringLiteral("SELECT examsys.submit_answer(?, ?, ?, ?, ?, ?)"),
                      examRoomValues(key) + QVariantList{answer});
        return;
    }
    DbTransaction transaction(db.database());
    // One answer row per question: the student's submissions to the paper
    // queue here (the same key as the exam room's function).
    SqlDialect::LockForTransaction(db.database(),
                                   QStringLiteral("试卷Log\n") + key.paper + QLatin1Char('\n') + key.student);
    // Every question of one kind on one paper carries the same marks: the
    // kind's first paper row serves for all of them.
    const std::optional<QVariantList> paperRow =
        firstRow(db, QStringLiteral("SELECT 题目分值, 类型 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? ORDER BY rowid"),
                 {key.paper, key.kind});
    const QVariant marks = paperRow ? paperRow->at(0) : QVariant();
    const QVariant category = paperRow ? paperRow->at(1) : QVariant();

    const std::optional<QVariantList> stored = firstRow(db, AnswerRowQuery, keyValues(key));
    if (stored) {
        // A changed answer must be marked again; an unchanged one keeps its mark.
        const bool changed = stored->at(1).toString() != answer;
        ExecuteCached(db.database(),
                      QStringLiteral("UPDATE 试卷Log SET 题目分值=?, 类型=?, 答案=?,"
                                     " 得分=CASE WHEN ? THEN NULL ELSE 得分 END WHERE rowid=?"),
                      {marks, category, answer, changed, stored->at(0)});
    } else {
        ExecuteCached(db.database(),
                      QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      keyValues(key) + QVariantList{marks, category, answer});
    }
    transaction.commit();
}

QString StoredAnswer(clsCurrentDb& db, const AnswerKey& key)
{
    if (SqlDialect::of(db.database()).isExamRoom())
        return ExecuteCached(db.database(), QStringLiteral("SELECT examsys.stored_answer(?, ?, ?, ?, ?)"),
                             examRoomValues(key))
            .toString();
    const std::optional<QVariantList> stored = firstRow(db, AnswerRowQuery, keyValues(key));
    return stored ? stored->at(1).toString() : QString();
}

QVariant MarkSum(clsCurrentDb& db, const QString& paper, const QString& student, const QString& kind)
{
    // The server adds up no text: there the marks are read as numbers.
    const QString marks = SqlDialect::of(db.database()).isServer() ? QStringLiteral("CAST(得分 AS double precision)")
                                                                   : QStringLiteral("得分");
    const std::optional<QVariantList> row =
        firstRow(db,
                 QStringLiteral("SELECT sum(%1) FROM 试卷Log AS answer WHERE 试卷名称=? AND 学生ID=? AND 题目类型=?"
                                " AND 得分<>'' AND rowid=(SELECT min(rowid) FROM 试卷Log WHERE"
                                " 试卷名称=answer.试卷名称 AND 学生ID=answer.学生ID AND 题目类型=answer.题目类型"
                                " AND 题目编号=answer.题目编号)")
                     .arg(marks),
                 {paper, student, kind});
    return row ? row->at(0) : QVariant();
}

bool StoreMark(clsCurrentDb& db, const AnswerKey& key, const QString& mark, const QString& person)
{
    DbTransaction transaction(db.database());
    const std::optional<QVariantList> stored =
        firstRow(db,
                 QStringLiteral("SELECT rowid, 得分 FROM 试卷Log WHERE 试卷名称=? AND 学生ID=? AND 题目类型=?"
                                " AND 题目编号=? ORDER BY rowid"),
                 keyValues(key));
    if (!stored)
        return false;
    ExecuteCached(db.database(), QStringLiteral("UPDATE 试卷Log SET 得分=? WHERE rowid=?"), {mark, stored->at(0)});
    MarkAudit::Writer(db, person, MarkAudit::ByHand).record(key, stored->at(1), mark);
    transaction.commit();
    return true;
}

std::optional<double> QuestionMarks(clsCurrentDb& db, const QString& paper, const QString& kind,
                                    const QString& questionId)
{
    const std::optional<QVariantList> row = firstRow(
        db, QStringLiteral("SELECT 题目分值 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? AND 题目编号=? ORDER BY rowid"),
        {paper, kind, questionId});
    bool isNumber = false;
    const double marks = row ? row->at(0).toDouble(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    return marks;
}

bool IsMarkWithin(const QString& text, double marks)
{
    // Digits and one point only: no sign, blanks, exponent or other digits,
    // so that the sum of a student's marks adds up what the teacher typed.
    static const QRegularExpression number(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return false;
    return text.toDouble() <= marks;
}
