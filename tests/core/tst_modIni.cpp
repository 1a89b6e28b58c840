/*
 * Tests where settings are kept, how they are read, written and shared between processes, and how
 * the search for the database uses them. Tests point the process-wide app folder at a temporary
 * folder through TestFolder or InstalledProgram, call the settings functions, then read the values
 * back or look at the bytes on disk. Where both helpers are used, the one built last decides which
 * folder is in force. The executable has a second role: started with WriterArgument it becomes a
 * plain writer process, which the two tests of simultaneous access rely on. One test runs the
 * examdb program instead and looks only at the files it leaves.
 */
#include "core/clsCurrentDb.h"
#include "core/modFiles.h"
#include "core/modIni.h"
#include "support/ScriptedServices.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Another copy of the program writing the settings file: this test
// executable run again with WriterArgument, a folder, a key prefix and a
// count; it writes that many keys, one after the other.
constexpr const char* WriterArgument = "--write-settings";

int writeSettings(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The caller passes its own temporary folder, so this process writes the very file that the
    // test reads.
    SetAppFolder(QString::fromLocal8Bit(argv[2]));
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = QByteArray(argv[4]).toInt();
    // Keys count from 0: prefix "New" with count 300 gives New0 to New299. A count that is not a
    // number becomes 0 and writes nothing.
    for (int i = 0; i < count; ++i)
        WriteIniValue(prefix + QString::number(i), QStringLiteral("值%1").arg(i));
    // The exit code only says that the loop ran to its end; the tests read the keys back to learn
    // whether the writes arrived.
    return 0;
}

// An installed program in a temporary folder: bin/ for the program with
// the package's libexec/examsys/ beside it, the user's configuration and data
// folders (XDG_CONFIG_HOME, XDG_DATA_HOME) and the school's settings file.
// Everything is put back when it goes.
class InstalledProgram
{
public:
    // Builds the layout first, then saves the environment, then changes it. The settings files
    // themselves are not made, so a test without writeBytes starts with neither a user's nor a
    // school's file.
    InstalledProgram()
    {
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("libexec/examsys"));
        root.mkpath(QStringLiteral("etc/examsys"));
        // Saved before the first qputenv below; afterwards the old values could no longer be
        // found.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_saved.push_back({variable, qEnvironmentVariableIsSet(variable), qgetenv(variable)});
        // The config and data folders are only named here, not created, so a test that finds one
        // of them knows that the program made it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
        SetAppFolder(path(QStringLiteral("bin")));
        SetSchoolSettingsFilePath(schoolFile());
    }
    // Runs before the members are destroyed, so the temporary folder still exists while the
    // environment and the paths are put back.
    ~InstalledProgram()
    {
        // A variable that was not set is removed again; giving it an empty value would leave it
        // set, which is a different state.
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        // Both paths outlive this object, and would otherwise lead the next test into a folder
        // that is gone.
        SetAppFolder(QString());
        SetSchoolSettingsFilePath(QString());
    }
    // Only joins the names; the result need not exist.
    QString path(const QString& name) const { return m_root.filePath(name); }
    QString userFile() const { return path(QStringLiteral("config/examsys/UserDefault.ini")); }
    QString schoolFile() const { return path(QStringLiteral("etc/examsys/UserDefault.ini")); }
    // Ends in a separator because tests compare it with DataFolder() and append file names to it
    // directly.
    QString dataFolder() const { return path(QStringLiteral("data/examsys/")); }

private:
    // The state of one environment variable before the test. The name points to a string literal,
    // so it stays valid without a copy.
    struct Saved
    {
        const char* name;
        bool set;
        QByteArray value;
    };
    // Deletes the folder and its contents when the object is destroyed.
    QTemporaryDir m_root;
    std::vector<Saved> m_saved;
};

