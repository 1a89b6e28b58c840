#include "modIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace {

const QString SectionName = QStringLiteral("UserDefault");
const QString SettingsFileName = QStringLiteral("UserDefault.ini");
// The folder name under the user's configuration folder and in /etc.
const QString ProgramName = QStringLiteral("examsys");

QString& appFolderOverride()
{
    static QString folder;
    return folder;
}

QString& schoolSettingsOverride()
{
    static QString path;
    return path;
}

bool& settingsReadOnly()
{
    static bool readOnly = false;
    return readOnly;
}

// The settings file as lines of text. Files are written as UTF-8; an older
// file, or a line someone added with another editor, may be in the Chinese
// ANSI code page. Each line is decoded on its own, so that one line in the
// code page does not turn every other line into nonsense.
struct IniText
{
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
};

QString decodeLine(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? gbk(bytes) : text;
}

bool readIni(const QString& path, IniText& ini)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.contains("\r\n"))
        ini.lineEnd = QStringLiteral("\r\n");
    bytes.replace("\r\n", "\n");
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray& line : std::as_const(lines))
        ini.lines << decodeLine(line);
    return true;
}

bool isSectionHeader(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// The line of key in our section: its index and value; -1 when absent.
// sectionEnd receives the index after the section's last line, or -1
// when there is no such section.
int findKey(const IniText& ini, const QString& key, QString* value, int* sectionEnd)
{
    bool inSection = false;
    *sectionEnd = -1;
    for (int i = 0; i < ini.lines.size(); ++i) {
        const QString& line = ini.lines.at(i);
        QString name;
        if (isSectionHeader(line, &name)) {
            if (inSection)
                return -1;
            inSection = name.compare(SectionName, Qt::CaseInsensitive) == 0;
            if (inSection)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            *sectionEnd = i + 1;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            *value = line.mid(equals + 1).trimmed();
            return i;
        }
    }
    return -1;
}

bool lookUpIn(const QString& path, const QString& key, QString* value)
{
    IniText ini;
    if (!readIni(path, ini))
        return false;
    int sectionEnd = -1;
    return findKey(ini, key, value, &sectionEnd) >= 0;
}

// The value under key in the settings file, or for an installed program in
// the school's file when the user's holds none.
bool lookUp(const QString& key, QString* value)
{
    const bool found = lookUpIn(SettingsFilePath(), key, value);
    if ((found && !value->isEmpty()) || KeepsFilesInAppFolder())
        return found;
    QString school;
    if (!lookUpIn(SchoolSettingsFilePath(), key, &school))
        return found;
    *value = school;
    return true;
}

}

QString ApplicationTitle()
{
    return QStringLiteral("考务管理系统");
}

QString DisplayName()
{
    return QStringLiteral("校园考试");
}

QString MessageTitle()
{
    return DisplayName() + QLatin1Char('-') + ApplicationTitle();
}

QString AppFolder()
{
    QString folder = appFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : appFolderOverride();
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

void SetAppFolder(const QString& folder)
{
    appFolderOverride() = folder;
}

bool KeepsFilesInAppFolder()
{
    const QString folder = AppFolder();
    return QFileInfo(folder).isWritable() && !QFileInfo(HelperProgramFolder(folder)).isDir();
}

QString HelperProgramFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../libexec/") + ProgramName) + QLatin1Char('/');
}

QString SettingsFilePath()
{
    if (KeepsFilesInAppFolder())
        return AppFolder() + SettingsFileName;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + ProgramName
        + QLatin1Char('/') + SettingsFileName;
}

QString SchoolSettingsFilePath()
{
    if (!schoolSettingsOverride().isEmpty())
        return schoolSettingsOverride();
    return QStringLiteral("/etc/") + ProgramName + QLatin1Char('/') + SettingsFileName;
}

void SetSchoolSettingsFilePath(const QString& path)
{
    schoolSettingsOverride() = path;
}

QString ReadIniValue(const QString& key)
{
    QString value;
    lookUp(key, &value);
    return value;
}

QString ReadIniValue(const QString& key, const QString& defaultValue)
{
    QString value;
    if (lookUp(key, &value) && !value.isEmpty())
        return value;
    WriteIniValue(key, defaultValue);
    return defaultValue;
}

void KeepSettingsFileUnchanged()
{
    settingsReadOnly() = true;
}

void WriteIniValue(const QString& key, const QString& value)
{
    if (settingsReadOnly())
        return;
    const QString path = SettingsFilePath();
    // The user's configuration folder of an installed program may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Another copy of the program may be writing the file at the same time:
    // reading, changing and saving under a lock file keeps its change too.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return;
    IniText ini;
    readIni(path, ini);
    const QString line = key + QLatin1Char('=') + value;
    QString old;
    int sectionEnd = -1;
    const int at = findKey(ini, key, &old, &sectionEnd);
    if (at >= 0) {
        ini.lines[at] = line;
    } else if (sectionEnd >= 0) {
        ini.lines.insert(sectionEnd, line);
    } else {
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty())
            ini.lines.append(QString());
        ini.lines.append(QLatin1Char('[') + SectionName + QLatin1Char(']'));
        ini.lines.append(line);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((ini.lines.join(ini.lineEnd) + ini.lineEnd).toUtf8());
    file.commit();
}
