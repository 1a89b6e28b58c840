/*
 * Judges choice and fill-in answers against the question bank and writes the marks they earn. Both
 * sides of a comparison go through NormalisedAnswer: the standard once, into a StandardAnswer, and
 * the student's text in MarkFor. MarkPaper fills in missing marks, while RegradePreview only lists
 * what would change and ApplyRegrade writes that list later. Both writers name the mark they
 * expect in their UPDATE and record a change in MarkAudit only when a row was hit; RegradePreview
 * needs those records to tell automatic marks from typed ones.
 */
#include "AutoMarking.h"

#include "MarkAudit.h"
#include "PaperQuestions.h"
#include "core/DbTransaction.h"
#include "core/SqlExec.h"
#include "core/StatementCache.h"
#include "core/clsCurrentDb.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace AutoMarking {

namespace {

const QString ChoiceKind = QStringLiteral("选择题");
const QString FillInKind = QStringLiteral("填空题");

// Full-width ASCII forms (U+FF01 to U+FF5E) and the ideographic space as
// their half-width forms; everything else as it is.
QString halfWidth(const QString& text)
{
    QString result = text;
    for (QChar& character : result) {
        const char16_t code = character.unicode();
        // The two forms lie 0xFEE0 apart: "Ａ" (0xFF21) becomes 0x41, "A". The full stop "。"
        // (0x3002) lies outside the range and stays; NormalisedAnswer drops it by its category.
        if (code >= 0xFF01 && code <= 0xFF5E)
            character = QChar(char16_t(code - 0xFEE0));
        else if (code == 0x3000)
            character = QLatin1Char(' ');
    }
    return result;
}

bool isMarkGiven(const QVariant& mark)
{
    // NULL and empty text both mean unmarked, the same two forms MarkPaper's UPDATE tests for; a
    // mark of "0" counts as given.
    return !mark.isNull() && !mark.toString().isEmpty();
}

// The first answer row of each key, in stored order: a database of the old
// program may hold later rows for one question, which count nowhere.
class FirstRows final
{
public:
    // Asking also registers the key. RegradePreview therefore asks before it looks at the mark: an
    // unmarked first row must use up its key, or a later row of the question would pass as the
    // first.
    bool isFirst(const QString& key)
    {
        if (m_seen.contains(key))
            return false;
        m_seen.insert(key);
        return true;
    }

private:
    QSet<QString> m_seen;
};

QString keyText(const QStringList& parts)
{
    return parts.join(QLatin1Char('\n'));
}

// The marks each judged question of the paper carries (its first paper row).
QHash<QString, double> paperMarks(clsCurrentDb& db, const QString& paper)
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    ExecuteStatement(query,
                     QStringLiteral("SELECT 题目类型, 题目编号, 题目分值 FROM 试卷 WHERE 试卷名称=?"
                                    " AND 题目类型 IN ('选择题', '填空题') ORDER BY rowid"),
                     {paper});
    QHash<QString, double> marks;
    while (query.next()) {
        const QString key = keyText({query.value(0).toString(), query.value(1).toString()});
        bool isNumber = false;
        const double value = query.value(2).toDouble(&isNumber);
        // Rows come in stored order and the first one with a numeric value wins; a question
        // without one gets no entry, and MarkPaper then leaves its answers unmarked.
        if (isNumber && !marks.contains(key))
            marks.insert(key, value);
    }
    return marks;
}

}

QString NormalisedAnswer(const QString& text)
{
    QString result = halfWidth(text).trimmed();
    // Spaces are tested again because removing a mark can uncover one: "A ." becomes "A " and then
    // "A". The category is wider than sentence marks and includes "%", so "50%" compares as "50".
    while (!result.isEmpty() && (result.back().category() == QChar::Punctuation_Other || result.back().isSpace()))
        result.chop(1);
    return result.toCaseFolded();
}

QStringList AnswerBlanks(const QString& answer)
{
    QString text = answer;
    text.remove(QLatin1Char('\r'));
    // A final Enter must not count as one more blank. Empty lines further up stay, since blanks
    // are matched by position: "a", an empty line and "b" give three blanks.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.contains(QLatin1Char('\n')))
        return text.split(QLatin1Char('\n'));
    // Converted first so that "；" separates too; an empty answer gives one empty blank, not an
    // empty list.
    return halfWidth(text).split(QLatin1Char(';'));
}

namespace {

// The normalised variants a standard blank accepts; none empty.
QStringList acceptedVariants(const QString& standardBlank)
{
    QStringList variants;
    for (const QString& variant : halfWidth(standardBlank).split(QLatin1Char('|'))) {
        const QString normalised = NormalisedAnswer(variant);
        // The piece after a trailing "|" is empty and would otherwise make an unanswered blank
        // right.
        if (!normalised.isEmpty())
            variants << normalised;
    }
    return variants;
}

}

bool BlankIsRight(const QString& studentBlank, const QString& standardBlank)
{
    return acceptedVariants(standardBlank).contains(NormalisedAnswer(studentBlank));
}

