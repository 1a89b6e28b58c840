#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Turns .doc, .rtf and .odt documents into .docx with LibreOffice running
// headless, in a private profile so that a LibreOffice the user has open is
// not disturbed. Conversions are kept while the program runs, keyed by the
// file's path, size and modification time: a document is converted once.
class OfficeConverter final
{
public:
    struct Source
    {
        QString path;
        // How the file is named in failures.
        QString displayName;
    };

    // The converter the program shares.
    static OfficeConverter& shared();
    // Whether a file of this name is converted before it is inserted.
    static bool converts(const QString& fileName);

    // Converts the files not converted yet, all in one LibreOffice run;
    // keepResponsive is called while it waits. A file LibreOffice cannot
    // read, or a missing LibreOffice, is a DocxError naming the file.
    void convert(const QList<Source>& sources, const std::function<void()>& keepResponsive);
    // The .docx made from the file by an earlier convert, empty when none.
    QString converted(const QString& path) const;

private:
    OfficeConverter() = default;
    static QString keyOf(const QString& path);

    QTemporaryDir m_folder;
    QHash<QString, QString> m_converted;
    int m_runs = 0;
};
