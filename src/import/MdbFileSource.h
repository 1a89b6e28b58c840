#pragma once

#include "AccessSource.h"

#include <QString>

#include <memory>

// An Access (Jet 3 or Jet 4) file read through mdbtools' libmdb. Jet 4 keeps
// its text as Unicode; Jet 3 keeps it in the code page of the Windows it was
// written on, which the file does not record and must be given. A file that
// is not an Access database, or whose catalogue cannot be read, is refused
// with a DbError. Tables opened from it must not outlive it.
class MdbFileSource final : public AccessSource
{
    Q_DISABLE_COPY(MdbFileSource)

public:
    static const QString DefaultCodePage; // GBK

    explicit MdbFileSource(const QString& path, const QString& jet3CodePage = DefaultCodePage);
    ~MdbFileSource() override;

    bool isJet3() const;
    QStringList tableNames() const override;
    QStringList queryNames() const override;
    std::unique_ptr<AccessTable> openTable(const QString& name) override;

private:
    struct File; // libmdb's open file, kept out of this header
    QString m_path;
    std::unique_ptr<File> m_file;
    QStringList m_tables;
    QStringList m_queries;
};
