#include "PaperResults.h"

#include "core/SqlExec.h"
#include "core/SqliteRowReader.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString Everyone = QStringLiteral("全部");
const QString ChoiceKind = QStringLiteral("选择题");
const QString OtherChoice = QStringLiteral("其他");
const QStringList Letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

// Figures are shown and exported with two decimals at most.
double rounded(double value)
{
    return std::round(value * 100) / 100;
}

QVariant roundedOrEmpty(const std::optional<double>& value)
{
    return value ? QVariant(rounded(*value)) : QVariant(QString());
}

QString questionKey(const QString& kind, const QString& id)
{
    return kind + QLatin1Char('\n') + id;
}

// The letter of a choice answer, letter case and width aside, as its place
// in Letters; -1 for any other answer.
int choiceLetter(const QString& answer)
{
    const qsizetype exact = Letters.indexOf(answer);
    if (exact >= 0)
        return int(exact);
    return int(Letters.indexOf(answer.normalized(QString::NormalizationForm_KC).trimmed().toUpper()));
}

// The code of a character of a mark's text, read as UTF-16 or as ASCII bytes.
char16_t codeOf(QChar c)
{
    return c.unicode();
}
char16_t codeOf(char c)
{
    return uchar(c);
}

// A sum of marks. Marks that are decimals of at most three places add up
// exactly, in thousandths, so that equal totals tie whichever marks make
// them and in whatever order they are read; any other number (more places,
// an exponent) adds up as a double.
class MarkSum
{
public:
    // The mark of a stored text that is no empty one, as QString::toDouble
    // reads it: 0 when it is no number.
    static MarkSum of(const QString& text)
    {
        MarkSum mark;
        if (const std::optional<qint64> thousandths = thousandthsOf(QStringView(text).trimmed()))
            mark.m_thousandths = *thousandths;
        else
            mark.m_other = text.toDouble();
        return mark;
    }
    // The same for a text of ASCII bytes, trimmed of its spaces as a
    // QString is, without making one for a decimal.
    static MarkSum ofAscii(QByteArrayView text, QByteArrayView trimmed)
    {
        MarkSum mark;
        if (const std::optional<qint64> thousandths = thousandthsOf(trimmed))
            mark.m_thousandths = *thousandths;
        else
            mark.m_other = QString::fromLatin1(text).toDouble();
        return mark;
    }

    MarkSum& operator+=(const MarkSum& other)
    {
        m_thousandths += other.m_thousandths;
        m_other += other.m_other;
        return *this;
    }
    MarkSum operator-(const MarkSum& other) const
    {
        MarkSum difference = *this;
        difference.m_thousandths -= other.m_thousandths;
        difference.m_other -= other.m_other;
        return difference;
    }
    double value() const { return double(m_thousandths) / 1000 + m_other; }

private:
    // A sign, at most nine digits (so that no sum overflows) and at most
    // three places; nullopt for any other text.
    template <typename View> static std::optional<qint64> thousandthsOf(View text)
    {
        const qsizetype size = text.size();
        const bool negative = size > 0 && codeOf(text[0]) == u'-';
        const qsizetype start = negative || (size > 0 && codeOf(text[0]) == u'+') ? 1 : 0;
        qsizetype point = start;
        while (point < size && codeOf(text[point]) != u'.')
            ++point;
        const qsizetype wholeDigits = point - start;
        const qsizetype places = point < size ? size - point - 1 : -1;
        if (wholeDigits == 0 || wholeDigits > 9 || places > 3 || places == 0)
            return std::nullopt;
        const auto digitAt = [&text](qsizetype index) -> std::optional<int> {
            const char16_t c = codeOf(text[index]);
            return c >= u'0' && c <= u'9' ? std::optional<int>(c - u'0') : std::nullopt;
        };
        qint64 thousandths = 0;
        for (qsizetype index = start; index < point; ++index) {
            const std::optional<int> digit = digitAt(index);
            if (!digit)
                return std::nullopt;
            thousandths = thousandths * 10 + *digit;
        }
        for (qsizetype place = 0; place < 3; ++place) {
            std::optional<int> digit = 0;
            if (place < places)
                digit = digitAt(point + 1 + place);
            if (!digit)
                return std::nullopt;
            thousandths = thousandths * 10 + *digit;
        }
        return negative ? -thousandths : thousandths;
    }

    qint64 m_thousandths = 0;
    double m_other = 0;
};

struct StudentRow
{
    QString name;
    QString className;
};

