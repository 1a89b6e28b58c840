// The three sign-ins, the password upgrade after them and the system users'
// operations, against a database of the test's own, without a window.

#include "core/Passwords.h"
#include "core/Recordset.h"
#include "domain/Accounts.h"
#include "domain/SystemUsers.h"
#include "support/FixturePasswords.h"
#include "support/StoredValues.h"
#include "support/TestFolder.h"

#include <QTest>

// Fills tables with known rows, calls the sign-in and user operations on them, and checks both the
// answers and, where passwords may be rewritten, the text left in the tables. The test class has
// no members, so nothing passes from one test to the next: each test that touches the database
// creates its own TestFolder before the first insert. Slots ending in _data supply rows, and Qt
// Test runs the slot of the matching name once per row. The sign-in outcome is declared as a
// metatype because it travels through such a row.
Q_DECLARE_METATYPE(Accounts::StudentSignIn::Outcome)

using Outcome = Accounts::StudentSignIn::Outcome;

namespace {

// The teacher number is not supplied here, so tests tell teachers of one name apart by the order
// of insertion.
void addTeacher(TestFolder& folder, const QString& name, const QVariant& stored)
{
    folder.exec(QStringLiteral("INSERT INTO 教师 (教师名称, 教师口令) VALUES (?, ?)"), {name, stored});
}

// The level goes into both userID and UserLevel. Two users of level 2 therefore share userID 2,
// and a null level leaves both columns null.
void addUser(TestFolder& folder, const QString& name, const QVariant& stored, const QVariant& level)
{
    folder.exec(QStringLiteral("INSERT INTO tblUser (userID, UserName, Password, UserLevel) VALUES (?, ?, ?, ?)"),
                {level, name, stored, level});
}

// Where two rows bear the name, the answer is clear only if both hold the same password, as the
// two "twice" rows do.
QString storedUserPassword(const QString& name)
{
    return StoredValue(QStringLiteral("SELECT Password FROM tblUser WHERE UserName = ?"), {name}).toString();
}

}

class tst_Accounts : public QObject
{
    Q_OBJECT

private slots:
    void aStudentSignsInWithTheEndOfTheExamNumber_data()
    {
        QTest::addColumn<QString>("examNumber");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Outcome>("outcome");
        // The password is the exam number without its first four characters: 1001 20060001 gives
        // 20060001.
        QTest::newRow("right") << "100120060001"
                               << "20060001" << Outcome::SignedIn;
        QTest::newRow("whole number as password") << "100120060001"
                                                  << "100120060001" << Outcome::WrongPassword;
        QTest::newRow("unknown number") << "100120069999"
                                        << "20069999" << Outcome::UnknownExamNumber;
        // The table holds a0012006. The password 2006 would fit, so the refusal comes from the
        // capital A alone: exam numbers are compared with regard to case.
        QTest::newRow("other letter case") << "A0012006"
                                           << "2006" << Outcome::UnknownExamNumber;
        // Nothing is left after the first four characters, so the expected password would be
        // empty. An empty entry must still be refused, or such a number would sign in without a
        // password.
        QTest::newRow("number of four characters") << "1001"
                                                   << "" << Outcome::WrongPassword;
        // The quotes must reach the query as plain text. Were they read as SQL, the condition
        // would hold for the stored students and the outcome would differ.
        QTest::newRow("quote in the number") << "' or '1'='1"
                                             << "" << Outcome::UnknownExamNumber;
    }

