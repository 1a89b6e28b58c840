#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class clsCurrentDb;

// The paper document writer: an exam paper written out as a word-processor
// document (.docx) for printing, with the question documents of its design
// and calculation questions inserted.

// The text that follows the paper name on the document's second line when
// the settings hold none.
extern const QString DefaultDocumentCredit;
// The setting DocumentCredit of UserDefault.ini; the default is stored
// there when it is missing, so that it can be changed. The settings file
// keeps no spaces at either end of a value.
QString DocumentCredit();

// What the writer reports while it works; the main window shows it on its
// busy panel, the command-line tool shows nothing.
class WriterProgress
{
public:
    virtual ~WriterProgress() = default;
    // The progress bar appears, counting the questions up to maximum from 0.
    virtual void start(int maximum) = 0;
    // written questions of maximum are done.
    virtual void advance(int written) = 0;
    // The document is done: the bar goes away.
    virtual void finish() = 0;
    // Called now and then while a long step waits (a conversion), so that
    // windows repaint.
    virtual void keepResponsive() = 0;
};

// The progress of a run that nobody watches (a command without windows).
class NoProgress final : public WriterProgress
{
public:
    void start(int) override {}
    void advance(int) override {}
    void finish() override {}
    void keepResponsive() override {}
};

// A paper the writer cannot write (a tally or subtotal beyond the 16-bit
// range, a mark that is not a number); the description is shown to the user.
class PaperDocumentError : public AppError
{
public:
    using AppError::AppError;
};

struct PaperDocumentSettings
{
    // The folder of the question documents (the Doc folder).
    QString documentFolder;
    // The text after the paper name, and the date after it.
    QString credit;
    QDate date;
};

// Builds the document of a paper from its rows in 试卷 and the question
// tables and returns the .docx file's bytes. The paper name travels as a
// bound value. Database failures are DbError, unreadable question documents
// DocxError, the paper's own faults PaperDocumentError.
QByteArray BuildPaperDocument(clsCurrentDb& db, const QString& paper, const PaperDocumentSettings& settings,
                              WriterProgress& progress);

// "生成试卷": builds the paper's document from the program's database and
// Doc folder, saves it under a new name in the user's temporary folder and
// opens it with the desktop's program for documents; when none opens it, a
// plain message gives the file's full path. Returns that path. Failures
// are thrown as BuildPaperDocument throws them, and no file is left then.
QString WritePaperDocument(const QString& paper, WriterProgress& progress);
