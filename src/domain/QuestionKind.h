#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The five kinds of question, described once. Each kind has a table of its
// own, whose name is also the 题目类型 value of a paper's rows and the caption
// the program shows for the kind.
//
// The program lists the kinds in several orders, each fixed by what the user
// sees or what the database holds:
// - Bank: the question bank's own order (选择题, 填空题, 简答题, 设计题, 计算题):
//   the tables of the schema, the sections of the paper document in the order
//   they are printed, the demonstration school and the import.
// - RandomPaperWindow: the rows of the random paper window from top to bottom
//   (选择题, 填空题, 设计题, 简答题, 计算题), and the order in which the bank is
//   checked for enough questions, so that the first short kind reported is the
//   highest row that asks too much.
// - RandomPaperRows: the order in which a random paper's rows are written,
//   kind after kind (选择题, 计算题, 简答题, 设计题, 填空题), which is the order
//   wherever the paper is read in row order; also the order of the question
//   editors.
// - HandPickButtons: the kind buttons of the hand-made paper window from left
//   to right (计算题, 简答题, 设计题, 填空题, 选择题).
// - Menu: the items of the 试题录入 menu after 类型录入 (选择题, 填空题, 计算题,
//   简答题, 设计题).
struct QuestionKind
{
    enum class Order {
        Bank,
        RandomPaperWindow,
        RandomPaperRows,
        HandPickButtons,
        Menu,
    };

    // The table and the 题目类型 value.
    QString table;
    // What the program shows for the kind: the editor's title, the buttons of
    // the hand-made paper window, the kind in messages.
    QString caption;
    // The kind's own columns in the table after ID, in the schema's order;
    // every kind ends with 难易度 and 类型.
    QStringList columns;
    // The statement the kind's record editor reads its rows with.
    QString editorQuery;

    // The five kinds in the given order.
    static const QList<const QuestionKind*>& InOrder(Order order);
    // The five table names in the given order.
    static const QStringList& Tables(Order order);
    // The kind of a table or 题目类型 value, compared exactly; nullptr when the
    // name is none of the five.
    static const QuestionKind* Find(const QString& table);
};