// A file that is missing and one that is empty both give empty bytes, so tests for absence use
// QFile::exists instead.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders as needed, and the QFile's destructor flushes the bytes before the
// caller goes on. A failing QVERIFY leaves only this helper: the test is marked as failed, but its
// next lines still run.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table of
// rows for the slot of the same name and runs before it.
class tst_modIni : public QObject
{
    Q_OBJECT

private:
    // Opened without text mode, so carriage returns stay visible, and decoded as UTF-8 throughout,
    // so a comparison checks line endings and encoding together.
    static QString fileText(const TestFolder& folder)
    {
        QFile file(folder.file(QStringLiteral("UserDefault.ini")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    static void writeFile(const TestFolder& folder, const QByteArray& bytes)
    {
        QFile file(folder.file(QStringLiteral("UserDefault.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void appFolderEndsInOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // The root is a separator already; adding another one without looking would give "//".
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("plain folder") << "/srv/exam"
                                      << "/srv/exam/";
        QTest::newRow("folder with separator") << "/srv/exam/"
                                               << "/srv/exam/";
    }
    void appFolderEndsInOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        SetAppFolder(folder);
        QCOMPARE(AppFolder(), expected);
        // The app folder is process-wide, so it is reset for the tests that follow.
        SetAppFolder(QString());
    }

    void readingWithoutFileCreatesNone()
    {
        TestFolder folder(TestFolder::Database::None);
        // Without a default there is nothing to store, so reading must leave the folder as it was.
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QString());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("UserDefault.ini"))));
    }

    void readingWithDefaultStoresIt()
    {
        TestFolder folder(TestFolder::Database::None);
        QCOMPARE(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")), QStringLiteral("admin"));
        QVERIFY(fileText(folder).contains(QStringLiteral("[UserDefault]")));
        // Read without a default this time: "admin" can only come from the file, which shows that
        // the first read stored it.
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("admin"));

        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("王老师"));
        // Once a value is stored, the default passed along no longer counts.
        QCOMPARE(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")), QStringLiteral("王老师"));
    }

    void longAndChineseValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        // 11 + 285 + 9 = 305 characters, so a reader that cuts values at some fixed shorter length
        // fails here.
        QTest::newRow("300-byte path") << QStringLiteral("/mnt/share/") + QString(285, QLatin1Char('x')) + "/Data.mdb";
        QTest::newRow("Chinese path") << QStringLiteral("/mnt/共享/考试系统/数据/Data.mdb");
        // QString treats null and empty as equal, so this row cannot tell an empty value from a
        // missing key; emptyValueLeavesTheKeyLine looks at the file for that.
        QTest::newRow("empty") << QString();
    }
    void longAndChineseValuesRoundTrip()
    {
        QFETCH(QString, value);
        TestFolder folder(TestFolder::Database::None);
        WriteIniValue(QStringLiteral("DataBaseFilePath"), value);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), value);
    }

    void emptyValueLeavesTheKeyLine()
    {
        TestFolder folder(TestFolder::Database::None);
        WriteIniValue(QStringLiteral("SqlUser"), QString());
        // Compares whole lines after splitting at "\n". A line ending in "\r\n" would leave
        // "SqlUser=\r" and fail, so this also fixes the line ending of a newly made file.
        QVERIFY(fileText(folder).split('\n').contains(QStringLiteral("SqlUser=")));
    }

    void keysAndSectionIgnoreLetterCase()
    {
        TestFolder folder(TestFolder::Database::None);
        // Besides the letter case, the spaces around the equals sign must not become part of the
        // key or the value.
        writeFile(folder, "[userdefault]\nusername = zhang\n");
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("zhang"));
        WriteIniValue(QStringLiteral("USERNAME"), QStringLiteral("li"));
        QCOMPARE(ReadIniValue(QStringLiteral("username")), QStringLiteral("li"));
        // One equals sign means the existing line was replaced; a second line for USERNAME would
        // make it two.
        QCOMPARE(fileText(folder).count(QStringLiteral("=")), 1);
    }

    void handEditedFileSurvivesAWrite()
    {
        TestFolder folder(TestFolder::Database::None);
        // The same key stands in [Other], ahead of the right section, so a search that ignored
        // sections would change the wrong line. Comments, blank lines and the CRLF endings are
        // there to be preserved.
        writeFile(folder,
                  "; written by hand\r\n[Other]\r\nUserName=other section\r\n\r\n[UserDefault]\r\n"
                  "; the last user\r\nUserName=zhang\r\nExtra=kept\r\n\r\n[Tail]\r\nKey=1\r\n");
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("li"));
        WriteIniValue(QStringLiteral("DataBaseFilePath"), QStringLiteral("/data/Data.mdb"));
        const QString text = fileText(folder);
        // The changed key keeps its place under its comment. The new key goes after the last key
        // of its section, ahead of the blank line before [Tail], and takes the file's CRLF ending.
        QCOMPARE(text,
                 QStringLiteral("; written by hand\r\n[Other]\r\nUserName=other section\r\n\r\n[UserDefault]\r\n"
                                "; the last user\r\nUserName=li\r\nExtra=kept\r\nDataBaseFilePath=/data/Data.mdb\r\n"
                                "\r\n[Tail]\r\nKey=1\r\n"));
        // Key exists, but in [Tail], and only the [UserDefault] section is read.
        QCOMPARE(ReadIniValue(QStringLiteral("Key")), QString());
    }

    // One line in the Chinese code page, the others UTF-8: every line reads
    // as written, and a write leaves all their values as they were.
    void eachLineIsDecodedOnItsOwn()
    {
        TestFolder folder(TestFolder::Database::None);
        // An encoder asked for by name exists only if this build of Qt supports the code page; the
        // check below stops the test before it writes meaningless bytes.
        QStringEncoder gbk("GBK");
        QVERIFY(gbk.isValid());
        writeFile(folder,
                  QStringLiteral("[UserDefault]\r\nUserName=王老师\r\n").toUtf8()
                      + "Note=" + gbk(QStringLiteral("备注"))
                      + QStringLiteral("\r\nDataBaseFilePath=/共享/考试/Data.mdb\r\n").toUtf8());
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("王老师"));
        QCOMPARE(ReadIniValue(QStringLiteral("Note")), QStringLiteral("备注"));
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QStringLiteral("/共享/考试/Data.mdb"));
        // Stores an unrelated key, to see what rewriting the file does to the lines around it.
        WriteIniValue(QStringLiteral("SqlUser"), QString());
        // fileText decodes everything as UTF-8, so the match shows that the write turned the GBK
        // line into UTF-8 as well, and kept the order and line endings.
        QCOMPARE(fileText(folder),
                 QStringLiteral("[UserDefault]\r\nUserName=王老师\r\nNote=备注\r\n"
                                "DataBaseFilePath=/共享/考试/Data.mdb\r\nSqlUser=\r\n"));
    }

    // Copies of the program, real processes, writing the file at the same
    // time: no write is lost.
    void copiesWritingAtOnceLoseNothing()
    {
        TestFolder folder(TestFolder::Database::None);
        // 4 copies of 40 keys make 160 writes that compete for one file.
        constexpr int Copies = 4;
        constexpr int KeysEach = 40;
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int c = 0; c < Copies; ++c) {
            copies.push_back(std::make_unique<QProcess>());
            // All copies are started before the first is waited for; otherwise they would write
            // one after another and the test would prove nothing. The prefix keeps their keys
            // apart: copy 2 writes Copy2_0 to Copy2_39.
            copies.back()->start(QCoreApplication::applicationFilePath(),
                                 {QLatin1String(WriterArgument), folder.path(), QStringLiteral("Copy%1_").arg(c),
                                  QString::number(KeysEach)});
        }
        for (const auto& copy : copies) {
            QVERIFY(copy->waitForFinished(60000));
            QCOMPARE(copy->exitCode(), 0);
        }
        // Lost keys are collected and reported together, since their pattern says more than the
        // first one alone.
        QStringList missing;
        for (int c = 0; c < Copies; ++c) {
            for (int i = 0; i < KeysEach; ++i) {
                const QString key = QStringLiteral("Copy%1_%2").arg(c).arg(i);
                if (ReadIniValue(key) != QStringLiteral("值%1").arg(i))
                    missing << key;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // A lock file left behind would show that some writer did not clean up after itself.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("UserDefault.ini.lock"))));
    }

    // A copy of the program reading the file while another process writes it
    // again and again finds every key, with its value, at every read.
    void readerDuringWritesFindsEveryKey()
    {
        TestFolder folder(TestFolder::Database::None);
        constexpr int Keys = 10;
        // Stored before the writer starts, so a key missing later was lost to a read that met a
        // write, not to its own late arrival.
        for (int i = 0; i < Keys; ++i)
            WriteIniValue(QStringLiteral("Kept%1").arg(i), QStringLiteral("保留%1").arg(i));
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(WriterArgument), folder.path(), QStringLiteral("New"), QStringLiteral("300")});
        QVERIFY(writer.waitForStarted());
        int readsWhileWriting = 0;
        QStringList missing;
        // A timeout of 0 only asks whether the writer has ended, so reading goes on without a
        // pause until then, or until a key is missing.
        while (!writer.waitForFinished(0) && missing.isEmpty()) {
            for (int i = 0; i < Keys; ++i) {
                if (ReadIniValue(QStringLiteral("Kept%1").arg(i)) != QStringLiteral("保留%1").arg(i))
                    missing << QStringLiteral("Kept%1").arg(i);
            }
            ++readsWhileWriting;
        }
        // waitForFinished returns false for a process that has already ended, so the state is
        // asked first. The wait matters when the loop stopped early because of a missing key.
        QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // Guards the test itself: with fewer than two full passes during the writing, reads and
        // writes would hardly have met.
        QVERIFY(readsWhileWriting > 1);
        // 299 is the last index of 300 keys, so the writer got to its end while being read.
        QCOMPARE(ReadIniValue(QStringLiteral("New299")), QStringLiteral("值299"));
    }

    // examdb document only reads: it writes no settings file beside the
    // database, also where a setting it reads has no value yet.
    void commandThatOnlyReadsWritesNoSettings()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("Data.mdb"));
        QFile password(dir.filePath(QStringLiteral("password")));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("demo-password\n");
        // Closed before the process starts, so that the password has left the buffer and is on
        // disk.
        password.close();
        QProcess demo;
        demo.start(QStringLiteral(EXAMDB_PATH),
                   {QStringLiteral("demo"), database, QStringLiteral("--password-file"), password.fileName()});
        QVERIFY(demo.waitForFinished(60000));
        QCOMPARE(demo.exitCode(), 0);
        // The demo command may leave a settings file; with it removed, the last check speaks of
        // the document command alone.
        QFile::remove(dir.filePath(QStringLiteral("UserDefault.ini")));

        QProcess document;
        document.start(QStringLiteral(EXAMDB_PATH),
                       {QStringLiteral("document"), database, QStringLiteral("期中综合测试"),
                        dir.filePath(QStringLiteral("paper.docx"))});
        QVERIFY(document.waitForFinished(120000));
        QCOMPARE(document.exitCode(), 0);
        // Shows that the command did its work, so that the missing settings file below is not
        // merely the result of an early exit.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("paper.docx"))).size() > 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("UserDefault.ini"))));
    }

    // An installed program writes its settings into the user's own file and
    // nothing into its folder.
    void installedProgramWritesTheUsersSettings()
    {
        InstalledProgram program;
        QVERIFY(!KeepsFilesInAppFolder());
        QCOMPARE(SettingsFilePath(), program.userFile());
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("王老师"));
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("王老师"));
        // Looks at the raw bytes: the source literal is UTF-8, so the name must be stored in UTF-8
        // too.
        QVERIFY(fileBytes(program.userFile()).contains("UserName=王老师"));
        // Hidden entries count as well, so a temporary file with a leading dot would not go
        // unnoticed.
        QVERIFY(
            QDir(program.path(QStringLiteral("bin"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A folder the user may not write is an installed program's too (root
    // may write every folder: there the installed layout above stands for it).
    void readOnlyFolderKeepsSettingsPerUser()
    {
        InstalledProgram program;
        // Unlike bin, this folder has no libexec/examsys beside it, so it is the missing write
        // permission that sends the settings to the user's file.
        const QString folder = program.path(QStringLiteral("opt/examsys"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(folder).isWritable())
            QSKIP("this user (root) may write a folder without write permission; scripts/check-package.sh "
                  "runs the installed program as nobody instead");
        SetAppFolder(folder);
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("li"));
        QVERIFY(fileBytes(program.userFile()).contains("UserName=li"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/UserDefault.ini")));
        // Gives write permission back, so that the temporary folder can be removed with whatever
        // it holds.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A key of the school's file is read unless the user's own file holds a
    // value for it.
    void schoolSettingsAreReadUnderTheUsers_data()
    {
        QTest::addColumn<QByteArray>("school");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("expected");
        const QByteArray school = "[UserDefault]\nDataBaseFilePath=/srv/学校/Data.mdb\n";
        QTest::newRow("no user file") << school << QByteArray() << QStringLiteral("/srv/学校/Data.mdb");
        QTest::newRow("user file without the key")
            << school << QByteArray("[UserDefault]\nUserName=li\n") << QStringLiteral("/srv/学校/Data.mdb");
        // An empty value in the user's file counts as no value: the key is there, but the school's
        // path still wins.
        QTest::newRow("empty user value")
            << school << QByteArray("[UserDefault]\nDataBaseFilePath=\n") << QStringLiteral("/srv/学校/Data.mdb");
        QTest::newRow("user's own value") << school << QByteArray("[UserDefault]\nDataBaseFilePath=/home/li/Data.mdb\n")
                                          << QStringLiteral("/home/li/Data.mdb");
        QTest::newRow("no school file") << QByteArray() << QByteArray("[UserDefault]\nUserName=li\n") << QString();
    }
    void schoolSettingsAreReadUnderTheUsers()
    {
        QFETCH(QByteArray, school);
        QFETCH(QByteArray, user);
        QFETCH(QString, expected);
        InstalledProgram program;
        // Empty bytes in a row mean that the file is not made at all, rather than made empty.
        if (!school.isEmpty())
            writeBytes(program.schoolFile(), school);
        if (!user.isEmpty())
            writeBytes(program.userFile(), user);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), expected);
    }

    // The program never writes the school's file: a value found there is
    // not copied, and what the program stores goes to the user's file.
    void schoolFileIsNeverWritten()
    {
        InstalledProgram program;
        const QByteArray school = "[UserDefault]\nUserName=教务处\n";
        writeBytes(program.schoolFile(), school);
        QCOMPARE(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")), QStringLiteral("教务处"));
        // The value came from the school's file, so neither it nor the default "admin" may be
        // stored for the user.
        QVERIFY(!QFile::exists(program.userFile()));
        // This key is in neither file, so here the default is stored, and the user's file comes
        // into being.
        QCOMPARE(ReadIniValue(QStringLiteral("DocumentCredit"), QStringLiteral("教务处制")),
                 QStringLiteral("教务处制"));
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("li"));
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("li"));
        QCOMPARE(fileBytes(program.schoolFile()), school);
        // The exact bytes show one section header, the keys in the order they were stored, and no
        // other value taken over from the school's file.
        QCOMPARE(fileBytes(program.userFile()), QByteArray("[UserDefault]\nDocumentCredit=教务处制\nUserName=li\n"));
    }

    // A copy in a folder of its own keeps everything there, as always: the
    // user's folders and the school's file play no part.
    void copyInItsOwnFolderIgnoresTheUsersFolders()
    {
        // Built before the TestFolder so that the latter's app folder is in force, while the
        // environment variables and the school's file still offer the wrong answers.
        InstalledProgram program;
        writeBytes(program.schoolFile(), "[UserDefault]\nDataBaseFilePath=/srv/学校/Data.mdb\n");
        TestFolder folder(TestFolder::Database::None);
        QVERIFY(KeepsFilesInAppFolder());
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QString());
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("li"));
        QCOMPARE(SettingsFilePath(), folder.file(QStringLiteral("UserDefault.ini")));
        QVERIFY(fileText(folder).contains(QStringLiteral("UserName=li")));
        QCOMPARE(DataFolder(), folder.path());
        // InstalledProgram makes neither folder, so finding one would mean that the program had
        // touched the user's folders.
        QVERIFY(!QFile::exists(program.path(QStringLiteral("config"))));
        QVERIFY(!QFile::exists(program.path(QStringLiteral("data"))));
    }

    // The installed program's default database and its Doc folder lie in
    // the user's data folder, which is made when the program looks there.
    void installedProgramFindsTheUsersDatabase()
    {
        // The reverse order of the test above: InstalledProgram comes second, so its bin folder is
        // the app folder.
        TestFolder folder(TestFolder::Database::None);
        InstalledProgram program;
        QVERIFY(!QFile::exists(program.dataFolder()));
        // This call is what creates the folder: it is absent on the line before and present on the
        // line after.
        QCOMPARE(DataFolder(), program.dataFolder());
        QVERIFY(QFileInfo(program.dataFolder()).isDir());
        // An empty file will do, since only the path that LocateDatabase returns is checked.
        writeBytes(program.dataFolder() + QStringLiteral("Data.mdb"), QByteArray());
        QVERIFY(QDir(program.dataFolder()).mkdir(QStringLiteral("Doc")));
        QCOMPARE(LocateDatabase(), program.dataFolder() + QStringLiteral("Data.mdb"));
        QCOMPARE(DocFolder(), program.dataFolder() + QStringLiteral("Doc/"));
        // A database found at its default place is not written down as a setting.
        QVERIFY(!QFile::exists(program.userFile()));
    }

    // The location prompt of an installed program: the path typed is
    // remembered in the user's file, and the next start opens it unasked;
    // a path named by the school's file is opened unasked too.
    void installedProgramRemembersTheTypedPath()
    {
        TestFolder folder(TestFolder::Database::None);
        InstalledProgram program;
        // Lies outside the data folder, so looking in the default place cannot find it.
        const QString shared = program.path(QStringLiteral("share/Data.mdb"));
        writeBytes(shared, QByteArray());
        folder.services().queueInput(shared);
        QCOMPARE(LocateDatabase(), shared);
        QVERIFY(fileBytes(program.userFile()).contains("DataBaseFilePath=" + QFile::encodeName(shared)));
        // Only one answer was queued, for the first call; this one has to get the path from the
        // user's file.
        QCOMPARE(LocateDatabase(), shared);

        // Forgets the typed path, so that the next lookup can succeed only through the school's
        // file.
        QFile::remove(program.userFile());
        writeBytes(program.schoolFile(), "[UserDefault]\nDataBaseFilePath=" + QFile::encodeName(shared) + "\n");
        QCOMPARE(LocateDatabase(), shared);
        QVERIFY(!QFile::exists(program.userFile()));
    }

    void legacyGbkFileIsRead()
    {
        TestFolder folder(TestFolder::Database::None);
        QStringEncoder gbk("GBK");
        QVERIFY(gbk.isValid());
        // Calling the encoder gives an object that converts only when it is turned into bytes;
        // naming QByteArray as the type does that here, while the string it refers to still
        // exists.
        const QByteArray bytes = gbk(QStringLiteral("[UserDefault]\r\nDataBaseFilePath=D:\\考试\\Data.mdb\r\n"));
        writeFile(folder, bytes);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QStringLiteral("D:\\考试\\Data.mdb"));
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("admin"));
        // The write must carry the old path over into UTF-8, or fileText would not show its
        // Chinese characters.
        QVERIFY(fileText(folder).contains(QStringLiteral("D:\\考试\\Data.mdb")));
    }
};

// Written by hand because QTEST_MAIN leaves no room for the writer branch.
int main(int argc, char* argv[])
{
    // Five arguments are the program, WriterArgument, folder, prefix and count. This is decided
    // before the application object below is made, because writeSettings makes its own and a
    // process may hold only one.
    if (argc == 5 && std::strcmp(argv[1], WriterArgument) == 0)
        return writeSettings(argc, argv);
    QCoreApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    tst_modIni test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_modIni.moc"
