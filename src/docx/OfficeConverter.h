#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>

// Turns .doc, .rtf and .odt documents into .docx, or .xls and .ods
// spreadsheets into .xlsx, and the documents we write into PDF, with
// LibreOffice running headless. LibreOffice
// runs in a sandbox (bubblewrap) that shows it its own files, copies of the
// documents and a folder for what it writes, with a fresh profile and no
// network: a document that names other files (a linked picture, an included
// text) cannot bring them in. Without a working sandbox nothing is
// converted. Conversions are kept while the program runs, keyed by the
// file's path, size and modification time: a document is converted once.
class OfficeConverter final
{
public:
    // How long one LibreOffice run may take before it is ended.
    static constexpr int DefaultTimeoutMs = 180'000;

    struct Source
    {
        QString path;
        // How the file is named in failures.
        QString displayName;
    };

    // What the converter makes: documents to insert into papers, or
    // workbooks to read rows from.
    enum class Target { Document, Workbook };

    explicit OfficeConverter(int timeoutMs = DefaultTimeoutMs, Target target = Target::Document);
    Q_DISABLE_COPY(OfficeConverter)

    // The converter the program shares.
    static OfficeConverter& shared();
    // Whether a file of this name is converted before it is inserted.
    static bool converts(const QString& fileName);
    // Whether a spreadsheet of this name is converted before it is read.
    static bool convertsWorkbook(const QString& fileName);

    // Converts the files not converted yet, all in one LibreOffice run;
    // keepResponsive is called while it waits. A file LibreOffice cannot
    // read, or a missing LibreOffice, is a DocxError naming the file.
    void convert(const QList<Source>& sources, const std::function<void()>& keepResponsive);
    // The .docx made from the file by an earlier convert, empty when none.
    QString converted(const QString& path) const;

    // Turns .docx documents into PDF, all in one LibreOffice run in the same
    // sandbox and time limit, and returns each PDF's bytes in the order
    // given (nothing is kept). A missing LibreOffice or sandbox, or a
    // document it cannot turn into PDF, is a DocxError naming the document.
    QList<QByteArray> convertToPdf(const QList<Source>& documents, const std::function<void()>& keepResponsive);

private:
    // One LibreOffice run converting the files to suffix; returns the paths
    // of what it wrote, in the order of the files.
    QStringList run(const QList<Source>& pending, const QString& suffix, const std::function<void()>& keepResponsive);
    QString missingMessage(const QString& displayName) const;
    QString noSandboxMessage(const QString& displayName) const;
    static QString keyOf(const QString& path);
    QString targetSuffix() const;

    int m_timeoutMs;
    Target m_target;
    QTemporaryDir m_folder;
    QHash<QString, QString> m_converted;
    int m_runs = 0;
};
