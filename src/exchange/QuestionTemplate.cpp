/*
 * Holds the words shared for kinds, columns and difficulties. Wording from a heading or caption is
 * mapped to the one name the bank uses, and an empty string means it was not recognised. The lists
 * are built on first use and returned by reference, so callers need not copy them.
 */
#include "QuestionTemplate.h"

#include <QList>

#include <utility>

namespace QuestionTemplate {

namespace {

// The words a heading may name a kind by, with the kind.
const QList<std::pair<QString, QString>>& kindWords()
{
    // The first word of a pair is searched for, the second is the kind it stands for, so 单选题 gives
    // 选择题.
    static const QList<std::pair<QString, QString>> words{
        {QStringLiteral("选择题"), QStringLiteral("选择题")}, {QStringLiteral("单选题"), QStringLiteral("选择题")},
        {QStringLiteral("填空题"), QStringLiteral("填空题")}, {QStringLiteral("简答题"), QStringLiteral("简答题")},
        {QStringLiteral("问答题"), QStringLiteral("简答题")}, {QStringLiteral("设计题"), QStringLiteral("设计题")},
        {QStringLiteral("计算题"), QStringLiteral("计算题")},
    };
    return words;
}

// A heading is a short line; a longer one is text that mentions a kind.
constexpr int LongestHeading = 40;

const QString Numerals = QStringLiteral("一二三四五六七八九十");

}

const QString DocumentMark = QStringLiteral("_QuestionDocument");
const QString BlankCountColumn = QStringLiteral("实际应填空数");
const QString BlankSeparator = QStringLiteral("；");

QString KindOfHeading(const QString& line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.size() > LongestHeading)
        return {};
    QString kind;
    for (const auto& [word, named] : kindWords()) {
        if (!text.contains(word))
            continue;
        // “二、填空题(每空 2 分)” gives 填空题, but a line naming both 选择题 and 填空题 gives nothing. Two words
        // for the same kind do not conflict.
        if (!kind.isEmpty() && kind != named)
            return {};
        kind = named;
    }
    return kind;
}

QString Heading(int section, const QString& kind)
{
    // section counts from 0: 0 gives “一”, 9 gives “十”, and 10, past the end of Numerals, gives
    // “11”.
    const QString number = section < Numerals.size() ? QString(Numerals.at(section)) : QString::number(section + 1);
    return number + QStringLiteral("、") + kind;
}

QString DocumentColumn(const QString& kind)
{
    if (kind == QStringLiteral("设计题"))
        return QStringLiteral("题目文档名");
    if (kind == QStringLiteral("计算题"))
        return QStringLiteral("公式文档名");
    // The import relies on the empty result for the other kinds: no column name equals it, so no
    // document name is put in.
    return {};
}

const QList<Field>& Fields()
{
    // 难度 is the one caption here that differs from its column, 难易度.
    static const QList<Field> fields{
        {QStringLiteral("答案"), QStringLiteral("答案")},
        {QStringLiteral("答案文档名"), QStringLiteral("答案文档名")},
        {QStringLiteral("难度"), QStringLiteral("难易度")},
        {QStringLiteral("类型"), QStringLiteral("类型")},
    };
    return fields;
}

QString FieldColumn(const QString& caption)
{
    // The editors' own captions are understood too.
    if (caption == QStringLiteral("难易度"))
        return QStringLiteral("难易度");
    if (caption == QStringLiteral("所属类型"))
        return QStringLiteral("类型");
    for (const Field& field : Fields()) {
        if (field.caption == caption)
            return field.column;
    }
    return {};
}

const QStringList& OptionColumns()
{
    static const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    return columns;
}

const QStringList& BlankColumns()
{
    // The order matters: the sheet reader takes the position of the last filled column, counted
    // from 1, as the count of blanks.
    static const QStringList columns{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"),
                                     QStringLiteral("K4"), QStringLiteral("K5")};
    return columns;
}

const QStringList& Difficulties()
{
    static const QStringList difficulties{QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")};
    return difficulties;
}

}
