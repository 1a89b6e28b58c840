#include "MdbProcessSource.h"

#include "AccessFrames.h"
#include "core/DbError.h"
#include "core/modIni.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using AccessFrames::Kind;

constexpr size_t ReadChunk = 64 * 1024;
// Every value the reader sends comes from the file's own bytes; text grows by
// half at most on its way to UTF-8 and a number or flag takes at most nine
// bytes in a frame for one in the file, so a reader that sends many times
// more than the file holds is reading the same pages over and over.
constexpr qint64 OutputPerFileByte = 16;

DbError notStarted(int error)
{
    return DbError(DbError::OpenFailed,
                   QStringLiteral("Cannot start the Access reader: %1").arg(QString::fromLocal8Bit(strerror(error))));
}

DbError damaged(const QString& path, const QString& reason)
{
    return DbError(
        DbError::OpenFailed,
        QStringLiteral("%1 cannot be read: the file is damaged (%2).").arg(QDir::toNativeSeparators(path), reason));
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// One run of the reader program: started with limits, its frames read one at
// a time, ended (and reaped) when it is no longer needed, whatever it does.
class ReaderProcess final
{
    Q_DISABLE_COPY(ReaderProcess)

public:
    ReaderProcess(const QString& program, const QStringList& arguments, const QString& path,
                  const MdbReaderLimits& limits, qint64 outputLimit)
        : m_path(path)
        , m_limits(limits)
        , m_outputLimit(outputLimit)
    {
        // Everything the child needs is made before the fork: between fork
        // and exec it may only call what is safe after a fork.
        QList<QByteArray> words{QFile::encodeName(program)};
        for (const QString& argument : arguments)
            words.append(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // Not set under AddressSanitizer, whose shadow memory reserves terabytes of addresses.
        [[maybe_unused]] const rlimit memory{static_cast<rlim_t>(limits.memoryBytes),
                                             static_cast<rlim_t>(limits.memoryBytes)};
        const rlimit noCore{0, 0};

        int frames[2];
        int diagnostics[2];
        const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (input < 0 || pipe2(frames, O_CLOEXEC) != 0) {
            const int error = errno;
            if (input >= 0)
                close(input);
            throw notStarted(error);
        }
        if (pipe2(diagnostics, O_CLOEXEC) != 0) {
            const int error = errno;
            close(input);
            close(frames[0]);
            close(frames[1]);
            throw notStarted(error);
        }
        m_pid = fork();
        if (m_pid == 0) {
            if (dup2(input, STDIN_FILENO) < 0 || dup2(frames[1], STDOUT_FILENO) < 0
                || dup2(diagnostics[1], STDERR_FILENO) < 0)
                _exit(127);
#if !defined(__SANITIZE_ADDRESS__)
            setrlimit(RLIMIT_AS, &memory);
#endif
            setrlimit(RLIMIT_CORE, &noCore);
            execv(argv.front(), argv.data());
            _exit(127);
        }
        const int forkError = errno;
        close(input);
        close(frames[1]);
        close(diagnostics[1]);
        m_frames = frames[0];
        m_diagnostics = diagnostics[0];
        if (m_pid < 0) {
            closeDescriptor(m_frames);
            closeDescriptor(m_diagnostics);
            throw notStarted(forkError);
        }
    }

    ~ReaderProcess()
    {
        closeDescriptor(m_frames);
        closeDescriptor(m_diagnostics);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // The next frame's kind and payload. A reader that ends before sending
    // it, breaks a limit or sends a frame longer than any allowed is ended
    // and the file is refused as damaged.
    Kind next(QByteArray& payload)
    {
        const QDeadlineTimer deadline(m_limits.waitMs);
        for (;;) {
            const qsizetype buffered = m_buffer.size() - m_start;
            if (buffered >= AccessFrames::HeaderSize) {
                const quint32 length = qFromLittleEndian<quint32>(m_buffer.constData() + m_start + 1);
                if (length > AccessFrames::MaxPayload)
                    throw broke(QStringLiteral("its reader sent a frame of %1 bytes").arg(length));
                if (buffered >= AccessFrames::HeaderSize + static_cast<qsizetype>(length)) {
                    const auto kind = static_cast<Kind>(m_buffer.at(m_start));
                    payload = m_buffer.mid(m_start + AccessFrames::HeaderSize, length);
                    m_start += AccessFrames::HeaderSize + length;
                    return kind;
                }
            }
            if (m_frames < 0)
                throw broke(QStringLiteral("its reader ended without finishing"));
            waitForOutput(deadline);
        }
    }

    // Ends the reader; the failure that refuses the file, to be thrown.
    DbError broke(const QString& reason)
    {
        kill(m_pid, SIGKILL);
        return damaged(m_path, reason);
    }

    // What decode makes of a payload; a malformed one ends the reader.
    template <typename Decode> auto decoded(Decode decode)
    {
        try {
            return decode();
        } catch (const AccessFrames::MalformedFrame&) {
            throw broke(QStringLiteral("its reader sent a malformed frame"));
        }
    }

    // The failure a reader explained in a Failure frame.
    DbError explained(const QByteArray& payload)
    {
        return DbError(DbError::OpenFailed, decoded([&] { return AccessFrames::decodeText(payload); }));
    }

private:
    void waitForOutput(const QDeadlineTimer& deadline)
    {
        pollfd watched[2] = {{m_frames, POLLIN, 0}, {m_diagnostics, POLLIN, 0}};
        const int ready = poll(watched, 2, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            return;
        if (ready < 0)
            throw broke(QStringLiteral("its reader cannot be waited for"));
        if (ready == 0)
            throw broke(QStringLiteral("its reader did not answer within %1 s").arg(m_limits.waitMs / 1000.0));
        if (watched[1].revents != 0) {
            char discarded[ReadChunk];
            const ssize_t read = ::read(m_diagnostics, discarded, sizeof discarded);
            if (read <= 0)
                closeDescriptor(m_diagnostics);
            m_diagnosticBytes += std::max<ssize_t>(read, 0);
            if (m_diagnosticBytes > m_limits.diagnosticBytes)
                throw broke(QStringLiteral("its reader wrote more than %1 bytes of warnings").arg(m_diagnosticBytes));
        }
        if (watched[0].revents != 0) {
            // Frames already handed out leave the buffer once per read.
            m_buffer.remove(0, m_start);
            m_start = 0;
            const qsizetype before = m_buffer.size();
            m_buffer.resize(before + static_cast<qsizetype>(ReadChunk));
            const ssize_t read = ::read(m_frames, m_buffer.data() + before, ReadChunk);
            m_buffer.resize(before + std::max<ssize_t>(read, 0));
            if (read <= 0)
                closeDescriptor(m_frames);
            m_outputBytes += std::max<ssize_t>(read, 0);
            if (m_outputBytes > m_outputLimit)
                throw broke(QStringLiteral("its reader sent more than %1 bytes").arg(m_outputLimit));
        }
    }

    QString m_path;
    MdbReaderLimits m_limits;
    qint64 m_outputLimit;
    pid_t m_pid = -1;
    int m_frames = -1;
    int m_diagnostics = -1;
    QByteArray m_buffer;
    qsizetype m_start = 0; // where the next frame begins in m_buffer
    qint64 m_diagnosticBytes = 0;
    qint64 m_outputBytes = 0;
};

// The first frame of a reader: the one it was asked for, or its failure.
QByteArray firstFrame(ReaderProcess& reader, Kind expected)
{
    QByteArray payload;
    const Kind kind = reader.next(payload);
    if (kind == Kind::Failure)
        throw reader.explained(payload);
    if (kind != expected)
        throw reader.broke(QStringLiteral("its reader sent an unexpected frame"));
    return payload;
}

class ProcessTable final : public AccessTable
{
    Q_DISABLE_COPY(ProcessTable)

public:
    explicit ProcessTable(std::unique_ptr<ReaderProcess> reader) : m_reader(std::move(reader))
    {
        const QByteArray payload = firstFrame(*m_reader, Kind::Table);
        m_header = m_reader->decoded([&] { return AccessFrames::decodeTableHeader(payload); });
    }

    const QList<AccessColumn>& columns() const override { return m_header.columns; }
    qint64 rowCount() const override { return m_header.rowCount; }
    qint64 lastAutoNumber() const override { return m_header.lastAutoNumber; }

    bool next(QVariantList& values) override
    {
        if (m_ended)
            return false;
        QByteArray payload;
        switch (m_reader->next(payload)) {
        case Kind::Row:
            if (m_read == m_header.rowCount)
                throw m_reader->broke(QStringLiteral("its reader sent more rows than the table holds"));
            values = m_reader->decoded([&] { return AccessFrames::decodeRow(payload, m_header.columns.size()); });
            ++m_read;
            return true;
        case Kind::End:
            if (m_read != m_header.rowCount)
                throw m_reader->broke(QStringLiteral("its reader sent fewer rows than the table holds"));
            m_ended = true;
            m_reader.reset();
            return false;
        case Kind::Failure:
            throw m_reader->explained(payload);
        default:
            throw m_reader->broke(QStringLiteral("its reader sent an unexpected frame"));
        }
    }

private:
    std::unique_ptr<ReaderProcess> m_reader;
    AccessFrames::TableHeader m_header;
    qint64 m_read = 0;
    bool m_ended = false;
};

}

QString MdbProcessSource::DefaultReader()
{
    // Beside examdb where it is built; in the package's helper folder where
    // it is installed.
    const QString name = QStringLiteral("examdb-mdbreader");
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    return HelperProgramFolder(programFolder) + name;
}

MdbProcessSource::MdbProcessSource(const QString& path, const QString& jet3CodePage, const QString& reader,
                                   const MdbReaderLimits& limits)
    : m_path(path)
    , m_codePage(jet3CodePage)
    , m_reader(reader)
    , m_limits(limits)
{
    if (!QFileInfo(reader).isExecutable())
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("The Access reader %1 is missing: it comes with examdb.")
                          .arg(QDir::toNativeSeparators(reader)));
    m_outputLimit = OutputPerFileByte * QFileInfo(path).size() + AccessFrames::MaxPayload;
    ReaderProcess catalogueReader(m_reader, {m_path, m_codePage}, m_path, m_limits, m_outputLimit);
    const QByteArray payload = firstFrame(catalogueReader, Kind::Catalogue);
    const AccessFrames::Catalogue catalogue =
        catalogueReader.decoded([&] { return AccessFrames::decodeCatalogue(payload); });
    m_tables = catalogue.tables;
    m_queries = catalogue.queries;
}

QStringList MdbProcessSource::tableNames() const
{
    return m_tables;
}

QStringList MdbProcessSource::queryNames() const
{
    return m_queries;
}

std::unique_ptr<AccessTable> MdbProcessSource::openTable(const QString& name)
{
    if (!m_tables.contains(name))
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("%1 holds no table %2.").arg(QDir::toNativeSeparators(m_path), name));
    return std::make_unique<ProcessTable>(std::make_unique<ReaderProcess>(
        m_reader, QStringList{m_path, m_codePage, name}, m_path, m_limits, m_outputLimit));
}
