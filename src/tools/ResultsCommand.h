#pragma once

#include <QStringList>

// examdb results DB PAPER OUT.csv|OUT.xlsx: the results of a paper (every
// student's sums, the classes, the questions and every answer with its
// mark, see domain/PaperResults.h) to a CSV file or a workbook. The pass
// mark is the share PassPercent of the settings (60 % unless set).
int ResultsCommand(const QStringList& arguments);
