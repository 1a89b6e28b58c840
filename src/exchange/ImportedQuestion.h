#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A question read from a file (a Word document in the template, or a row of
// a spreadsheet), before it is stored: its kind, its columns as the file
// gives them, and what the preview says about it.
struct ImportedQuestion
{
    // One of the five kinds (the table's name); empty when the file names none.
    QString kind;
    // The columns of the kind's table by name (题目, 答案, A, 难易度, 类型...);
    // a column the file leaves out is missing.
    QHash<QString, QString> values;
    // The question's pictures, tables and formulas as a .docx of its own,
    // stored in the Doc folder under the kind's document column; empty when
    // the question is text only.
    QByteArray document;
    // Where it stands in the file, as the preview names it ("选择题第 3 题",
    // "第 5 行").
    QString place;
    // What keeps it from being stored. A file with a problem anywhere is
    // stored not at all.
    QStringList problems;
    // A question of the same kind and text is in the bank or earlier in the
    // file: it is reported and left out.
    bool duplicate = false;
};
