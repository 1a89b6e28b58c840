/*
 * Holds the one table that describes the question kinds and serves it by order or by name. Each
 * order is a list of positions in that table; InOrder turns the positions into pointers, Tables
 * takes the names from InOrder, and Find searches the table itself. The lists are built on first
 * use and then stay unchanged, so callers share them and own nothing they get.
 */
#include "QuestionKind.h"

#include <QHash>

namespace {

// The kinds in the bank's order. The editor queries are kept exactly as the
// editors have always run them, spacing included.
const QList<QuestionKind>& kinds()
{
    // Each entry gives table, caption, columns and editor query, in the order of the struct's
    // fields. The list is const and lives until the program ends, which keeps the pointers handed
    // out by InOrder and Find valid. An entry's place must match its number in the enum Kind
    // below.
    static const QList<QuestionKind> all{
        {QStringLiteral("选择题"), QStringLiteral("选择题"),
         QStringList{QStringLiteral("题目"), QStringLiteral("答案"), QStringLiteral("A"), QStringLiteral("B"),
                     QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("难易度"), QStringLiteral("类型")},
         QStringLiteral("select 题目,答案,A,B,C,D,ID,难易度 ,类型  from 选择题")},
        {QStringLiteral("填空题"), QStringLiteral("填空题"),
         QStringList{QStringLiteral("题目"), QStringLiteral("实际应填空数"), QStringLiteral("K1"), QStringLiteral("K2"),
                     QStringLiteral("K3"), QStringLiteral("K4"), QStringLiteral("K5"), QStringLiteral("难易度"),
                     QStringLiteral("类型")},
         QStringLiteral("select ID,题目,实际应填空数,K1,K2,K3,K4,K5 ,难易度 ,类型  from 填空题")},
        {QStringLiteral("简答题"), QStringLiteral("简答题"),
         QStringList{QStringLiteral("题目"), QStringLiteral("答案"), QStringLiteral("难易度"), QStringLiteral("类型")},
         QStringLiteral("select ID,题目,答案 ,难易度 ,类型  from 简答题")},
        {QStringLiteral("设计题"), QStringLiteral("设计题"),
         QStringList{QStringLiteral("题目"), QStringLiteral("答案"), QStringLiteral("答案文档名"),
                     QStringLiteral("题目文档名"), QStringLiteral("难易度"), QStringLiteral("类型")},
         QStringLiteral("select ID,题目,答案,答案文档名,题目文档名,难易度 ,类型  from 设计题")},
        {QStringLiteral("计算题"), QStringLiteral("计算题"),
         QStringList{QStringLiteral("题目"), QStringLiteral("答案"), QStringLiteral("公式文档名"),
                     QStringLiteral("难易度"), QStringLiteral("类型")},
         QStringLiteral("select 题目,答案,公式文档名,ID,难易度 ,类型 from 计算题")},
    };
    return all;
}

// Every Order must be listed here: InOrder and Tables build their lists from this array and look
// an order up without checking that it was found.
constexpr QuestionKind::Order AllOrders[] = {QuestionKind::Order::Bank, QuestionKind::Order::RandomPaperWindow,
                                             QuestionKind::Order::RandomPaperRows, QuestionKind::Order::HandPickButtons,
                                             QuestionKind::Order::Menu};

// Positions in the bank's order.
enum Kind { Choice, FillIn, ShortAnswer, Design, Calculation };

// The places in the bank's list that make up an order. Each order names every kind once; a kind
// left out would be missing from whatever walks that order.
QList<int> positions(QuestionKind::Order order)
{
    switch (order) {
    case QuestionKind::Order::Bank:
        return {Choice, FillIn, ShortAnswer, Design, Calculation};
    case QuestionKind::Order::RandomPaperWindow:
        return {Choice, FillIn, Design, ShortAnswer, Calculation};
    case QuestionKind::Order::RandomPaperRows:
        return {Choice, Calculation, ShortAnswer, Design, FillIn};
    case QuestionKind::Order::HandPickButtons:
        return {Calculation, ShortAnswer, Design, FillIn, Choice};
    case QuestionKind::Order::Menu:
        return {Choice, FillIn, Calculation, ShortAnswer, Design};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

}

const QList<const QuestionKind*>& QuestionKind::InOrder(Order order)
{
    // Filled once for all orders. For Menu the third position is Calculation, which is 4, so the
    // third pointer is to the entry at index 4, 计算题.
    static const QHash<Order, QList<const QuestionKind*>> lists = [] {
        QHash<Order, QList<const QuestionKind*>> result;
        for (Order each : AllOrders) {
            for (int position : positions(each))
                result[each].append(&kinds().at(position));
        }
        return result;
    }();
    return *lists.find(order);
}

const QStringList& QuestionKind::Tables(Order order)
{
    // Derived from InOrder rather than listed again, so names and kinds cannot differ in their
    // order.
    static const QHash<Order, QStringList> lists = [] {
        QHash<Order, QStringList> result;
        for (Order each : AllOrders) {
            for (const QuestionKind* kind : InOrder(each))
                result[each].append(kind->table);
        }
        return result;
    }();
    return *lists.find(order);
}

// Compares the names one by one, which is enough for so short a list. QuestionDraw relies on the
// nullptr for an unknown name to keep other text out of its statements, and RecordEditorQuery to
// go on to its own tables.
const QuestionKind* QuestionKind::Find(const QString& table)
{
    for (const QuestionKind& kind : kinds()) {
        if (kind.table == table)
            return &kind;
    }
    return nullptr;
}
