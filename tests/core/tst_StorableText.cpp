/*
 * Feeds well-formed and broken UTF-16 samples to a text check and compares its answer with the
 * expected one, then puts the same text through a new database and expects the round trip to
 * agree. A check that is too strict fails here as well as one that is too lax.
 */
#include "SqliteFixture.h"
#include "core/StorableText.h"

#include <QTest>

// What IsStorableText accepts is exactly what the database hands back
// unchanged: each text is stored through the program's driver and read again.
class tst_StorableText final : public QObject
{
    Q_OBJECT

private slots:
    void acceptsExactlyWhatTheDatabaseKeeps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("storable");
        // Builds a string from one UTF-16 unit, since a literal can't hold half a surrogate pair.
        const auto unit = [](char16_t u) { return QString(QChar(u)); };
        QTest::newRow("chinese") << QStringLiteral("选择题(一)") << true;
        QTest::newRow("empty") << QStringLiteral("") << true;
        QTest::newRow("pair outside the plane") << QStringLiteral("𠀀𝐀") << true;
        // U+FFFD often stands in for broken text, but as a character of its own it must be
        // accepted.
        QTest::newRow("fffd itself") << unit(0xFFFD) << true;
        QTest::newRow("lone high before a letter") << unit(0xD800) + QStringLiteral("ab") << false;
        QTest::newRow("lone high at the end") << QStringLiteral("ab") + unit(0xDBFF) << false;
        QTest::newRow("lone low") << QStringLiteral("a") + unit(0xDC00) + QStringLiteral("b") << false;
        QTest::newRow("reversed pair") << unit(0xDC00) + unit(0xD800) << false;
        QTest::newRow("fffe") << QStringLiteral("卷") + unit(0xFFFE) << false;
        QTest::newRow("ffff") << unit(0xFFFF) << false;
    }

    void acceptsExactlyWhatTheDatabaseKeeps()
    {
        QFETCH(QString, text);
        QFETCH(bool, storable);
        QCOMPARE(IsStorableText(text), storable);

        SqliteFixture database;
        SqliteFixture::exec(database.main(), QStringLiteral("insert into 学生表 (ID, 名称) values (9, ?)"), {text});
        const QString back = database.scalar(QStringLiteral("select 名称 from 学生表 where ID = 9")).toString();
        QCOMPARE(back == text, storable);
    }
};

QTEST_GUILESS_MAIN(tst_StorableText)
#include "tst_StorableText.moc"