// The distinct texts of one column of the answer rows (student IDs, kinds,
// question ids), numbered from 0 in the order first read. A text read from
// the file is found by its UTF-8 bytes, so that a row makes no QString for a
// text read before; texts that Qt's driver reads as the same QString share
// their number.
class TextNumbers
{
public:
    int numberOf(const QString& text)
    {
        const auto found = m_numbers.constFind(text);
        if (found != m_numbers.cend())
            return *found;
        const int number = int(m_texts.size());
        m_numbers.insert(text, number);
        m_texts.append(text);
        return number;
    }

    // The number of the row's column, a text or an integer as the engine
    // writes it.
    int numberOf(const SqliteRowReader& row, int column)
    {
        const SqliteRowReader::Type type = row.type(column);
        if (type == SqliteRowReader::Type::Real || type == SqliteRowReader::Type::Blob)
            return numberOf(row.value(column).toString());
        const QByteArrayView bytes = row.utf8(column);
        // The rows come by student and kind, so a text is mostly the last one.
        if (m_lastNumber >= 0 && QByteArrayView(m_lastBytes) == bytes)
            return m_lastNumber;
        auto found = m_bytes.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found == m_bytes.cend()) {
            // Copied before the driver's text is made, which may move the bytes.
            const QByteArray key(bytes.data(), bytes.size());
            found = m_bytes.insert(key, numberOf(row.value(column).toString()));
        }
        m_lastBytes = found.key();
        m_lastNumber = *found;
        return m_lastNumber;
    }

    const QString& text(int number) const { return m_texts.at(number); }

private:
    QHash<QString, int> m_numbers;
    QHash<QByteArray, int> m_bytes;
    QStringList m_texts;
    QByteArray m_lastBytes;
    int m_lastNumber = -1;
};

// A stored mark: whether it is given (a text that is not empty once
// trimmed) and its number.
struct Mark
{
    bool marked = false;
    MarkSum sum;
};

Mark markOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return {true, MarkSum::of(text)};
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The mark of the row's column as markOf reads the driver's text of it; a
// text of ASCII bytes (the marks the program stores) without the text made.
Mark markOf(const SqliteRowReader& row, int column)
{
    const SqliteRowReader::Type type = row.type(column);
    if (type == SqliteRowReader::Type::Null)
        return {};
    if (type == SqliteRowReader::Type::Text || type == SqliteRowReader::Type::Integer) {
        const QByteArrayView text = row.utf8(column);
        if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; })) {
            qsizetype first = 0;
            qsizetype end = text.size();
            while (first < end && isSpace(text[first]))
                ++first;
            while (end > first && isSpace(text[end - 1]))
                --end;
            if (first == end)
                return {};
            return {true, MarkSum::ofAscii(text, text.sliced(first, end - first))};
        }
    }
    return markOf(row.value(column).toString());
}

// The letter of the row's choice answer in the column, as choiceLetter reads
// the driver's text of it.
int choiceLetter(const SqliteRowReader& row, int column)
{
    if (row.type(column) == SqliteRowReader::Type::Text) {
        const QByteArrayView text = row.utf8(column);
        if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'D')
            return text[0] - 'A';
    }
    return choiceLetter(row.value(column).toString());
}

// One answer row: its student, kind and question id by their numbers, its
// mark and, for a choice answer, its letter.
struct AnswerRow
{
    int student = 0;
    int kind = 0;
    int id = 0;
    Mark mark;
    int letter = -1;
};

const QString AnswerRowsStatement =
    QStringLiteral("SELECT 学生ID, 题目类型, 题目编号, CASE WHEN 题目类型=? THEN 答案 END, 得分"
                   " FROM 试卷Log WHERE 试卷名称=? ORDER BY 学生ID, 题目类型, 题目编号, rowid");

}

