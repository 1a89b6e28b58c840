#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The bank written out: as a Word document in the template
// (QuestionTemplate.h), which can be edited and imported again, and as a
// workbook with one sheet per kind and one column per field.
namespace QuestionExport {

// Which questions: of one kind and/or one category; empty means all.
struct Selection
{
    QString kind;
    QString category;
};

// The questions in the bank's order of kinds, each kind by ID. A design or
// calculation question's document that lies in documentFolder is inserted
// after its text, as the paper document does (.doc, .odt and .rtf converted
// by LibreOffice first; keepResponsive is called while it works); one that
// is missing is left out. Returns the .docx file's bytes and the number of
// questions through count. A kind that is none of the five is an
// ExchangeError; database failures are DbError, unreadable documents
// DocxError.
QByteArray ToDocx(QSqlDatabase database, const Selection& selection, const QString& documentFolder, int& count,
                  const std::function<void()>& keepResponsive = {});

// The questions to an .xlsx workbook: a sheet per kind that has any, named
// by the kind, its first row the kind's columns. Returns the number of
// questions. Failures as ToDocx, and ExchangeError for the file.
int ToXlsx(QSqlDatabase database, const Selection& selection, const QString& path);

// The questions to a file by its suffix: .xlsx a workbook, any other a .docx
// document. Returns the number of questions; a file that cannot be written
// is an ExchangeError naming it, and nothing is left of it then.
int ToFile(QSqlDatabase database, const Selection& selection, const QString& documentFolder, const QString& path,
           const std::function<void()>& keepResponsive = {});

}
