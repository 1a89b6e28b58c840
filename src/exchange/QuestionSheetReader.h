#pragma once

#include "ImportedQuestion.h"
#include "Spreadsheet.h"

#include <QList>

// Reads questions from the sheets of a spreadsheet: the first row names the
// columns as the question editors do (题目, 答案, A...D, K1...K5, 难易度 or
// 难度, 类型...), each further row is one question. The kind is a row's
// 题型 column, or else the sheet's name (a workbook written by the export
// has one sheet per kind). Sheets without a 题目 column are left alone.
class QuestionSheetReader final
{
public:
    // A sheet with a caption that names no column of a question, or a
    // workbook without any 题目 column, is an ExchangeError naming the file
    // by displayName.
    static QList<ImportedQuestion> Read(const QList<Sheet>& sheets, const QString& displayName);
};
