/*
 * Checks the start screen, where students and teachers sign in and from which the administrator
 * sign-in is opened. Most tests make a WindowTestFolder, fill the tables, open the screen with
 * showStartScreen, type into boxes found by name and press a button. A successful sign-in is read
 * from SignIn(), the visible main window and the deleted start screen; a refused one from its
 * message and the focus. The last tests follow the closing of the screen, which ends the program
 * only when no sign-in window takes over.
 */
#include "core/Passwords.h"
#include "core/modDeclare.h"
#include "signin/frmLogin.h"
#include "signin/frmLogo.h"
#include "support/FixturePasswords.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowHelpers.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"
#include "ui/modFrmConfig.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Finds an edit by its object name. An unknown name gives null, which the callers would use at
// once, so the names must match those in the window.
QLineEdit* box(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// A start screen as the program shows it, shown and active.
QPointer<frmLogo> showStartScreen()
{
    // The window deletes itself after closing, and the QPointer then turns null, which the tests
    // check after deleteClosedWindows.
    QPointer<frmLogo> logo = new frmLogo;
    logo->show();
    logo->activateWindow();
    // QVERIFY cannot be used in a function that returns a value, so a failed activation is only
    // reported. The later focus checks would then fail.
    if (!QTest::qWaitForWindowActive(logo))
        qWarning("the start screen did not become active");
    return logo;
}

// The window's centre lies on the other's, give or take the rounding and
// the frame, which a window gets only when it is shown (after it was placed).
bool centredOn(const QWidget* window, const QWidget* other)
{
    const QPoint difference = window->frameGeometry().center() - other->frameGeometry().center();
    // The difference between outer and inner size is what the frame adds. A frame adding 16 by 39
    // allows the centres to differ by 16 / 2 + 1 = 9 across and 39 / 2 + 1 = 20 down. Without a
    // frame only one pixel is allowed.
    const QSize frame = window->frameGeometry().size() - window->size();
    return qAbs(difference.x()) <= frame.width() / 2 + 1 && qAbs(difference.y()) <= frame.height() / 2 + 1;
}

// Looks the teacher up by number, because names are not unique in these tests: two or three rows
// may be called 王芳.
QString storedTeacherPassword(const QString& number)
{
    return StoredValue(QStringLiteral("select 教师口令 from 教师 where 教师编号=?"), {number}).toString();
}

// A student of 数学, a student whose exam number has letters, two with
// short exam numbers; two teachers of one name with hashed passwords and one
// from an older database with a plain one.
void addPeople(TestFolder& folder)
{
    // A student's password is not stored: it is the exam number without its first four characters.
    // Here 202401010001 leaves 01010001.
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('202401010001', '张伟', '数学')"));
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('2024AB01cdef', '刘洋', '数学')"));
    // These two numbers mark the limit: 2024 leaves nothing for a password, while 20245 leaves the
    // single character 5.
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('2024', '赵四', '数学')"));
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES ('20245', '钱五', '数学')"));
    folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (1, '王芳', ?)"),
                {FixturePasswords::Hashed(QStringLiteral("Secret-1"))});
    // The one plain password among the three teachers. It lies between the two rows of 王芳, so
    // those are not neighbours by number.
    folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (2, '李强', 'plain-2')"));
    folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (3, '王芳', ?)"),
                {FixturePasswords::Hashed(QStringLiteral("Secret-3"))});
    folder.exec(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                               " VALUES ('P全部', '选择题', 1, 5, '全部'), ('P数学', '选择题', 2, 5, '数学'),"
                               " ('P计算', '选择题', 3, 5, '计算机基础')"));
}

}

