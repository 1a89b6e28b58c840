#include "core/modIni.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

class tst_modIni : public QObject
{
    Q_OBJECT

private:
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
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("plain folder") << "/srv/exam" << "/srv/exam/";
        QTest::newRow("folder with separator") << "/srv/exam/" << "/srv/exam/";
    }
    void appFolderEndsInOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        SetAppFolder(folder);
        QCOMPARE(AppFolder(), expected);
        SetAppFolder(QString());
    }

    void readingWithoutFileCreatesNone()
    {
        TestFolder folder(TestFolder::Database::None);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QString());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("UserDefault.ini"))));
    }

    void readingWithDefaultStoresIt()
    {
        TestFolder folder(TestFolder::Database::None);
        QCOMPARE(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")), QStringLiteral("admin"));
        QVERIFY(fileText(folder).contains(QStringLiteral("[UserDefault]")));
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("admin"));

        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("王老师"));
        QCOMPARE(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")), QStringLiteral("王老师"));
    }

    void longAndChineseValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("300-byte path") << QStringLiteral("/mnt/share/") + QString(285, QLatin1Char('x')) + "/Data.mdb";
        QTest::newRow("Chinese path") << QStringLiteral("/mnt/共享/考试系统/数据/Data.mdb");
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
        QVERIFY(fileText(folder).split('\n').contains(QStringLiteral("SqlUser=")));
    }

    void keysAndSectionIgnoreLetterCase()
    {
        TestFolder folder(TestFolder::Database::None);
        writeFile(folder, "[userdefault]\nusername = zhang\n");
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("zhang"));
        WriteIniValue(QStringLiteral("USERNAME"), QStringLiteral("li"));
        QCOMPARE(ReadIniValue(QStringLiteral("username")), QStringLiteral("li"));
        QCOMPARE(fileText(folder).count(QStringLiteral("=")), 1);
    }

    void handEditedFileSurvivesAWrite()
    {
        TestFolder folder(TestFolder::Database::None);
        writeFile(folder,
                  "; written by hand\r\n[Other]\r\nUserName=other section\r\n\r\n[UserDefault]\r\n"
                  "; the last user\r\nUserName=zhang\r\nExtra=kept\r\n\r\n[Tail]\r\nKey=1\r\n");
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("li"));
        WriteIniValue(QStringLiteral("DataBaseFilePath"), QStringLiteral("/data/Data.mdb"));
        const QString text = fileText(folder);
        QCOMPARE(text,
                 QStringLiteral("; written by hand\r\n[Other]\r\nUserName=other section\r\n\r\n[UserDefault]\r\n"
                                "; the last user\r\nUserName=li\r\nExtra=kept\r\nDataBaseFilePath=/data/Data.mdb\r\n"
                                "\r\n[Tail]\r\nKey=1\r\n"));
        QCOMPARE(ReadIniValue(QStringLiteral("Key")), QString());
    }

    void legacyGbkFileIsRead()
    {
        TestFolder folder(TestFolder::Database::None);
        QStringEncoder gbk("GBK");
        QVERIFY(gbk.isValid());
        const QByteArray bytes = gbk(QStringLiteral("[UserDefault]\r\nDataBaseFilePath=D:\\考试\\Data.mdb\r\n"));
        writeFile(folder, bytes);
        QCOMPARE(ReadIniValue(QStringLiteral("DataBaseFilePath")), QStringLiteral("D:\\考试\\Data.mdb"));
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("admin"));
        QVERIFY(fileText(folder).contains(QStringLiteral("D:\\考试\\Data.mdb")));
    }
};

QTEST_MAIN(tst_modIni)
#include "tst_modIni.moc"
