/*
 * Drives the administrator sign-in window through its own boxes and buttons and checks what a
 * sign-in leaves behind: the SignIn() record, the settings, the rows of tblUser, the prompts and
 * the visible windows. A typical test makes a WindowTestFolder first, adds its users, opens the
 * window with showSignIn and submits with attempt. That order matters, because the window reads
 * the settings and the database as it opens. Prompts go to the folder's scripted services, where
 * the tests read back their texts, their flags and whether the program was ended.
 */
#include "core/Passwords.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "signin/frmLogin.h"
#include "signin/frmLogo.h"
#include "support/FixturePasswords.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"
#include "ui/UsrText.h"
#include "ui/modFrmConfig.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// Both texts are compared whole with what the window reports, so a change to one character of a
// message in the window has to be made here too.
const QString WrongMessage = QStringLiteral("您输入的用户或密码不正确,请重新输入!");
const QString FinalMessage =
    QStringLiteral("连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!");

// Builds the text expected while chances are left. After the first failure chances is 9, which
// gives the wrong-password sentence, a line break and then 还有9机会!
QString remainingMessage(int chances)
{
    return WrongMessage + QStringLiteral("\n") + QStringLiteral("还有") + QString::number(chances)
        + QStringLiteral("机会!");
}

// The user box is a UsrText, which wraps an inner edit. Focus therefore has to be compared with
// its box(), not with the UsrText itself. findChild gives null for an unknown name, and the
// callers use the result at once.
UsrText* userBox(QWidget* login)
{
    return login->findChild<UsrText*>(QStringLiteral("TxtUser"));
}

QLineEdit* passwordBox(QWidget* login)
{
    return login->findChild<QLineEdit*>(QStringLiteral("txtPws"));
}

// An administrator sign-in as the start screen opens it: the main window
// exists (hidden) and the window is shown and active.
QPointer<frmLogin> showSignIn()
{
    // The QPointer turns null when the window is deleted, which lets the tests prove that a closed
    // window is really gone.
    QPointer<frmLogin> login = new frmLogin;
    login->show();
    login->activateWindow();
    // Only a warning is possible here, because QVERIFY returns without a value and this function
    // has to return the window. The focus checks in the tests depend on the window being active.
    if (!QTest::qWaitForWindowActive(login))
        qWarning("the sign-in window did not become active");
    return login;
}

// Both boxes are overwritten each time, so repeated attempts do not depend on what an earlier one
// left in them. The callers check the outcome directly afterwards.
void attempt(QWidget* login, const QString& user, const QString& password)
{
    userBox(login)->setText(user);
    passwordBox(login)->setText(password);
    press(login, "IsBOK");
}

// The level is written twice, as userID and as UserLevel, so two users of the same level also
// share a userID. An empty QVariant for password or level makes a row without that value.
void addUser(TestFolder& folder, const QString& name, const QVariant& password, const QVariant& level)
{
    folder.exec(QStringLiteral("INSERT INTO tblUser (userID, UserName, Password, UserLevel) VALUES (?, ?, ?, ?)"),
                {level, name, password, level});
}

// Reads the column from the database and not from the window, so a test sees what was really
// saved. A missing value comes back as an empty string.
QString storedPassword(const QString& user)
{
    return StoredValue(QStringLiteral("select Password from tblUser where UserName=?"), {user}).toString();
}

}