class tst_frmLogo : public QObject
{
    Q_OBJECT

private slots:
    void openingCentresOnTheHiddenMainWindow()
    {
        WindowTestFolder folder;
        QWidget* main = MainWindowHost::instance().widget();
        // The window is only constructed, not shown, so what follows tests the state set up by the
        // constructor. As a local object it is destroyed at the end of the test.
        frmLogo logo;
        QVERIFY(main->isHidden());
        // The main window has a position although it is hidden, and the start screen is placed by
        // it.
        QVERIFY(centredOn(&logo, main));
        QVERIFY(logo.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(logo.windowTitle().endsWith(QLatin1Char('-') + AppTitle()));
        for (const char* name : {"txtUserName", "txtCode", "txtTeacherName", "txtCode1"})
            QVERIFY(box(&logo, name)->text().isEmpty());
        QCOMPARE(box(&logo, "txtCode")->echoMode(), QLineEdit::Password);
        QCOMPARE(box(&logo, "txtCode1")->echoMode(), QLineEdit::Password);
        QStringList frames;
        for (const QGroupBox* frame : logo.findChildren<QGroupBox*>())
            frames.append(frame->title());
        // The comparison fixes both the titles and the order, with the students' frame before the
        // teachers'.
        QCOMPARE(frames, QStringList({"学生登陆", "教师登陆"}));
        // Every box is named by its label.
        QStringList labels;
        // The word 密码 labels two boxes, so the label's text alone would not show which is meant;
        // the buddy's name after the > tells them apart.
        for (const QLabel* label : logo.findChildren<QLabel*>()) {
            if (label->buddy())
                labels.append(label->text() + QLatin1Char('>') + label->buddy()->objectName());
        }
        QCOMPARE(labels, QStringList({"考号>txtUserName", "密码>txtCode", "姓名>txtTeacherName", "密码>txtCode1"}));
    }

    void studentSignIn_data()
    {
        // An empty message marks a row that must sign in, and its focus column is then unused.
        // Otherwise focus names the box that must be active after the message.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("unknown number") << "209900000000"
                                        << "00000000"
                                        << "考号错误"
                                        << "txtUserName";
        // The trailing space is not trimmed, so the number counts as unknown although the password
        // would fit the number without it.
        QTest::newRow("number with a space") << "202401010001 "
                                             << "01010001"
                                             << "考号错误"
                                             << "txtUserName";
        QTest::newRow("empty number") << ""
                                      << ""
                                      << "考号错误"
                                      << "txtUserName";
        // Only the part after the fourth character is accepted, so typing the full number is a
        // wrong password and not a wrong number.
        QTest::newRow("whole number as password") << "202401010001"
                                                  << "202401010001"
                                                  << "密码错误"
                                                  << "txtCode";
        QTest::newRow("empty password") << "202401010001"
                                        << ""
                                        << "密码错误"
                                        << "txtCode";
        // The number itself is typed correctly; only the letters of the password differ in case,
        // so the message concerns the password.
        QTest::newRow("letter case counts") << "2024AB01cdef"
                                            << "ab01cdef"
                                            << "密码错误"
                                            << "txtCode";
        QTest::newRow("right") << "202401010001"
                               << "01010001"
                               << ""
                               << "";
        QTest::newRow("right with letters") << "2024AB01cdef"
                                            << "AB01cdef"
                                            << ""
                                            << "";
        // An exam number of four characters leaves no password: it never signs in.
        QTest::newRow("four characters") << "2024"
                                         << ""
                                         << "密码错误"
                                         << "txtCode";
        // The shortest number in these rows that can sign in: without its first four characters,
        // 20245 leaves 5.
        QTest::newRow("five characters") << "20245"
                                         << "5"
                                         << ""
                                         << "";
    }

    void studentSignIn()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        WindowTestFolder folder;
        addPeople(folder);
        QPointer<frmLogo> logo = showStartScreen();
        box(logo, "txtUserName")->setText(number);
        box(logo, "txtCode")->setText(password);
        press(logo, "Command1");

        if (message.isEmpty()) {
            QVERIFY(folder.services().prompts().isEmpty());
            // Students are recorded with level -1 and teachers with -2, kept as text like the
            // administrators' levels 1 to 3, so the sign gives the kind of user.
            QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-1"));
            // For a student the identity is the whole exam number, not the shortened part used as
            // the password.
            QCOMPARE(SignIn().CurrentIdentity, number);
            QVERIFY(MainWindowHost::instance().widget()->isVisible());
            // The click only closes the window; its deletion is still pending and is carried out
            // here, so that the pointer can be checked.
            deleteClosedWindows();
            QVERIFY(logo.isNull());
        } else {
            // The whole list is compared, so a second message after the first would also fail.
            QCOMPARE(folder.services().messages(), QStringList{message});
            QCOMPARE(folder.services().prompts().first().flags, 64);
            // The text made by qPrintable lives until the end of the full expression, long enough
            // for box to copy the name.
            QCOMPARE(QApplication::focusWidget(), box(logo, qPrintable(focus)));
            QVERIFY(SignIn().CurrentLevel.isEmpty());
            // A refused sign-in leaves the start screen open for another try.
            QVERIFY(logo->isVisible());
        }
    }

