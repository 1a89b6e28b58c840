/*
 * Converts older document formats by running LibreOffice as a child process and remembers where
 * each result lies. A call to convert drops the files already done, copies the rest under numbered
 * names into a fresh run folder, waits for the process and then checks for one output per number.
 * Results stay in the temporary folder, so the paths handed out by converted last as long as the
 * converter does.
 */
#include "OfficeConverter.h"

#include "DocxError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A conversion that takes longer than this is given up.
constexpr int ConversionTimeoutMs = 180'000;

// Tries the two command names in turn on the search path; an empty result means neither was found.
QString findLibreOffice()
{
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

[[noreturn]] void unreadable(const QString& displayName, const QString& reason)
{
    throw DocxError(QStringLiteral("无法读取文档“%1”:%2。").arg(displayName, reason));
}

}

OfficeConverter& OfficeConverter::shared()
{
    // Built at the first call and destroyed at program exit, when QTemporaryDir also removes the
    // folder with the converted files.
    static OfficeConverter converter;
    return converter;
}

bool OfficeConverter::converts(const QString& fileName)
{
    // Only the text after the last dot counts, in any case: "a.b.DOC" gives "doc".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("doc") || suffix == QLatin1String("rtf") || suffix == QLatin1String("odt");
}

QString OfficeConverter::keyOf(const QString& path)
{
    // Editing the file changes its size or time and so its key; the old result is then no longer
    // found and the file is converted again.
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

QString OfficeConverter::converted(const QString& path) const
{
    return m_converted.value(keyOf(path));
}

void OfficeConverter::convert(const QList<Source>& sources, const std::function<void()>& keepResponsive)
{
    QList<Source> pending;
    // Besides files already converted, a path listed twice is dropped, so a document inserted
    // several times is staged once.
    for (const Source& source : sources) {
        if (converted(source.path).isEmpty()
            && std::none_of(pending.cbegin(), pending.cend(), [&](const Source& p) { return p.path == source.path; }))
            pending.append(source);
    }
    if (pending.isEmpty())
        return;
    const QString soffice = findLibreOffice();
    if (soffice.isEmpty()) {
        throw DocxError(
            QStringLiteral("文档“%1”是 .doc、.rtf 或 .odt 格式,要先由 LibreOffice 转换为 .docx 才能插入试卷,"
                           "但本机没有安装 LibreOffice。请安装 LibreOffice,或把它另存为 .docx。")
                .arg(pending.first().displayName));
    }
    if (!m_folder.isValid())
        throw DocxError(QStringLiteral("无法建立转换文档用的临时文件夹。"));

    // Each file goes in under a name of its own, so that a.doc and a.rtf do
    // not both become a.docx, and no file name reaches the command line.
    const QDir run(m_folder.filePath(QStringLiteral("run%1").arg(++m_runs)));
    run.mkpath(QStringLiteral("in"));
    run.mkpath(QStringLiteral("out"));
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("--nologo"),
                          QStringLiteral("--nodefault"),
                          QStringLiteral("--nolockcheck"),
                          QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--convert-to"),
                          QStringLiteral("docx"),
                          QStringLiteral("--outdir"),
                          run.filePath(QStringLiteral("out"))};
    // The index ties input to output: the third file, a .rtf, is staged as in/2.rtf and expected
    // back as out/2.docx.
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QString staged =
            run.filePath(QStringLiteral("in/%1.%2").arg(i).arg(QFileInfo(pending.at(i).path).suffix().toLower()));
        if (!QFile::copy(pending.at(i).path, staged))
            unreadable(pending.at(i).displayName, QStringLiteral("无法复制它以便转换"));
        arguments.append(staged);
    }

    QProcess libreOffice;
    libreOffice.setProcessChannelMode(QProcess::MergedChannels);
    libreOffice.start(soffice, arguments);
    // One process serves the whole batch, so a failure to start, like a timeout, is reported under
    // the first pending file's name.
    if (!libreOffice.waitForStarted())
        unreadable(pending.first().displayName, QStringLiteral("无法启动 LibreOffice 来转换它"));
    const QDeadlineTimer deadline(ConversionTimeoutMs);
    while (!libreOffice.waitForFinished(100)) {
        // waitForFinished returns false both when its 100 ms run out and when the process has
        // already ended; the state tells which, and without this test an ended process would be
        // waited for until the deadline.
        if (libreOffice.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            libreOffice.kill();
            // Waits for the killed process to end before the exception destroys the QProcess.
            libreOffice.waitForFinished();
            unreadable(pending.first().displayName, QStringLiteral("LibreOffice 转换它的时间过长"));
        }
        // Calling an empty std::function would throw, so passing none is allowed.
        if (keepResponsive)
            keepResponsive();
    }

    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QString output = run.filePath(QStringLiteral("out/%1.docx").arg(i));
        // Success is judged per file by its output, not by the exit code; a missing file also has
        // size 0. Results recorded before a failing file stay usable.
        if (QFileInfo(output).size() <= 0)
            unreadable(pending.at(i).displayName, QStringLiteral("LibreOffice 无法把它转换为 .docx"));
        m_converted.insert(keyOf(pending.at(i).path), output);
    }
}
