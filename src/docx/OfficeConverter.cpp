/*
 * Converts office documents by running LibreOffice inside bubblewrap and collecting the files it
 * writes. convert leaves out files with a remembered result and remembers the new ones, while
 * convertToPdf reads its results into memory and deletes them. Both rely on run, which checks the
 * programs and the sandbox, copies the inputs into a numbered folder, waits with a deadline and
 * tests each output. Inputs and outputs are matched by list position alone. One failed file throws
 * for the whole run, so convert then remembers nothing from it.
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

#include <csignal>
#include <unistd.h>

namespace {

// Where the sandbox shows LibreOffice the copies of the documents, the
// folder for what it writes, and its fresh profile (all in a /tmp that is
// its own and gone with it).
const QString SandboxInput = QStringLiteral("/tmp/in");
const QString SandboxOutput = QStringLiteral("/tmp/out");
const QString SandboxProfile = QStringLiteral("/tmp/profile");

// The first name found on the PATH wins; an empty result means neither is there.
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
    // Both values go in through one arg call, so a file name that contains "%2" stays as it is
    // instead of receiving the reason.
    throw DocxError(QStringLiteral("无法读取文档“%1”:%2。").arg(displayName, reason));
}

// The sandbox's arguments before the command: LibreOffice's own files read
// only (the system's programs and libraries, fonts, its settings), a private
// /tmp as home and profile, the documents' copies read only and the output
// folder; no network, no other process, no terminal, and it ends when we do.
QStringList sandboxArguments(const QString& program, const QString& input, const QString& output)
{
    QStringList arguments{QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
                          QStringLiteral("--new-session"), QStringLiteral("--clearenv"),
                          QStringLiteral("--ro-bind"),     QStringLiteral("/usr"),
                          QStringLiteral("/usr")};
    // Where /bin is a link into /usr, the same link is made inside the sandbox; a real folder is
    // mounted instead. Names the system lacks are skipped, because --ro-bind fails on a missing
    // source.
    for (const char* top : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        const QFileInfo folder(QLatin1Char('/') + QLatin1String(top));
        if (folder.isSymLink())
            arguments << QStringLiteral("--symlink") << folder.symLinkTarget() << folder.filePath();
        else if (folder.isDir())
            arguments << QStringLiteral("--ro-bind") << folder.filePath() << folder.filePath();
    }
    // The -try form ignores a missing source, so a system without one of these folders can still
    // start the sandbox.
    for (const char* shown : {"/etc/fonts", "/etc/libreoffice", "/var/cache/fontconfig"})
        arguments << QStringLiteral("--ro-bind-try") << QLatin1String(shown) << QLatin1String(shown);
    // bubblewrap carries out these operations in the order given. The empty /tmp has to come
    // before the input and output folders are mounted below it, or it would hide them.
    arguments << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--dev")
              << QStringLiteral("/dev") << QStringLiteral("--tmpfs") << QStringLiteral("/tmp");
    // Links are resolved first: /usr/bin/soffice may point to a folder outside /usr, which the
    // mount of /usr does not bring in and which then needs one of its own.
    const QString programFolder = QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
    if (!programFolder.startsWith(QLatin1String("/usr/")))
        arguments << QStringLiteral("--ro-bind") << programFolder << programFolder;
    // An empty input is the case of sandboxWorks, which tries the sandbox without any document
    // folders.
    if (!input.isEmpty())
        arguments << QStringLiteral("--ro-bind") << input << SandboxInput << QStringLiteral("--bind") << output
                  << SandboxOutput;
    // --clearenv has dropped the caller's variables, so the language is handed on explicitly. The
    // closing "--" ends bubblewrap's own options; callers append the command after it.
    const QString language = qEnvironmentVariable("LANG", QStringLiteral("C.UTF-8"));
    arguments << QStringLiteral("--setenv") << QStringLiteral("HOME") << QStringLiteral("/tmp")
              << QStringLiteral("--setenv") << QStringLiteral("PATH") << QStringLiteral("/usr/bin:/bin")
              << QStringLiteral("--setenv") << QStringLiteral("LANG") << language << QStringLiteral("--chdir")
              << QStringLiteral("/tmp") << QStringLiteral("--");
    return arguments;
}

// Whether the sandbox can be set up here: bubblewrap is installed and the
// system lets it make its namespaces.
bool sandboxWorks(const QString& bubblewrap, const QString& program)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // The trial uses the same mounts as a real run apart from the document folders, so a mount
    // that fails is noticed before any document is copied.
    probe.start(bubblewrap, sandboxArguments(program, {}, {}) << QStringLiteral("/usr/bin/true"));
    // bubblewrap passes on the exit code of the command and gives a nonzero one when its setup
    // fails, so zero means that the sandbox was built and the command ran in it.
    return probe.waitForFinished(30'000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}

OfficeConverter::OfficeConverter(int timeoutMs, Target target) : m_timeoutMs(timeoutMs), m_target(target)
{
}

OfficeConverter& OfficeConverter::shared()
{
    // Made on first use with the default arguments, so the shared converter produces .docx and not
    // workbooks. Its temporary folder, which holds the remembered results, lasts as long as the
    // converter.
    static OfficeConverter converter;
    return converter;
}

bool OfficeConverter::converts(const QString& fileName)
{
    // Only the last suffix counts, in any case: "Report.DOC" is converted, "report.doc.docx" is
    // not. The file itself is not opened.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("doc") || suffix == QLatin1String("rtf") || suffix == QLatin1String("odt");
}

bool OfficeConverter::convertsWorkbook(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("xls") || suffix == QLatin1String("ods");
}

QString OfficeConverter::targetSuffix() const
{
    // The suffix serves both as LibreOffice's output format and as the ending run expects on the
    // files written.
    return m_target == Target::Workbook ? QStringLiteral("xlsx") : QStringLiteral("docx");
}

QString OfficeConverter::keyOf(const QString& path)
{
    // A file saved again gets another size or time and so another key, which makes convert treat
    // it as new. The result of its earlier state stays under the old key.
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath(), QString::number(info.size()),
             QString::number(info.lastModified().toMSecsSinceEpoch()));
}

QString OfficeConverter::converted(const QString& path) const
{
    return m_converted.value(keyOf(path));
}

void OfficeConverter::convert(const QList<Source>& sources, const std::function<void()>& keepResponsive)
{
    QList<Source> pending;
    for (const Source& source : sources) {
        // A path listed twice is converted once: a.doc, b.rtf, a.doc leaves two files pending.
        // Paths are compared as written here, whereas keyOf makes them absolute.
        if (converted(source.path).isEmpty()
            && std::none_of(pending.cbegin(), pending.cend(), [&](const Source& p) { return p.path == source.path; }))
            pending.append(source);
    }
    if (pending.isEmpty())
        return;
    const QStringList outputs = run(pending, targetSuffix(), keepResponsive);
    // Reached only when run has returned an output for each pending file, so a remembered path
    // always named a finished conversion when it was stored.
    for (qsizetype i = 0; i < pending.size(); ++i)
        m_converted.insert(keyOf(pending.at(i).path), outputs.at(i));
}

QList<QByteArray> OfficeConverter::convertToPdf(const QList<Source>& documents,
                                                const std::function<void()>& keepResponsive)
{
    if (documents.isEmpty())
        return {};
    const QStringList outputs = run(documents, QStringLiteral("pdf"), keepResponsive);
    QList<QByteArray> pdfs;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        QFile pdf(outputs.at(i));
        // The documents' own names are used in the failure, because the PDF has only a number for
        // a name.
        if (!pdf.open(QIODevice::ReadOnly))
            unreadable(documents.at(i).displayName, QStringLiteral("无法读取 LibreOffice 转换成的 PDF"));
        pdfs.append(pdf.readAll());
        pdf.close();
        // Nothing refers to the PDF once its bytes are in the list, so it need not stay in the
        // temporary folder until the converter goes.
        pdf.remove();
    }
    return pdfs;
}

QString OfficeConverter::missingMessage(const QString& displayName) const
{
    return (m_target == Target::Workbook
                ? QStringLiteral("表格“%1”是 .xls 或 .ods 格式,要先由 LibreOffice 转换为 .xlsx 才能读入,"
                                 "但本机没有安装 LibreOffice。请安装 LibreOffice,或把它另存为 .xlsx 或 .csv。")
                : QStringLiteral("文档“%1”是 .doc、.rtf 或 .odt 格式,要先由 LibreOffice 转换为 .docx "
                                 "才能插入试卷,但本机没有安装 LibreOffice。请安装 LibreOffice,或把它另存为 "
                                 ".docx。"))
        .arg(displayName);
}

QString OfficeConverter::noSandboxMessage(const QString& displayName) const
{
    return (m_target == Target::Workbook
                ? QStringLiteral("表格“%1”是 .xls 或 .ods 格式,要先由 LibreOffice 转换为 .xlsx 才能读入,"
                                 "但本机无法在隔离环境(bubblewrap)中运行 LibreOffice,为安全起见不作转换。"
                                 "请安装 bubblewrap 并允许普通用户使用它,或把表格另存为 .xlsx 或 .csv。")
                : QStringLiteral("文档“%1”是 .doc、.rtf 或 .odt 格式,要先由 LibreOffice 转换为 .docx "
                                 "才能插入试卷,但本机无法在隔离环境(bubblewrap)中运行 LibreOffice,"
                                 "为安全起见不作转换。请安装 bubblewrap 并允许普通用户使用它,或把文档另存为 "
                                 ".docx。"))
        .arg(displayName);
}

QStringList OfficeConverter::run(const QList<Source>& pending, const QString& suffix,
                                 const std::function<void()>& keepResponsive)
{
    // Affects only the wording of failures; the conversion itself is the same for each suffix.
    const bool toPdf = suffix == QLatin1String("pdf");
    const QString soffice = findLibreOffice();
    if (soffice.isEmpty()) {
        throw DocxError(toPdf ? QStringLiteral("无法生成 PDF 文件“%1”:本机没有安装 LibreOffice。请安装 "
                                               "LibreOffice,或保存为 .docx 文档。")
                                    .arg(pending.first().displayName)
                              : missingMessage(pending.first().displayName));
    }
    if (!m_folder.isValid())
        throw DocxError(QStringLiteral("无法建立转换文档用的临时文件夹。"));

    const QString bubblewrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    // The sandbox is tried anew on each run and the answer is not kept, so installing bubblewrap
    // takes effect at the next conversion without a restart.
    if (bubblewrap.isEmpty() || !sandboxWorks(bubblewrap, soffice)) {
        throw DocxError(toPdf ? QStringLiteral("无法生成 PDF 文件“%1”:本机无法在隔离环境(bubblewrap)中运行 "
                                               "LibreOffice,为安全起见不作转换。请安装 bubblewrap 并允许普通用户"
                                               "使用它,或保存为 .docx 文档。")
                                    .arg(pending.first().displayName)
                              : noSandboxMessage(pending.first().displayName));
    }

    // Each file goes in under a name of its own, so that a.doc and a.rtf do
    // not both become a.docx, and no file name reaches the command line.
    const QDir run(m_folder.filePath(QStringLiteral("run%1").arg(++m_runs)));
    // mkpath also makes the run's own folder. Each run has a new number, so its 0.docx cannot
    // overwrite the 0.docx an earlier run left for converted to return.
    run.mkpath(QStringLiteral("in"));
    run.mkpath(QStringLiteral("out"));
    QStringList arguments =
        sandboxArguments(soffice, run.filePath(QStringLiteral("in")), run.filePath(QStringLiteral("out")));
    // The resolved path is used because sandboxArguments mounted the folder of the resolved
    // program; a link to it from elsewhere might not exist inside.
    arguments << QFileInfo(soffice).canonicalFilePath() << QStringLiteral("--headless") << QStringLiteral("--norestore")
              << QStringLiteral("--nologo") << QStringLiteral("--nodefault") << QStringLiteral("--nolockcheck")
              << QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(SandboxProfile).toString()
              << QStringLiteral("--convert-to") << suffix << QStringLiteral("--outdir") << SandboxOutput;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // The first file, "Exam.DOC", goes in as 0.doc and is expected back as 0.docx. The suffix
        // is kept from the original name.
        const QString name = QStringLiteral("%1.%2").arg(i).arg(QFileInfo(pending.at(i).path).suffix().toLower());
        if (!QFile::copy(pending.at(i).path, run.filePath(QStringLiteral("in/") + name)))
            unreadable(pending.at(i).displayName, QStringLiteral("无法复制它以便转换"));
        arguments.append(SandboxInput + QLatin1Char('/') + name);
    }

    QProcess libreOffice;
    libreOffice.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that everything it starts can be ended with it.
    libreOffice.setChildProcessModifier([] { ::setsid(); });
    libreOffice.start(bubblewrap, arguments);
    if (!libreOffice.waitForStarted())
        unreadable(pending.first().displayName, QStringLiteral("无法启动 LibreOffice 来转换它"));
    // One limit covers the whole run: ten files share the same time as one.
    const QDeadlineTimer deadline(m_timeoutMs);
    // Waiting in slices of 100 ms lets the deadline be checked and keepResponsive be called about
    // ten times a second.
    while (!libreOffice.waitForFinished(100)) {
        // waitForFinished also returns false when the process has already ended, so the state
        // tells that apart from a slice that ran out.
        if (libreOffice.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            ::kill(-pid_t(libreOffice.processId()), SIGKILL);
            // Waits for the killed process to be collected, so that the QProcess is not destroyed
            // while it still counts as running. The failure names the first file, as the run does
            // not show which one took the time.
            libreOffice.waitForFinished();
            unreadable(pending.first().displayName, QStringLiteral("LibreOffice 转换它的时间过长"));
        }
        if (keepResponsive)
            keepResponsive();
    }
    // The copies given to LibreOffice are no longer needed.
    QDir(run.filePath(QStringLiteral("in"))).removeRecursively();

    QStringList outputs;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QString output = run.filePath(QStringLiteral("out/%1.%2").arg(i).arg(suffix));
        // The size is 0 for a missing file as well as for an empty one, so one test covers both.
        // Success is judged by these files and not by the exit code.
        if (QFileInfo(output).size() <= 0)
            unreadable(pending.at(i).displayName, QStringLiteral("LibreOffice 无法把它转换为 .%1").arg(suffix));
        outputs.append(output);
    }
    return outputs;
}
