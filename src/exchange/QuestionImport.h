#pragma once

#include "ImportedQuestion.h"
#include "PendingImport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class clsCurrentDb;

// Questions brought into the bank from a file: a Word document in the
// template (QuestionTemplate.h; .docx, or .doc, .odt and .rtf converted by
// LibreOffice in its sandbox first) or a spreadsheet with one column per
// field (.csv, .xlsx, .xls, .ods). Every question is checked before
// anything is stored: what the template lacks, a text the database would
// not keep, a question without text, a choice question's answer that is not
// made of its letters, a difficulty that is none of the three. A question
// whose kind and text are in the bank already, or earlier in the file, is
// a duplicate: shown, and left out when the others are stored.
class QuestionImport final : public PendingImport
{
public:
    // The files questions are read from, for the file dialogs.
    static QString fileFilter();

    // Reads and checks the file. The questions' documents are written into
    // documentFolder when they are stored. A file that cannot be read is a
    // DocxError or ExchangeError naming it; keepResponsive is called while
    // LibreOffice converts.
    static std::unique_ptr<QuestionImport> read(clsCurrentDb& db, const QString& path, const QString& documentFolder,
                                                const std::function<void()>& keepResponsive = {});

    const ImportPreview& preview() const override { return m_preview; }
    const QList<ImportedQuestion>& questions() const { return m_questions; }

    // Stores the questions but the duplicates in one transaction, checked
    // again under the write lock: the categories they name that 类型 lacks
    // are added, and each question's document is written into the document
    // folder under a new name ("设计题-1.docx"), which the kind's document
    // column takes. A question with a problem stores nothing (ExchangeError);
    // so does any failure, which leaves no document behind.
    QString store() override;

private:
    QuestionImport(clsCurrentDb& db, const QString& fileName, const QString& documentFolder);
    // Adds the problems and marks the duplicates against the bank, and
    // lists the questions in the preview.
    void check();

    clsCurrentDb& m_db;
    QString m_documentFolder;
    QList<ImportedQuestion> m_questions;
    ImportPreview m_preview;
};
