/*
 * Opens a list of .docx files on a thread pool of its own. Workers claim indexes under the mutex,
 * read the file unlocked and store a package or an exception in the slot of that index. find
 * blocks until one slot is done, waitForAll until the count of finished slots reaches the number
 * of files.
 */
#include "DocxPackagePool.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <memory>

int DocxPackagePool::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

DocxPackagePool::DocxPackagePool(const QList<File>& files, int workers, const DocxLimits& limits) : m_limits(limits)
{
    for (const File& file : files) {
        if (!m_index.contains(file.key)) {
            m_index.insert(file.key, m_files.size());
            m_files.push_back(file);
        }
    }
    // Sized before the first worker starts, so the slots keep their addresses while workers fill
    // them and find holds a reference to one.
    m_opened.resize(m_files.size());
    // Three files with eight workers give three threads, and an empty list starts none.
    const int threads = int(std::min<std::size_t>(std::size_t(std::max(workers, 1)), m_files.size()));
    m_threads.setMaxThreadCount(std::max(threads, 1));
    for (int t = 0; t < threads; ++t)
        m_threads.start([this] { work(); });
}

DocxPackagePool::~DocxPackagePool()
{
    m_threads.waitForDone();
    // Freeing the element trees takes about a fifth of the time reading them
    // did: it is done in the background, once the document is written.
    auto packages = std::make_shared<std::vector<Opened>>(std::move(m_opened));
    QThreadPool::globalInstance()->start([packages] { packages->clear(); });
}

void DocxPackagePool::work()
{
    QMutexLocker lock(&m_mutex);
    while (m_next < m_files.size()) {
        const std::size_t i = m_next++;
        lock.unlock();
        std::optional<DocxPackage> package;
        std::exception_ptr failure;
        try {
            package.emplace(DocxPackage::open(m_files[i].path, m_files[i].displayName, m_limits));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.relock();
        // The slot is written under the lock before the wake-up, so a waiter that sees done also
        // sees the result.
        m_opened[i] = {std::move(package), failure, true};
        ++m_done;
        m_progress.wakeAll();
    }
}

const DocxPackage* DocxPackagePool::find(const QString& key) const
{
    const auto index = m_index.constFind(key);
    if (index == m_index.constEnd())
        return nullptr;
    const Opened& opened = m_opened[*index];
    {
        QMutexLocker lock(&m_mutex);
        while (!opened.done)
            m_progress.wait(&m_mutex);
    }
    // This slot's failure makes waitForAll throw, perhaps with an earlier file's failure, so the
    // line below is reached only with a package.
    if (opened.failure)
        waitForAll();
    return &*opened.package;
}

void DocxPackagePool::waitForAll() const
{
    QMutexLocker lock(&m_mutex);
    while (m_done < m_files.size())
        m_progress.wait(&m_mutex);
    for (const Opened& opened : m_opened) {
        if (opened.failure)
            std::rethrow_exception(opened.failure);
    }
}
