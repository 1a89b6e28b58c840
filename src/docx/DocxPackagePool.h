#pragma once

#include "DocxPackage.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtGlobal>

#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

// The .docx files inserted into one document, each opened once, a few at a
// time on worker threads, while the document is being built: the document
// waits only for a file it inserts that is not open yet. Each file keeps
// its own limits. A package is read by one thread at a time: its worker
// while it is opened, then the thread that asks for it.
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

    // Starts opening the files, a key given again once (its first file).
    explicit DocxPackagePool(const QList<File>& files, int workers = defaultWorkers(), const DocxLimits& limits = {});
    // Waits for the files still being read; the packages are freed on a
    // thread of the program's pool.
    ~DocxPackagePool();
    Q_DISABLE_COPY_MOVE(DocxPackagePool)

    // The package of the key once it is open, nullptr when no file has that
    // key. A file that cannot be read gives the failure of waitForAll.
    const DocxPackage* find(const QString& key) const;
    // Waits until every file is open. When files cannot be read, throws the
    // failure of the first of them in the list, as opening them in turn
    // would have.
    void waitForAll() const;

private:
    struct Opened
    {
        std::optional<DocxPackage> package;
        std::exception_ptr failure;
        bool done = false;
    };

    void work();

    DocxLimits m_limits;
    std::vector<File> m_files;
    QHash<QString, std::size_t> m_index;
    std::vector<Opened> m_opened;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_progress;
    // Last, so that the workers have ended before anything else goes.
    QThreadPool m_threads;
};
