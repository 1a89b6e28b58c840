#pragma once

#include "core/AppError.h"
#include "domain/PaperQuestions.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class clsCurrentDb;
class DocxDocument;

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

// What the writer writes from one paper: the paper itself, or its answer
// key. The key has the paper's headings and numbering; each question shows
// its mark and its standard answer (a choice question's letter after its
// options, a fill-in question's blanks as 答案1 to 答案N, the text of the
// others, and a design question's answer document inserted as the paper
// inserts question documents). The key inserts no question documents.
enum class PaperDocumentKind { Paper, AnswerKey };

// One of the five sections of a paper: its kind (a question table), the
// count and mark its heading shows, and its questions in the printed order.
struct PaperSection
{
    QString kind;
    qint16 count = 0;
    qint16 mark = 0;
    QList<PaperQuestion> questions;
};

// What a paper's document is written from: the paper's name and its five
// sections, in the order of QuestionKind::Order::Bank. The writer takes the
// questions as they are listed here, so a variant of the paper is the same
// content with its questions, a choice question's options and its answer
// letter in another order (and its own name, which the title line and the
// footer show).
struct PaperContent
{
    QString name;
    QList<PaperSection> sections;
};

// Reads the paper's rows in 试卷 and their questions: the count of each kind
// and the kind's mark from its last row, the questions in the order the rows
// were written. A tally beyond the 16-bit range is a PaperDocumentError,
// database failures are DbError.
PaperContent ReadPaperContent(clsCurrentDb& db, const QString& paper);

struct PaperDocumentSettings
{
    PaperDocumentSettings(const QString& documentFolder, const QString& credit, const QDate& date)
        : documentFolder(documentFolder)
        , credit(credit)
        , date(date)
    {
    }

    // The folder of the question documents (the Doc folder).
    QString documentFolder;
    // The text after the paper name, and the date after it.
    QString credit;
    QDate date;
    PaperDocumentKind kind = PaperDocumentKind::Paper;
    // The end of an answer key: called once after its last section, to
    // append blocks of its own (DocxDocument::appendText, appendTable) such
    // as a table of what the paper covers. Not called for a paper.
    std::function<void(DocxDocument&)> appendToKey;
};

// Builds the document (paper or key, as settings say) of the content and
// returns the .docx file's bytes. Every page's footer shows the name (a
// key's with 标准答案 after it) and "第 N 页 共 M 页", the numbers as PAGE
// and NUMPAGES fields. Unreadable documents are DocxError, the
// paper's own faults (a subtotal or mark beyond the 16-bit range, a mark
// that is not a number) PaperDocumentError.
QByteArray BuildPaperDocument(const PaperContent& content, const PaperDocumentSettings& settings,
                              WriterProgress& progress);
// The same, from the paper's rows in 试卷 (ReadPaperContent). The paper
// name travels as a bound value. Database failures are DbError.
QByteArray BuildPaperDocument(clsCurrentDb& db, const QString& paper, const PaperDocumentSettings& settings,
                              WriterProgress& progress);

// Whether a file of this name is written as PDF (its extension is .pdf,
// in any letter case); any other name is written as .docx.
bool IsPdfFileName(const QString& path);

// Writes the document as the file at path: .docx as it is, a .pdf name
// converted by LibreOffice (OfficeConverter::convertToPdf). A failure is a
// PaperDocumentError or DocxError, and no file is left then.
void SavePaperDocument(const QByteArray& document, const QString& displayName, const QString& path,
                       WriterProgress& progress);

// "生成试卷": builds the paper's document from the program's database and
// Doc folder, saves it under a new name in the user's temporary folder and
// opens it with the desktop's program for documents; when none opens it, a
// plain message gives the file's full path. Returns that path. Failures
// are thrown as BuildPaperDocument throws them, and no file is left then.
QString WritePaperDocument(const QString& paper, WriterProgress& progress);

// The name the save dialog suggests for a paper's document of the kind:
// the paper name without the characters file systems refuse, a key's with
// "-标准答案" after it, and ".docx".
QString SuggestedDocumentName(const QString& paper, PaperDocumentKind kind);

// "生成答案" and "试卷另存为...": builds the paper's document of the kind from
// the program's database and Doc folder, saves it at path (.docx, or PDF
// for a .pdf name: SavePaperDocument) and opens it with the desktop's
// program for documents; when none opens it, a plain message gives the
// path. With a variant's letter ("B") it writes that variant of the paper
// (ReadVariantContent), without one the paper as stored. Failures are
// thrown as BuildPaperDocument and SavePaperDocument throw them.
void WritePaperDocumentAs(const QString& paper, PaperDocumentKind kind, const QString& path, WriterProgress& progress,
                          const QString& variant = QString());