    void aStudentSignsInWithTheEndOfTheExamNumber()
    {
        // QFETCH finds a column by the variable's name, so the name and type here must agree with
        // addColumn in the data slot.
        QFETCH(QString, examNumber);
        QFETCH(QString, password);
        QFETCH(Outcome, outcome);
        TestFolder folder;
        for (const char* number : {"100120060001", "a0012006", "1001"})
            folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称) VALUES (?, '学生')"),
                        {QString::fromUtf8(number)});
        const Accounts::StudentSignIn student = Accounts::SignInStudent(examNumber, password);
        QCOMPARE(student.outcome, outcome);
        // A refused sign-in hands back no exam number, even when the number itself exists and only
        // the password was wrong.
        QCOMPARE(student.examNumber, outcome == Outcome::SignedIn ? examNumber : QString());
    }

    // Two teachers of one name: the password decides who signs in.
    void theTeacherWhosePasswordMatchesSignsIn()
    {
        TestFolder folder;
        addTeacher(folder, QStringLiteral("王老师"), FixturePasswords::Hashed(QStringLiteral("first")));
        // One password is stored as a hash and the other as plain text, so the search has to
        // handle both forms among rows of one name.
        addTeacher(folder, QStringLiteral("王老师"), QStringLiteral("second"));
        QCOMPARE(Accounts::SignInTeacher(QStringLiteral("王老师"), QStringLiteral("second")), u"王老师"_qs);
        QCOMPARE(Accounts::SignInTeacher(QStringLiteral("王老师"), QStringLiteral("first")), u"王老师"_qs);
        QCOMPARE(Accounts::SignInTeacher(QStringLiteral("王老师"), QStringLiteral("third")), std::nullopt);
        // The password is right for another teacher, which must not help under an unknown name.
        QCOMPARE(Accounts::SignInTeacher(QStringLiteral("李老师"), QStringLiteral("first")), std::nullopt);
        // Each matching row now holds a hash of today's iterations.
        const QStringList stored = StoredTexts(QStringLiteral("SELECT 教师口令 FROM 教师 ORDER BY 教师编号"));
        // A failed QCOMPARE leaves the test, so the at(0) and at(1) below cannot run past the end
        // of the list.
        QCOMPARE(stored.size(), 2);
        for (const QString& value : stored) {
            QVERIFY(!Passwords::NeedsUpgrade(value));
        }
        // Checking each row against its own password catches an upgrade that writes one teacher's
        // hash to both rows of the name.
        QVERIFY(Passwords::Matches(stored.at(0), QStringLiteral("first")));
        QVERIFY(Passwords::Matches(stored.at(1), QStringLiteral("second")));
    }

    void aSystemUserSignsInWithTheLevelOfTheOneRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // An invalid QVariant stands for a refused sign-in; otherwise the column holds the level
        // as text, the form in which the sign-in returns it.
        QTest::addColumn<QVariant>("level");
        QTest::newRow("super administrator") << "admin"
                                             << "Pw-1" << QVariant(u"1"_qs);
        QTest::newRow("ordinary user") << "guest"
                                       << "Pw-3" << QVariant(u"3"_qs);
        QTest::newRow("wrong password") << "admin"
                                        << "pw-1" << QVariant();
        // The password is correct for both rows, yet the sign-in is refused: unlike with teachers,
        // a system user's name must be unique.
        QTest::newRow("name of two users") << "twice"
                                           << "Pw-2" << QVariant();
        QTest::newRow("row without a level") << "nolevel"
                                             << "Pw-0" << QVariant();
        QTest::newRow("unknown name") << "nobody"
                                      << "Pw-1" << QVariant();
    }

    void aSystemUserSignsInWithTheLevelOfTheOneRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QVariant, level);
        TestFolder folder;
        // This row already holds a hash, yet a successful sign-in is expected to change it below.
        // The fixture's hash must therefore be one that still needs an upgrade.
        addUser(folder, QStringLiteral("admin"), FixturePasswords::Hashed(QStringLiteral("Pw-1")), 1);
        addUser(folder, QStringLiteral("guest"), QStringLiteral("Pw-3"), 3);
        addUser(folder, QStringLiteral("twice"), QStringLiteral("Pw-2"), 2);
        addUser(folder, QStringLiteral("twice"), QStringLiteral("Pw-2"), 2);
        addUser(folder, QStringLiteral("nolevel"), QStringLiteral("Pw-0"), QVariant());
        const QString before = storedUserPassword(name);
        const std::optional<QString> signedIn = Accounts::SignInSystemUser(name, password);
        QCOMPARE(signedIn.has_value(), level.isValid());
        if (signedIn)
            QCOMPARE(*signedIn, level.toString());
        // Only a successful sign-in replaces the stored password, by a hash of today's iterations.
        const QString after = storedUserPassword(name);
        // Compares in both directions: success must change the stored text, and refusal must leave
        // it as it was, including for the right password under a doubled name or without a level.
        QCOMPARE(after != before, signedIn.has_value());
        if (signedIn) {
            QVERIFY(!Passwords::NeedsUpgrade(after));
            QVERIFY(Passwords::Matches(after, password));
        }
    }

    // The upgrade leaves a row alone whose password was changed after it was read.
    void theUpgradeKeepsAPasswordChangedInTheMeantime()
    {
        TestFolder folder;
        addUser(folder, QStringLiteral("admin"), QStringLiteral("new"), 1);
        // The row holds "new" while the call still speaks of "old", as if another change had come
        // between reading and upgrading. Writing a hash of "old" here would undo that change.
        Accounts::UpgradeAfterSignIn(Accounts::PasswordHolder::SystemUser, QStringLiteral("admin"),
                                     QStringLiteral("old"), QStringLiteral("old"));
        QCOMPARE(storedUserPassword(QStringLiteral("admin")), QStringLiteral("new"));
        // The same call with the current password does write, which shows that the first one held
        // back because of the mismatch and not because it never writes.
        Accounts::UpgradeAfterSignIn(Accounts::PasswordHolder::SystemUser, QStringLiteral("admin"),
                                     QStringLiteral("new"), QStringLiteral("new"));
        QVERIFY(Passwords::Matches(storedUserPassword(QStringLiteral("admin")), QStringLiteral("new")));
        QVERIFY(!Passwords::NeedsUpgrade(storedUserPassword(QStringLiteral("admin"))));
    }

    void anAddedUserIsStoredWithAHashAndItsLevel()
    {
        TestFolder folder;
        {
            // The block closes and destroys the recordset before the row is read back through a
            // separate query.
            std::unique_ptr<Recordset> users = SystemUsers::OpenAll();
            SystemUsers::Add(*users, QStringLiteral("张老师"), QStringLiteral("Pw-9"), 2);
            users->Close();
        }
        const QVariantList row = StoredRow(
            QStringLiteral("SELECT userID, UserLevel, Password FROM tblUser WHERE UserName = ?"), {u"张老师"_qs});
        QCOMPARE(row.size(), 3);
        // The single number 2 passed to Add is expected in both userID and UserLevel, the same
        // layout that addUser produces.
        QCOMPARE(row.at(0).toInt(), 2);
        QCOMPARE(row.at(1).toInt(), 2);
        QVERIFY(Passwords::IsHashed(row.at(2).toString()));
        // Signing in shows that the hash written by Add is one the sign-in accepts, and that the
        // level comes back as the text "2".
        QCOMPARE(Accounts::SignInSystemUser(QStringLiteral("张老师"), QStringLiteral("Pw-9")), u"2"_qs);
    }

    void onlyTheOneSuperAdministratorIsKept_data()
    {
        QTest::addColumn<QStringList>("superAdministrators");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("only");
        QTest::newRow("the one") << QStringList{"admin"} << "admin" << true;
        // With admin and root both at level 1, neither is the only one, so the answer for admin
        // turns false.
        QTest::newRow("one of two") << QStringList{"admin", "root"} << "admin" << false;
        QTest::newRow("ordinary user") << QStringList{"admin"} << "guest" << false;
        QTest::newRow("unknown name") << QStringList{"admin"} << "nobody" << false;
    }

    void onlyTheOneSuperAdministratorIsKept()
    {
        QFETCH(QStringList, superAdministrators);
        QFETCH(QString, name);
        QFETCH(bool, only);
        TestFolder folder;
        for (const QString& administrator : superAdministrators)
            addUser(folder, administrator, QStringLiteral("x"), 1);
        // Present for every row, so "guest" tests an existing user of another level, while
        // "nobody" tests a name without a row.
        addUser(folder, QStringLiteral("guest"), QStringLiteral("x"), 3);
        QCOMPARE(SystemUsers::IsOnlySuperAdministrator(name), only);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Accounts)
#include "tst_Accounts.moc"
