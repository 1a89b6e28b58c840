#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The simple template in which a teacher types questions into a word
// processor, and in which the bank is written out again:
//
//   一、选择题                 a heading names the kind of the questions after it
//   1. 题目                    a numbered question (1. 1． 1、)
//   A. 选项                    four options for a choice question, one to a line
//   ...                        or all on one line
//   答案:B                     the answer; a fill-in question's blanks separated by ；
//   难度:容易                  optional: 困难, 容易 or 一般
//   类型:第一章                optional: the category
//                              an empty line before the next question
//
// A design or calculation question may hold pictures, tables and formulas
// after its text; they become a document of their own in the Doc folder.
namespace QuestionTemplate {

// The kind a heading line names ("一、选择题", "二、填空题(共5题)",
// "单选题"); empty when the line is no heading.
QString KindOfHeading(const QString& line);
// The heading of the kind's section, numbered ("一、选择题").
QString Heading(int section, const QString& kind);

// The column that names a kind's question document (题目文档名 of 设计题,
// 公式文档名 of 计算题), empty for the kinds that have none.
QString DocumentColumn(const QString& kind);

// The bookmark at which the export inserts a question's document after its
// text: the import cuts the paragraph there again, so that the text and the
// document come back as they were. Without it the cut is at the first
// picture, table or formula. A hidden name (leading "_"), which word
// processors keep but do not list.
extern const QString DocumentMark;

// The lines after the options: the caption a line starts with ("答案",
// "难度"...) and the column it fills, empty for a caption it does not know.
QString FieldColumn(const QString& caption);
// The captions written, in order, with their columns.
struct Field
{
    QString caption;
    QString column;
};
const QList<Field>& Fields();

// The columns of the options of a choice question.
const QStringList& OptionColumns();
// The blanks of a fill-in question, K1 to K5, and the column counting them.
const QStringList& BlankColumns();
extern const QString BlankCountColumn;
// How the blanks' answers are separated on the 答案 line (";" is read too).
extern const QString BlankSeparator;

// The three difficulties.
const QStringList& Difficulties();

}
