#include "DocxPackagePool.h"

#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <vector>

int DocxPackagePool::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

DocxPackagePool::DocxPackagePool(int workers, const DocxLimits& limits)
    : m_workers(std::max(workers, 1))
    , m_limits(limits)
{
}

void DocxPackagePool::runOnWorkers(std::size_t count, const std::function<void(std::size_t)>& job) const
{
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            job(i);
    };
    const int helpers = int(std::min<std::size_t>(std::size_t(m_workers), count)) - 1;
    if (helpers <= 0) {
        work();
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(helpers);
    for (int h = 0; h < helpers; ++h)
        pool.start(work);
    work();
    pool.waitForDone();
}

void DocxPackagePool::open(const QList<File>& files)
{
    std::vector<const File*> unique;
    QSet<QString> keys;
    for (const File& file : files) {
        if (!m_packages.contains(file.key) && !keys.contains(file.key)) {
            keys.insert(file.key);
            unique.push_back(&file);
        }
    }
    std::vector<std::optional<DocxPackage>> opened(unique.size());
    std::vector<std::exception_ptr> failures(unique.size());
    runOnWorkers(unique.size(), [&](std::size_t i) {
        try {
            opened[i].emplace(DocxPackage::open(unique[i]->path, unique[i]->displayName, m_limits));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    for (std::size_t i = 0; i < unique.size(); ++i)
        m_packages.emplace(unique[i]->key, std::move(*opened[i]));
}

const DocxPackage* DocxPackagePool::find(const QString& key) const
{
    const auto found = m_packages.find(key);
    return found == m_packages.end() ? nullptr : &found->second;
}