StandardAnswer StandardAnswer::Choice(const QString& letter)
{
    StandardAnswer standard;
    standard.choice = NormalisedAnswer(letter);
    return standard;
}

StandardAnswer StandardAnswer::FillIn(const QStringList& blanks)
{
    StandardAnswer standard;
    // A blank without variants still adds an empty list, so the blanks after it keep their
    // positions and StandardAnswerOf can find it.
    for (const QString& blank : blanks)
        standard.blanks << acceptedVariants(blank);
    return standard;
}

QString MarkText(double mark)
{
    // Two decimals are written first, so that the point shields the zeros of whole numbers: 10
    // gives "10.00", "10." and then "10", while 3.333 gives "3.33". RegradePreview compares marks
    // as text and relies on this one form.
    QString text = QString::number(std::round(mark * 100) / 100, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<StandardAnswer> StandardAnswerOf(clsCurrentDb& db, const QString& kind, const QString& questionId)
{
    if (kind == ChoiceKind) {
        const StandardAnswer standard = StandardAnswer::Choice(
            ExecuteCached(db.database(), QStringLiteral("SELECT 答案 FROM 选择题 WHERE ID=?"), {questionId})
                .toString());
        // An empty letter would equal the normalised text of an unanswered question, and MarkFor
        // would give it full marks.
        if (standard.choice.isEmpty())
            return std::nullopt;
        return standard;
    }
    if (kind != FillInKind)
        return std::nullopt;
    CachedStatement cached(db.database(),
                           QStringLiteral("SELECT 实际应填空数, K1, K2, K3, K4, K5 FROM 填空题 WHERE ID=?"));
    QSqlQuery& query = cached.run({questionId});
    if (!query.next())
        return std::nullopt;
    QStringList standardBlanks;
    // Column 0 is 实际应填空数, so K1 to K5 are columns 1 to 5, and MostFillInBlanks must not go past
    // them.
    for (int blank = 1; blank <= MostFillInBlanks; ++blank)
        standardBlanks << query.value(blank).toString();
    const StandardAnswer standard =
        StandardAnswer::FillIn(FillInStandardBlanks(query.value(0).toString(), standardBlanks));
    // One blank without an accepted variant withdraws the whole question from automatic marking.
    // The test for no blanks also keeps MarkFor from dividing by zero.
    if (standard.blanks.isEmpty() || standard.blanks.contains(QStringList()))
        return std::nullopt;
    return standard;
}

QString MarkFor(const QString& kind, const StandardAnswer& standard, const QString& answer, double marks)
{
    if (kind == ChoiceKind)
        return MarkText(NormalisedAnswer(answer) == standard.choice ? marks : 0);
    // With one blank the whole answer is that blank, separators and all.
    const QStringList blanks = standard.blanks.size() == 1 ? QStringList{answer} : AnswerBlanks(answer);
    // Blanks are matched by position; missing ones count as wrong and surplus ones are ignored.
    // The divisor is the number of standard blanks: 5 marks with 2 of 3 right give 5 * 2 / 3,
    // stored as "3.33".
    int right = 0;
    for (int blank = 0; blank < standard.blanks.size() && blank < blanks.size(); ++blank) {
        if (standard.blanks.at(blank).contains(NormalisedAnswer(blanks.at(blank))))
            ++right;
    }
    return MarkText(marks * right / standard.blanks.size());
}

QString ReadableAnswer(const QString& kind, const QString& answer)
{
    const QStringList blanks = AnswerBlanks(answer);
    if (kind != FillInKind || blanks.size() < 2)
        return answer;
    QString text;
    for (int blank = 0; blank < blanks.size(); ++blank)
        text += QStringLiteral("空%1为:").arg(blank + 1) + blanks.at(blank) + QStringLiteral("\r\n");
    return text;
}

int MarkPaper(clsCurrentDb& db, const QString& paper, const QString& student, const QString& person)
{
    DbTransaction transaction(db.database());
    const QHash<QString, double> marks = paperMarks(db, paper);
    QHash<QString, std::optional<StandardAnswer>> standards;
    for (auto question = marks.cbegin(); question != marks.cend(); ++question) {
        // Undoes keyText, which put the kind before the id.
        const QStringList parts = question.key().split(QLatin1Char('\n'));
        standards.insert(question.key(), StandardAnswerOf(db, parts.at(0), parts.at(1)));
    }

    QSqlQuery answers(db.database());
    answers.setForwardOnly(true);
    // With an empty student the first condition is true and the answers of all students are read.
    // The loop below finds first rows by comparing neighbours, so it depends on this ORDER BY.
    ExecuteStatement(answers,
                     QStringLiteral("SELECT rowid, 学生ID, 题目类型, 题目编号, 答案, 得分 FROM 试卷Log WHERE 试卷名称=?"
                                    " AND (? OR 学生ID=?) AND 题目类型 IN ('选择题', '填空题')"
                                    " ORDER BY 学生ID, 题目类型, 题目编号, rowid"),
                     {paper, student.isEmpty(), student});
    struct Marking
    {
        QVariant rowid;
        AnswerKey key;
        QVariant oldMark;
        QString newMark;
    };
    // The marks wait here until the result has been read to its end, so no UPDATE runs while rows
    // are still being fetched.
    QList<Marking> markings;
    AnswerKey previous;
    while (answers.next()) {
        const AnswerKey key{paper, answers.value(1).toString(), answers.value(2).toString(),
                            answers.value(3).toString()};
        // The rows of one question come together, the first of them first.
        const bool first =
            key.student != previous.student || key.kind != previous.kind || key.questionId != previous.questionId;
        // Set before the row can be skipped: a marked first row must still keep the later rows of
        // its question from being marked.
        previous = key;
        const QVariant oldMark = answers.value(5);
        if (!first || isMarkGiven(oldMark))
            continue;
        const QString question = keyText({key.kind, key.questionId});
        const auto standard = standards.constFind(question);
        // Either the paper gives the question no numeric marks or there is no usable standard
        // answer; the row stays unmarked.
        if (standard == standards.cend() || !*standard)
            continue;
        markings.append({answers.value(0), key, oldMark,
                         MarkFor(key.kind, **standard, answers.value(4).toString(), marks.value(question))});
    }

    // A mark typed meanwhile on another PC stays: only an unmarked row is written.
    CachedStatement update(db.database(),
                           QStringLiteral("UPDATE 试卷Log SET 得分=? WHERE rowid=? AND (得分 IS NULL OR 得分='')"));
    MarkAudit::Writer audit(db, person, MarkAudit::Automatic);
    int marked = 0;
    for (const Marking& marking : markings) {
        if (update.run({marking.newMark, marking.rowid}).numRowsAffected() == 1) {
            audit.record(marking.key, marking.oldMark, marking.newMark);
            ++marked;
        }
    }
    transaction.commit();
    return marked;
}

QList<RegradeChange> RegradePreview(clsCurrentDb& db, const QString& kind, const QString& questionId)
{
    const std::optional<StandardAnswer> standard = StandardAnswerOf(db, kind, questionId);
    if (!standard)
        return {};
    QSqlQuery answers(db.database());
    answers.setForwardOnly(true);
    ExecuteStatement(answers,
                     QStringLiteral("SELECT 试卷名称, 学生ID, 答案, 得分 FROM 试卷Log WHERE 题目类型=? AND 题目编号=?"
                                    " ORDER BY rowid"),
                     {kind, questionId});
    // Read whole before the next statement: the server's connection runs one at a time.
    struct MarkedAnswer
    {
        AnswerKey key;
        QString answer;
        QVariant storedMark;
    };
    QList<MarkedAnswer> marked;
    FirstRows firstRows;
    while (answers.next()) {
        const AnswerKey key{answers.value(0).toString(), answers.value(1).toString(), kind, questionId};
        if (firstRows.isFirst(keyText({key.paper, key.student})) && isMarkGiven(answers.value(3)))
            marked.append({key, answers.value(2).toString(), answers.value(3)});
    }
    QList<RegradeChange> changes;
    QHash<QString, std::optional<double>> marksOfPaper;
    for (const auto& [key, answer, storedMark] : marked) {
        // Only a mark that the last record shows as given automatically.
        const QList<MarkAudit::Entry> history = MarkAudit::History(db, key);
        // Regrade entries pass like automatic ones, so a question can be regraded again after
        // another change of its standard answer.
        if (history.isEmpty() || history.last().how == MarkAudit::ByHand
            || history.last().newMark.toString() != storedMark.toString())
            continue;
        // A nullopt is kept too, so a paper that dropped the question is looked up only once.
        if (!marksOfPaper.contains(key.paper))
            marksOfPaper.insert(key.paper, QuestionMarks(db, key.paper, kind, questionId));
        const std::optional<double> marks = marksOfPaper.value(key.paper);
        if (!marks)
            continue;
        const QString newMark = MarkFor(kind, *standard, answer, *marks);
        if (newMark != storedMark.toString())
            changes.append({key, storedMark.toString(), newMark});
    }
    return changes;
}

int ApplyRegrade(clsCurrentDb& db, const QList<RegradeChange>& changes, const QString& person)
{
    DbTransaction transaction(db.database());
    // The condition on the old mark passes over answers marked anew or cleared since the preview;
    // min(rowid) picks the same first row that the preview judged.
    CachedStatement update(
        db.database(),
        QStringLiteral("UPDATE 试卷Log SET 得分=? WHERE 得分=? AND rowid=(SELECT min(rowid) FROM 试卷Log"
                       " WHERE 试卷名称=? AND 学生ID=? AND 题目类型=? AND 题目编号=?)"));
    MarkAudit::Writer audit(db, person, MarkAudit::Regrade);
    int changed = 0;
    for (const RegradeChange& change : changes) {
        const AnswerKey& key = change.key;
        if (update.run({change.newMark, change.oldMark, key.paper, key.student, key.kind, key.questionId})
                .numRowsAffected()
            == 1) {
            audit.record(key, change.oldMark, change.newMark);
            ++changed;
        }
    }
    transaction.commit();
    return changed;
}

}