class tst_frmLogin : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithoutSettingsShowsAdmin()
    {
        // The skip comes before the folder is made, so nothing is set up for a run that cannot use
        // it.
        if (TestFolder::OnServer())
            QSKIP("Without a settings file there is no server: the file is looked for.");
        WindowTestFolder folder;
        // The file has to go after the folder is set up and before the window opens; otherwise the
        // window would still find its settings.
        QFile::remove(SettingsFilePath());
        QPointer<frmLogin> login = showSignIn();
        QCOMPARE(userBox(login)->text(), QStringLiteral("admin"));
        QVERIFY(passwordBox(login)->text().isEmpty());
        // The default name must also be readable from the settings after opening, not merely stand
        // in the box.
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("admin"));
        QCOMPARE(QApplication::focusWidget(), passwordBox(login));
    }

    void windowLooksAsDesigned()
    {
        WindowTestFolder folder;
        QPointer<frmLogin> login = showSignIn();
        QCOMPARE(login->windowTitle(), QStringLiteral("用户登陆-") + AppTitle());
        QVERIFY(login->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!login->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!login->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!login->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal smallest and largest sizes mean the user cannot resize the window.
        QCOMPARE(login->minimumSize(), login->maximumSize());
        QCOMPARE(passwordBox(login)->echoMode(), QLineEdit::Password);
        QCOMPARE(login->findChild<QPushButton*>(QStringLiteral("IsBOK"))->text(), QStringLiteral("登陆"));
        QCOMPARE(login->findChild<QPushButton*>(QStringLiteral("IsBCancel"))->text(), QStringLiteral("取消"));
        QVERIFY(!login->findChild<QLabel*>(QStringLiteral("imgKey"))->pixmap().isNull());
        // Pairs each label with the box it is the buddy of, as in 密码:>txtPws. Labels without a
        // buddy, such as the picture imgKey, are left out. The comparison also fixes the order in
        // which the labels are found.
        QStringList labels;
        for (const QLabel* label : login->findChildren<QLabel*>()) {
            if (label->buddy())
                labels.append(label->text() + QLatin1Char('>') + label->buddy()->objectName());
        }
        QCOMPARE(labels, QStringList({"用户名:>TxtUser", "密码:>txtPws"}));
        // Centred across, a quarter of the free height from the top, its frame included.
        QVERIFY(QTest::qWaitForWindowExposed(login));
        const QRect screen = login->screen()->geometry();
        const QSize frame = login->frameGeometry().size();
        // If the frame were not counted yet, both sizes would be equal and the position check
        // below would prove nothing about it.
        QVERIFY(frame != login->size());
        // On a screen of 1920 by 1080, a frame of 400 by 300 belongs at x = 1520 / 2 = 760 and y =
        // 780 / 4 = 195. The comparison is retried because the window system may place the window
        // a little later.
        QTRY_COMPARE(login->frameGeometry().topLeft(),
                     QPoint(int(std::lround((screen.width() - frame.width()) / 2.0)),
                            int(std::lround((screen.height() - frame.height()) / 4.0))));
        // Only the two buttons leave it.
        QVERIFY(!login->close());
        QVERIFY(login->isVisible());
    }

    void rememberedUserNameIsShownAndPasswordFocused()
    {
        WindowTestFolder folder;
        addUser(folder, QStringLiteral("office"), FixturePasswords::Hashed(QStringLiteral("pw-office")), 2);
        QPointer<frmLogin> login = showSignIn();
        // This sign-in has to succeed, since the name is saved by a sign-in and not by typing it;
        // cancelSavesNothing checks the other side.
        attempt(login, QStringLiteral("office"), QStringLiteral("pw-office"));
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("office"));

        // A second window in the same folder can know the name only from the settings the first
        // one wrote.
        QPointer<frmLogin> next = showSignIn();
        QCOMPARE(userBox(next)->text(), QStringLiteral("office"));
        QCOMPARE(QApplication::focusWidget(), passwordBox(next));
    }

    void comingBackToTheWindowKeepsTheFocus()
    {
        WindowTestFolder folder;
        QPointer<frmLogin> login = showSignIn();
        QCOMPARE(QApplication::focusWidget(), passwordBox(login));
        // The password box gets the focus when the window first opens. Moving it to the user box
        // makes a second, unwanted move visible at the end.
        userBox(login)->setFocus(Qt::MouseFocusReason);
        QWidget other;
        other.show();
        other.activateWindow();
        // The sign-in window must really lose its active state first, or activating it again would
        // change nothing and the test would pass without testing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        login->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(login));
        QCOMPARE(QApplication::focusWidget(), userBox(login)->box());
    }

    void signInRecordsTheLevelAndShowsTheMainWindow_data()
    {
        // The three levels must all open the main window; only the recorded CurrentLevel differs.
        QTest::addColumn<int>("level");
        QTest::newRow("super administrator") << 1;
        QTest::newRow("administrator") << 2;
        QTest::newRow("ordinary user") << 3;
    }

    void signInRecordsTheLevelAndShowsTheMainWindow()
    {
        QFETCH(int, level);
        WindowTestFolder folder;
        // The capital letter and the space check that name and password are taken as typed,
        // neither trimmed nor changed in case.
        addUser(folder, QStringLiteral("Chief"), FixturePasswords::Hashed(QStringLiteral("Pass word")), level);
        QPointer<frmLogin> login = showSignIn();
        attempt(login, QStringLiteral("Chief"), QStringLiteral("Pass word"));
        QVERIFY(folder.services().prompts().isEmpty());
        QVERIFY(SignIn().LoggedIn);
        QCOMPARE(SignIn().CurrentLevel, QString::number(level));
        // An administrator is recorded by level alone. The start screen's tests show the identity
        // filled for students and teachers.
        QVERIFY(SignIn().CurrentIdentity.isEmpty());
        QVERIFY(MainWindowHost::instance().widget()->isVisible());
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("Chief"));
        // A closed window is deleted later, not inside the click that closed it, so the pending
        // deletions are carried out before the pointer is checked.
        deleteClosedWindows();
        QVERIFY(login.isNull());
    }

    void enterInThePasswordBoxSignsIn()
    {
        WindowTestFolder folder;
        addUser(folder, QStringLiteral("admin"), FixturePasswords::Hashed(QStringLiteral("pw")), 1);
        QPointer<frmLogin> login = showSignIn();
        // The user box is left alone: the window opens with admin in it, which is the name of the
        // row added above.
        passwordBox(login)->setText(QStringLiteral("pw"));
        QTest::keyClick(passwordBox(login), Qt::Key_Return);
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("1"));
    }

    void failuresCountDownToTheEndOfTheProgram()
    {
        WindowTestFolder folder;
        addUser(folder, QStringLiteral("admin"), FixturePasswords::Hashed(QStringLiteral("right")), 1);
        QPointer<frmLogin> login = showSignIn();
        // Runs through nine failures, from 9 chances left after the first (10 - 1) down to 1 after
        // the ninth (10 - 9). The tenth is made after the loop because it has a different outcome.
        for (int failure = 1; failure <= 9; ++failure) {
            attempt(login, QStringLiteral("admin"), QStringLiteral("wrong"));
            QCOMPARE(folder.services().lastMessage(), remainingMessage(10 - failure));
            QCOMPARE(folder.services().prompts().last().flags, 64);
            QCOMPARE(QApplication::focusWidget(), passwordBox(login));
            // The whole wrong password is selected, so the next typing replaces it.
            QCOMPARE(passwordBox(login)->selectedText(), QStringLiteral("wrong"));
        }
        QCOMPARE(folder.services().messages().first(), remainingMessage(9));
        QVERIFY(!folder.services().programEnded());
        // The tenth failure shows the final message in place of a count and ends the program. The
        // end is read from the scripted services, since the test program itself has to go on.
        attempt(login, QStringLiteral("admin"), QStringLiteral("wrong"));
        QVERIFY(folder.services().programEnded());
        QCOMPARE(folder.services().exitCode(), 0);
        QCOMPARE(folder.services().lastMessage(), FinalMessage);
        QCOMPARE(folder.services().prompts().last().flags, 64);
        QVERIFY(SignIn().CurrentLevel.isEmpty());
    }

    void failuresAreCountedAcrossReopenings()
    {
        WindowTestFolder folder;
        addUser(folder, QStringLiteral("admin"), FixturePasswords::Hashed(QStringLiteral("right")), 1);
        QPointer<frmLogin> login = showSignIn();
        // Three failures leave 7 chances. The one made in the new window must therefore report 6;
        // a count kept in the window object would start again and report 9.
        for (int failure = 0; failure < 3; ++failure)
            attempt(login, QStringLiteral("admin"), QStringLiteral("wrong"));
        press(login, "IsBCancel");
        deleteClosedWindows();
        // Proves that the first window is gone, so the count cannot have survived inside it.
        QVERIFY(login.isNull());
        QWidget* logo = visibleWindow("frmLogo");
        QVERIFY(logo);
        QVERIFY(!SignIn().LoggedIn);
        // Cancelling led back to the start screen, and its administrator button opens the second
        // sign-in window.
        press(logo, "cmdAdmin");
        QWidget* again = visibleWindow("frmLogin");
        QVERIFY(again);
        attempt(again, QStringLiteral("admin"), QStringLiteral("wrong"));
        QCOMPARE(folder.services().lastMessage(), remainingMessage(6));
    }

    void cancelSavesNothing()
    {
        WindowTestFolder folder;
        WriteIniValue(QStringLiteral("UserName"), QStringLiteral("office"));
        QPointer<frmLogin> login = showSignIn();
        // The typed name differs from the saved one, so a save on cancelling would show.
        userBox(login)->setText(QStringLiteral("someone"));
        press(login, "IsBCancel");
        QCOMPARE(ReadIniValue(QStringLiteral("UserName")), QStringLiteral("office"));
        QVERIFY(SignIn().CurrentLevel.isEmpty());
    }

    void refusedSignIns_data()
    {
        // Whatever the reason for the refusal, the rows expect the same message, so the window
        // does not tell an unknown name from a wrong password.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("unknown user") << "nobody"
                                      << "right";
        QTest::newRow("wrong password") << "admin"
                                        << "wrong";
        QTest::newRow("letter case of the password") << "admin"
                                                     << "RIGHT";
        // ADMIN must not match the stored admin, even where the database itself compares text
        // without regard to case.
        QTest::newRow("letter case of the name") << "ADMIN"
                                                 << "right";
        QTest::newRow("name with a space") << "admin "
                                           << "right";
        // The password is right for both rows of this name, but a name that is not unique is
        // refused. Teachers are treated differently: there the first matching row signs in.
        QTest::newRow("name occurring twice") << "twice"
                                              << "right";
        QTest::newRow("no level") << "nolevel"
                                  << "right";
        // A missing password must not count as an empty one, or leaving the box empty would sign
        // this user in.
        QTest::newRow("no password stored") << "nopassword"
                                            << "";
    }

    void refusedSignIns()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        WindowTestFolder folder;
        addUser(folder, QStringLiteral("admin"), FixturePasswords::Hashed(QStringLiteral("right")), 1);
        addUser(folder, QStringLiteral("twice"), FixturePasswords::Hashed(QStringLiteral("right")), 1);
        addUser(folder, QStringLiteral("twice"), FixturePasswords::Hashed(QStringLiteral("right")), 2);
        addUser(folder, QStringLiteral("nolevel"), FixturePasswords::Hashed(QStringLiteral("right")), QVariant());
        addUser(folder, QStringLiteral("nopassword"), QVariant(), 1);
        QPointer<frmLogin> login = showSignIn();
        attempt(login, user, password);
        // Comparing the whole list checks that there was exactly one message. The 9 also needs the
        // failure count to start afresh for each row.
        QCOMPARE(folder.services().messages(), QStringList{remainingMessage(9)});
        QVERIFY(SignIn().CurrentLevel.isEmpty());
        QVERIFY(!SignIn().LoggedIn);
        QVERIFY(login->isVisible());
        QVERIFY(!MainWindowHost::instance().widget()->isVisible());
    }

    void plainPasswordSignsInAndIsHashed()
    {
        WindowTestFolder folder;
        // The password is stored as plain text, not as a hash. Such a row must still sign in, and
        // the sign-in replaces the text by its hash.
        addUser(folder, QStringLiteral("old"), QStringLiteral("Plain-Pw"), 2);
        QPointer<frmLogin> login = showSignIn();
        attempt(login, QStringLiteral("old"), QStringLiteral("Plain-Pw"));
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("2"));
        const QString stored = storedPassword(QStringLiteral("old"));
        QVERIFY(Passwords::IsHashed(stored));
        QVERIFY(Passwords::Matches(stored, QStringLiteral("Plain-Pw")));
    }

    // A hash of fewer iterations than today's is replaced at the next
    // successful sign-in by one of today's count; one of today's count stays
    // as it is, and a refused sign-in changes nothing.
    void storedHashIsBroughtUpToDate_data()
    {
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("fewer iterations") << FixturePasswords::Iterations << "Secret-Pw" << true;
        // The typed password differs only in the case of its first letters, so it is refused, and
        // a refusal must leave even an outdated hash alone.
        QTest::newRow("fewer iterations, wrong password") << FixturePasswords::Iterations << "secret-pw" << false;
        QTest::newRow("today's iterations") << Passwords::Iterations << "Secret-Pw" << false;
    }
    void storedHashIsBroughtUpToDate()
    {
        QFETCH(int, iterations);
        QFETCH(QString, typed);
        QFETCH(bool, replaced);
        WindowTestFolder folder;
        const QString before = Passwords::Hash(QStringLiteral("Secret-Pw"), iterations);
        addUser(folder, QStringLiteral("office"), before, 2);
        QPointer<frmLogin> login = showSignIn();
        attempt(login, QStringLiteral("office"), typed);
        const QString after = storedPassword(QStringLiteral("office"));
        // The whole stored texts are compared, so an unwanted new hash with the same iteration
        // count would be noticed too.
        QCOMPARE(after != before, replaced);
        // The iteration count is the second field between the dollar signs: section counts from 0,
        // so a text like a$500$b would give 500.
        QCOMPARE(after.section(QLatin1Char('$'), 1, 1).toInt(), replaced ? Passwords::Iterations : iterations);
        QVERIFY(Passwords::Matches(after, QStringLiteral("Secret-Pw")));
    }

    void aDatabaseGoneSinceTheStartIsAskedFor()
    {
        if (TestFolder::OnServer())
            QSKIP("The prompt for the file: on a server there is no file.");
        WindowTestFolder folder;
        // The folder was set up with its database, so removing the file now imitates one that
        // disappeared after the start.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("Data.mdb"))));
        // The answer has to be queued before the window is made. An empty optional stands for a
        // prompt that was left without giving a file.
        folder.services().queueInput(std::nullopt);
        // The prompt comes up while the window is being constructed, and the exception leaves the
        // constructor, so there is never a window to show.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, frmLogin());
        QCOMPARE(folder.services().prompts().size(), 1);
        QCOMPARE(folder.services().prompts().first().kind, ScriptedServices::Prompt::Input);
    }
};

// QTEST_MAIN creates the application and runs the private slots; a slot ending in _data supplies
// the rows for the slot named before it. The moc file is included because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(tst_frmLogin)
#include "tst_frmLogin.moc"
