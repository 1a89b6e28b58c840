#pragma once

#include "DocxPackage.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <map>

// The .docx files inserted into one document, each opened once, a few at a
// time on worker threads, so that the document waits for the files side by
// side rather than one after another. Each file keeps its own limits. A
// package is read by one thread at a time: its worker while it is opened,
// then the thread that inserts it.
class DocxPackagePool final
{
public:
    struct File
    {
        // What the package is found by.
        QString key;
        // The .docx file to read.
        QString path;
        // How the file is named in failures.
        QString displayName;
    };

    // How many files are read at once: one per processor, at most eight.
    static int defaultWorkers();

    explicit DocxPackagePool(int workers = defaultWorkers(), const DocxLimits& limits = {});
    Q_DISABLE_COPY_MOVE(DocxPackagePool)

    // Opens the files, a key given again once (its first file). When files
    // fail, the failure thrown is the one of the first of them in the list,
    // as if they had been opened in turn, and no package is kept.
    void open(const QList<File>& files);
    // The package of the key, nullptr when none was opened for it.
    const DocxPackage* find(const QString& key) const;

private:
    // Runs job(0) to job(count - 1) on the workers and this thread.
    void runOnWorkers(std::size_t count, const std::function<void(std::size_t)>& job) const;

    int m_workers;
    DocxLimits m_limits;
    std::map<QString, DocxPackage> m_packages;
};