PaperResults PaperResults::Load(clsCurrentDb& db, const QString& paper, double passPercent)
{
    PaperResults results;
    results.m_paper = paper;

    // The paper's questions, each once, with the marks of its first row,
    // found by kind and then id.
    QHash<QString, QHash<QString, int>> questionsOfKind;
    {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        ExecuteStatement(
            query, QStringLiteral("SELECT 题目类型, 题目编号, 题目分值 FROM 试卷 WHERE 试卷名称=? ORDER BY rowid"),
            {paper});
        while (query.next()) {
            Question question;
            question.kind = query.value(0).toString();
            question.id = query.value(1).toString();
            question.marks = query.value(2).toDouble();
            if (!results.m_kinds.contains(question.kind))
                results.m_kinds.append(question.kind);
            QHash<QString, int>& ofKind = questionsOfKind[question.kind];
            if (ofKind.contains(question.id))
                continue;
            ofKind.insert(question.id, int(results.m_questions.size()));
            results.m_paperMarks += question.marks;
            results.m_questions.append(question);
        }
    }
    results.m_passMark = results.m_paperMarks * passPercent / 100;

    // The names and classes of the students who answered; the first row of
    // a 考号 that 学生 holds twice.
    QHash<QString, StudentRow> studentRows;
    {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        ExecuteStatement(query,
                         QStringLiteral("SELECT 考号, 名称, 班级 FROM 学生 WHERE 考号 IN"
                                        " (SELECT 学生ID FROM 试卷Log WHERE 试卷名称=?) ORDER BY 学生编号"),
                         {paper});
        while (query.next()) {
            const QString examNumber = query.value(0).toString();
            if (!studentRows.contains(examNumber))
                studentRows.insert(examNumber, {query.value(1).toString(), query.value(2).toString()});
        }
    }

    // The answer rows, the first stored of each question only, in the order
    // of the index on student, kind and question (no sort on the file); the
    // answer's text only where the choices are counted. On the file the rows
    // are read straight from the engine, a text made once per distinct value.
    const qsizetype paperKinds = results.m_kinds.size();
    TextNumbers examNumbers;
    TextNumbers kindNames;
    TextNumbers questionIds;
    // The question of the paper for a kind's and an id's numbers, -1 for none.
    QHash<QPair<int, int>, int> questionOfNumbers;
    // The column in m_kinds of a kind's number, -1 while it has none.
    QList<int> kindColumnOf;
    // Each student's sum per kind, in the order of kinds(), and in all.
    QList<QList<MarkSum>> kindSums;
    QList<MarkSum> studentTotals;
    // The sum of each question's marks.
    QList<MarkSum> questionSums(results.m_questions.size());
    // Each student's mark per question of the paper (0 when none), for the
    // discrimination, and whether the answer row of each is read already.
    QList<QList<MarkSum>> questionMarks;
    QList<QList<bool>> answered;
    // The answers to questions the paper no longer holds, by the numbers of
    // student, kind and id.
    QSet<QPair<int, QPair<int, int>>> answeredElsewhere;
    const auto countAnswer = [&](const AnswerRow& row) {
        if (row.student == results.m_students.size()) {
            const QString& examNumber = examNumbers.text(row.student);
            const StudentRow student = studentRows.value(examNumber);
            results.m_students.append({examNumber, student.name, student.className, {}, 0, 0, 0});
            kindSums.append(QList<MarkSum>());
            studentTotals.append(MarkSum());
            questionMarks.append(QList<MarkSum>(results.m_questions.size()));
            answered.append(QList<bool>(results.m_questions.size(), false));
        }
        const QString& kind = kindNames.text(row.kind);
        auto found = questionOfNumbers.constFind({row.kind, row.id});
        if (found == questionOfNumbers.cend()) {
            const auto ofKind = questionsOfKind.constFind(kind);
            found = questionOfNumbers.insert(
                {row.kind, row.id},
                ofKind == questionsOfKind.cend() ? -1 : ofKind->value(questionIds.text(row.id), -1));
        }
        const int question = *found;
        if (question >= 0) {
            if (answered.at(row.student).at(question))
                return;
            answered[row.student][question] = true;
        } else {
            if (answeredElsewhere.contains({row.student, {row.kind, row.id}}))
                return;
            answeredElsewhere.insert({row.student, {row.kind, row.id}});
            if (!results.m_kinds.contains(kind))
                results.m_kinds.append(kind);
        }
        if (kindColumnOf.size() <= row.kind)
            kindColumnOf.resize(row.kind + 1, -1);
        if (kindColumnOf.at(row.kind) < 0)
            kindColumnOf[row.kind] = int(results.m_kinds.indexOf(kind));
        const int kindColumn = kindColumnOf.at(row.kind);
        const MarkSum& mark = row.mark.sum;

        if (!row.mark.marked)
            ++results.m_students[row.student].unmarked;
        studentTotals[row.student] += mark;
        if (kindSums.at(row.student).size() <= kindColumn)
            kindSums[row.student].resize(kindColumn + 1);
        kindSums[row.student][kindColumn] += mark;
        if (question >= 0) {
            Question& asked = results.m_questions[question];
            ++asked.answers;
            if (row.mark.marked) {
                ++asked.marked;
                questionSums[question] += mark;
            }
            if (asked.kind == ChoiceKind)
                ++asked.choices[row.letter < 0 ? OtherChoice : Letters.at(row.letter)];
            questionMarks[row.student][question] = mark;
        }
    };
    const int choiceKind = kindNames.numberOf(ChoiceKind);
    if (SqliteRowReader::CanRead(db.database())) {
        SqliteRowReader rows(db.database(), AnswerRowsStatement);
        rows.bind(0, ChoiceKind);
        rows.bind(1, paper);
        while (rows.next()) {
            AnswerRow row{examNumbers.numberOf(rows, 0), kindNames.numberOf(rows, 1), questionIds.numberOf(rows, 2),
                          markOf(rows, 4), -1};
            if (row.kind == choiceKind)
                row.letter = choiceLetter(rows, 3);
            countAnswer(row);
        }
    } else {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        ExecuteStatement(query, AnswerRowsStatement, {ChoiceKind, paper});
        while (query.next()) {
            AnswerRow row{examNumbers.numberOf(query.value(0).toString()),
                          kindNames.numberOf(query.value(1).toString()),
                          questionIds.numberOf(query.value(2).toString()), markOf(query.value(4).toString()), -1};
            if (row.kind == choiceKind)
                row.letter = choiceLetter(query.value(3).toString());
            countAnswer(row);
        }
    }
    // The kinds the paper lacks follow its own in the order of their first
    // stored answer, which the order read in does not give.
    const qsizetype kindsFound = results.m_kinds.size();
    QList<int> kindColumns(kindsFound);
    std::iota(kindColumns.begin(), kindColumns.end(), 0);
    if (results.m_kinds.size() > paperKinds) {
        const QStringList elsewhere = results.m_kinds.mid(paperKinds);
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        ExecuteStatement(query,
                         QStringLiteral("SELECT 题目类型 FROM 试卷Log WHERE 试卷名称=? GROUP BY 题目类型"
                                        " ORDER BY min(rowid)"),
                         {paper});
        results.m_kinds.resize(paperKinds);
        kindColumns.resize(paperKinds);
        while (query.next()) {
            const QString kind = query.value(0).toString();
            if (elsewhere.contains(kind) && !results.m_kinds.contains(kind)) {
                results.m_kinds.append(kind);
                kindColumns.append(int(paperKinds + elsewhere.indexOf(kind)));
            }
        }
    }
    for (int s = 0; s < results.m_students.size(); ++s) {
        Student& student = results.m_students[s];
        kindSums[s].resize(kindsFound);
        for (int column : std::as_const(kindColumns))
            student.kindSums.append(kindSums.at(s).at(column).value());
        student.total = studentTotals.at(s).value();
    }
    for (int q = 0; q < results.m_questions.size(); ++q) {
        if (results.m_questions.at(q).marked > 0)
            results.m_questions[q].facility = questionSums.at(q).value();
    }

    QList<int> order(results.m_students.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Student& first = results.m_students.at(a);
        const Student& second = results.m_students.at(b);
        if (first.total != second.total)
            return first.total > second.total;
        return first.examNumber < second.examNumber;
    });
    QList<Student> ranked;
    QList<QList<MarkSum>> rankedMarks;
    for (int position = 0; position < order.size(); ++position) {
        Student student = results.m_students.at(order.at(position));
        student.rank = position > 0 && ranked.last().total == student.total ? ranked.last().rank : position + 1;
        ranked.append(student);
        rankedMarks.append(questionMarks.at(order.at(position)));
    }
    results.m_students = ranked;

    // The questions' facility and discrimination: the upper and lower 27 %
    // of the students by total, at least one student each when there are two.
    const int count = int(ranked.size());
    const int group = count < 2 ? 0 : std::max(1, int(std::lround(count * 0.27)));
    for (int q = 0; q < results.m_questions.size(); ++q) {
        Question& question = results.m_questions[q];
        if (question.marks <= 0) {
            question.facility.reset();
            continue;
        }
        if (question.facility)
            question.facility = *question.facility / question.marked / question.marks;
        if (group == 0 || question.marked == 0)
            continue;
        MarkSum upper;
        MarkSum lower;
        for (int s = 0; s < group; ++s) {
            upper += rankedMarks.at(s).at(q);
            lower += rankedMarks.at(count - 1 - s).at(q);
        }
        question.discrimination = (upper - lower).value() / group / question.marks;
    }

    // The classes by name, then everyone.
    QMap<QString, QList<double>> totalsOfClass;
    for (const Student& student : ranked)
        totalsOfClass[student.className].append(student.total);
    QList<double> everyone;
    for (const Student& student : ranked)
        everyone.append(student.total);
    auto summary = [&results](const QString& name, const QList<double>& totals) {
        ClassSummary summary;
        summary.className = name;
        summary.count = int(totals.size());
        if (totals.isEmpty())
            return summary;
        summary.highest = *std::max_element(totals.begin(), totals.end());
        summary.lowest = *std::min_element(totals.begin(), totals.end());
        double sum = 0;
        int passed = 0;
        for (double total : totals) {
            sum += total;
            if (total >= results.m_passMark)
                ++passed;
        }
        summary.mean = sum / summary.count;
        summary.passPercent = 100.0 * passed / summary.count;
        return summary;
    };
    for (auto it = totalsOfClass.cbegin(); it != totalsOfClass.cend(); ++it)
        results.m_classes.append(summary(it.key(), it.value()));
    results.m_classes.append(summary(Everyone, everyone));
    return results;
}