    void teacherSignIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signsIn");
        // This password belongs to teacher 1, the first of the two called 王芳.
        QTest::newRow("hashed password") << "王芳"
                                         << "Secret-1" << true;
        // Tried against both teachers of the name.
        QTest::newRow("wrong password") << "王芳"
                                        << "Secret-2" << false;
        // Secret-3 belongs to teacher 3. The search must go on after the first row of the name
        // fails, or this teacher could never sign in.
        QTest::newRow("second of one name") << "王芳"
                                            << "Secret-3" << true;
        QTest::newRow("letter case counts") << "王芳"
                                            << "secret-1" << false;
        QTest::newRow("unknown name") << "赵敏"
                                      << "Secret-1" << false;
        // No teacher has an empty name, so empty boxes are refused like any unknown name.
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void teacherSignIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, signsIn);
        WindowTestFolder folder;
        addPeople(folder);
        QPointer<frmLogo> logo = showStartScreen();
        box(logo, "txtTeacherName")->setText(name);
        box(logo, "txtCode1")->setText(password);
        press(logo, "Command3");
        if (signsIn) {
            QVERIFY(folder.services().prompts().isEmpty());
            QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-2"));
            // The identity of a teacher is the name, not the number, so two teachers of one name
            // leave the same record.
            QCOMPARE(SignIn().CurrentIdentity, name);
            QVERIFY(MainWindowHost::instance().widget()->isVisible());
            deleteClosedWindows();
            QVERIFY(logo.isNull());
        } else {
            // One message covers a wrong name and a wrong password alike, and so the focus returns
            // to the name box in both cases.
            QCOMPARE(folder.services().messages(), QStringList{QStringLiteral("信息错误")});
            QCOMPARE(folder.services().prompts().first().flags, 64);
            QCOMPARE(QApplication::focusWidget(), box(logo, "txtTeacherName"));
            QVERIFY(SignIn().CurrentLevel.isEmpty());
        }
    }

    void plainTeacherPasswordSignsInAndIsHashed()
    {
        WindowTestFolder folder;
        addPeople(folder);
        QPointer<frmLogo> logo = showStartScreen();
        box(logo, "txtTeacherName")->setText(QStringLiteral("李强"));
        // The row of 李强 holds this password as plain text, so the sign-in has to accept that form
        // before it can replace it.
        box(logo, "txtCode1")->setText(QStringLiteral("plain-2"));
        press(logo, "Command3");
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-2"));
        const QString stored = storedTeacherPassword(QStringLiteral("2"));
        QVERIFY(Passwords::IsHashed(stored));
        // The new hash must still fit the same password, or the teacher could sign in once and
        // never again.
        QVERIFY(Passwords::Matches(stored, QStringLiteral("plain-2")));
    }

    // A teacher's hash of fewer iterations than today's is replaced at the
    // next successful sign-in by one of today's count; one of today's count
    // stays as it is.
    void teacherHashIsBroughtUpToDate_data()
    {
        QTest::addColumn<int>("iterations");
        QTest::addColumn<bool>("replaced");
        // The fixtures' count stands for an outdated hash, and the count in Passwords for a
        // current one. Taking both from the constants keeps the rows right when the numbers
        // change.
        QTest::newRow("fewer iterations") << FixturePasswords::Iterations << true;
        QTest::newRow("today's iterations") << Passwords::Iterations << false;
    }
    void teacherHashIsBroughtUpToDate()
    {
        QFETCH(int, iterations);
        QFETCH(bool, replaced);
        WindowTestFolder folder;
        // The hash is made here and not by FixturePasswords, because the iteration count changes
        // from row to row. It is kept to compare with the stored text after the sign-in.
        const QString before = Passwords::Hash(QStringLiteral("Secret-9"), iterations);
        folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (9, '陈静', ?)"), {before});
        QPointer<frmLogo> logo = showStartScreen();
        box(logo, "txtTeacherName")->setText(QStringLiteral("陈静"));
        box(logo, "txtCode1")->setText(QStringLiteral("Secret-9"));
        press(logo, "Command3");
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-2"));
        const QString after = storedTeacherPassword(QStringLiteral("9"));
        // A current hash must stay the same text. Hashing again at every sign-in would fail the
        // second row even if the count were right.
        QCOMPARE(after != before, replaced);
        // Field 1, counted from 0 between the dollar signs, holds the iteration count: the new one
        // after a replacement, otherwise the one the hash was made with.
        QCOMPARE(after.section(QLatin1Char('$'), 1, 1).toInt(), replaced ? Passwords::Iterations : iterations);
        QVERIFY(Passwords::Matches(after, QStringLiteral("Secret-9")));
    }

    void firstOfTwoMatchingTeachersSignsIn()
    {
        WindowTestFolder folder;
        // Three rows of one name: the first does not fit the password, the second fits and signs
        // in, and the third would fit too but must not be reached.
        folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (1, '王芳', 'other')"));
        folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (2, '王芳', 'same')"));
        folder.exec(QStringLiteral("INSERT INTO 教师 (教师编号, 教师名称, 教师口令) VALUES (3, '王芳', 'same')"));
        QPointer<frmLogo> logo = showStartScreen();
        box(logo, "txtTeacherName")->setText(QStringLiteral("王芳"));
        box(logo, "txtCode1")->setText(QStringLiteral("same"));
        press(logo, "Command3");
        QCOMPARE(SignIn().CurrentLevel, QStringLiteral("-2"));
        // Only the row that signed in had its plain password replaced.
        QCOMPARE(storedTeacherPassword(QStringLiteral("1")), QStringLiteral("other"));
        QVERIFY(Passwords::IsHashed(storedTeacherPassword(QStringLiteral("2"))));
        QCOMPARE(storedTeacherPassword(QStringLiteral("3")), QStringLiteral("same"));
    }

    void closingWhileNobodySignedInEndsTheProgram()
    {
        WindowTestFolder folder;
        QPointer<frmLogo> logo = showStartScreen();
        // Nobody has signed in and no other window has taken over, so closing the screen means
        // leaving the program, with exit code 0.
        logo->close();
        QVERIFY(folder.services().programEnded());
        QCOMPARE(folder.services().exitCode(), 0);
    }

    void administratorButtonHandsOverWithoutEnding()
    {
        WindowTestFolder folder;
        QPointer<frmLogo> logo = showStartScreen();
        press(logo, "cmdAdmin");
        // The start screen closes here as well, but the sign-in window replaces it, so this
        // closing must not be taken for leaving the program.
        QVERIFY(!folder.services().programEnded());
        // The old screen must be gone and not merely hidden, leaving the sign-in window as the one
        // in use.
        deleteClosedWindows();
        QVERIFY(logo.isNull());
        QVERIFY(visibleWindow("frmLogin"));
    }

    void cancelledAdministratorSignInThenClosingEndsTheProgram()
    {
        WindowTestFolder folder;
        QPointer<frmLogo> logo = showStartScreen();
        press(logo, "cmdAdmin");
        QWidget* login = visibleWindow("frmLogin");
        QVERIFY(login);
        // Cancelling goes back to the start screen without ending the program; only the closing at
        // the end does that.
        press(login, "IsBCancel");
        deleteClosedWindows();
        // Looked up after the closed windows are deleted, so the pointer cannot refer to the first
        // start screen.
        QPointer<QWidget> again = visibleWindow("frmLogo");
        QVERIFY(again);
        QVERIFY(!visibleWindow("frmLogin"));
        // Loaded afresh: empty boxes, centred on the main window again.
        QVERIFY(box(again, "txtUserName")->text().isEmpty());
        QVERIFY(centredOn(again, MainWindowHost::instance().widget()));
        // Checked just before the last close, so that the end found afterwards can come only from
        // that close and not from the change of windows before it.
        QVERIFY(!folder.services().programEnded());
        again->close();
        QVERIFY(folder.services().programEnded());
    }
};

// The slots need an application with widgets, which QTEST_MAIN creates before it runs them. The
// moc include supplies the code for the Q_OBJECT class defined above.
QTEST_MAIN(tst_frmLogo)
#include "tst_frmLogo.moc"
