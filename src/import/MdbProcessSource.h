#pragma once

#include "AccessSource.h"

#include <QString>

// The limits under which a reader process runs.
struct MdbReaderLimits
{
    // The longest wait for the reader's next frame.
    int waitMs = 60000;
    // What the reader may write besides its frames (libmdb's warnings).
    qint64 diagnosticBytes = 4 << 20;
    // The reader's address space (left unlimited in sanitizer builds, whose
    // shadow memory reserves terabytes of it).
    qint64 memoryBytes = qint64(2) << 30;
};

// An Access file read through libmdb in processes of its own: the reader
// program (examdb-mdbreader) runs once for the catalogue and once for each
// table opened, and hands over what it read in the framed format of
// AccessFrames.h. libmdb trusts the file it reads: a damaged one can make it
// crash, loop for ever or flood its output. A reader that crashes, keeps the
// import waiting, writes more than its limits or sends anything the format
// does not allow is ended, and the file is refused as damaged with a DbError
// naming it; a failure the reader explains (not an Access file, cut short, a
// table whose rows cannot all be read) keeps its own description. Tables
// opened from it may outlive it.
class MdbProcessSource final : public AccessSource
{
    Q_DISABLE_COPY(MdbProcessSource)

public:
    // The reader program beside the running program, or in the package's
    // helper folder (HelperProgramFolder) when the program is installed.
    static QString DefaultReader();

    MdbProcessSource(const QString& path, const QString& jet3CodePage, const QString& reader = DefaultReader(),
                     const MdbReaderLimits& limits = {});

    QStringList tableNames() const override;
    QStringList queryNames() const override;
    std::unique_ptr<AccessTable> openTable(const QString& name) override;

private:
    QString m_path;
    QString m_codePage;
    QString m_reader;
    MdbReaderLimits m_limits;
    qint64 m_outputLimit = 0;
    QStringList m_tables;
    QStringList m_queries;
};