double PaperResults::PassPercentSetting()
{
    bool isNumber = false;
    const double percent =
        ReadIniValue(QStringLiteral("PassPercent"), QStringLiteral("60")).trimmed().toDouble(&isNumber);
    return isNumber && percent >= 0 && percent <= 100 ? percent : 60;
}

PaperResults::Table PaperResults::studentTable() const
{
    Table table{QStringLiteral("成绩"), {QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级")}, {}};
    table.captions += m_kinds;
    table.captions += {QStringLiteral("总分"), QStringLiteral("名次"), QStringLiteral("未评分")};
    for (const Student& student : m_students) {
        QVariantList row{student.examNumber, student.name, student.className};
        for (double sum : student.kindSums)
            row.append(rounded(sum));
        row += {rounded(student.total), student.rank, student.unmarked};
        table.rows.append(row);
    }
    return table;
}

PaperResults::Table PaperResults::classTable() const
{
    Table table{QStringLiteral("班级"),
                {QStringLiteral("班级"), QStringLiteral("人数"), QStringLiteral("平均分"), QStringLiteral("最高分"),
                 QStringLiteral("最低分"), QStringLiteral("及格率(%)")},
                {}};
    for (const ClassSummary& summary : m_classes)
        table.rows.append({summary.className, summary.count, rounded(summary.mean), rounded(summary.highest),
                           rounded(summary.lowest), rounded(summary.passPercent)});
    return table;
}

PaperResults::Table PaperResults::questionTable() const
{
    Table table{QStringLiteral("题目"),
                {QStringLiteral("题型"), QStringLiteral("题号"), QStringLiteral("分值"), QStringLiteral("作答"),
                 QStringLiteral("已评分"), QStringLiteral("得分率"), QStringLiteral("区分度")},
                {}};
    table.captions += Letters;
    table.captions.append(OtherChoice);
    for (const Question& question : m_questions) {
        QVariantList row{question.kind,
                         question.id,
                         question.marks,
                         question.answers,
                         question.marked,
                         roundedOrEmpty(question.facility),
                         roundedOrEmpty(question.discrimination)};
        const bool choice = question.kind == ChoiceKind;
        for (const QString& letter : Letters + QStringList{OtherChoice})
            row.append(choice ? QVariant(question.choices.value(letter)) : QVariant(QString()));
        table.rows.append(row);
    }
    return table;
}

PaperResults::Table PaperResults::answerTable(clsCurrentDb& db) const
{
    Table table{QStringLiteral("答案"),
                {QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("题型"),
                 QStringLiteral("题号"), QStringLiteral("答案"), QStringLiteral("得分"), QStringLiteral("分值")},
                {}};
    QHash<QString, double> marksOfQuestion;
    for (const Question& question : m_questions)
        marksOfQuestion.insert(questionKey(question.kind, question.id), question.marks);
    // Each student's answers in stored order, the students in the order of students().
    QHash<QString, QList<QVariantList>> rowsOfStudent;
    QSet<QString> seen;
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    ExecuteStatement(query,
                     QStringLiteral("SELECT 学生ID, 题目类型, 题目编号, 答案, 得分 FROM 试卷Log WHERE 试卷名称=?"
                                    " ORDER BY rowid"),
                     {m_paper});
    while (query.next()) {
        const QString examNumber = query.value(0).toString();
        const QString question = questionKey(query.value(1).toString(), query.value(2).toString());
        const QString key = examNumber + QLatin1Char('\n') + question;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        rowsOfStudent[examNumber].append({query.value(1).toString(), query.value(2).toString(),
                                          query.value(3).toString(), query.value(4).toString(),
                                          marksOfQuestion.value(question)});
    }
    for (const Student& student : m_students) {
        for (const QVariantList& answer : rowsOfStudent.value(student.examNumber))
            table.rows.append(QVariantList{student.examNumber, student.name, student.className} + answer);
    }
    return table;
}
