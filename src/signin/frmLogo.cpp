/*
 * Builds the start screen and takes each of its three sign-ins to its end. Students and teachers
 * are checked through Accounts, their level and identity are stored in SignIn(), and
 * enterMainWindow() swaps the windows; the administrator button opens frmLogin instead. Each
 * successful way closes this window, and closeEvent() then decides from the stored level and
 * m_handingOver whether the program ends too. Both therefore have to be settled before close() is
 * called.
 */
#include "frmLogo.h"

#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "domain/Accounts.h"
#include "frmLogin.h"
#include "ui/Guard.h"
#include "ui/MainWindowHost.h"
#include "ui/PasswordBox.h"
#include "ui/modFrmConfig.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* addBox(const QString& label, QAnyStringView name, bool masked, QFormLayout* form)
{
    // Box and caption start without a parent; addRow() puts them under the group box that the form
    // lays out, which then owns them.
    auto* box = new QLineEdit;
    box->setObjectName(name);
    if (masked)
        MakePasswordBox(box);
    auto* caption = new QLabel(label);
    caption->setBuddy(box);
    form->addRow(caption, box);
    return box;
}

QPushButton* addButton(const QString& caption, QAnyStringView name, QFormLayout* form)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    auto* row = new QHBoxLayout;
    // The stretch takes the free width and pushes the button to the right edge.
    row->addStretch();
    row->addWidget(button);
    form->addRow(row);
    return button;
}

}

frmLogo::frmLogo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLogo"));
    // The window is opened with plain new and kept in no pointer by frmLogin, so closing it has to
    // free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DisplayName());

    auto* layout = new QVBoxLayout(this);

    auto* student = new QGroupBox(QStringLiteral("学生登陆"), this);
    student->setObjectName(QStringLiteral("Frame1"));
    auto* studentForm = new QFormLayout(student);
    m_examNumber = addBox(QStringLiteral("考号"), "txtUserName", false, studentForm);
    m_studentPassword = addBox(QStringLiteral("密码"), "txtCode", true, studentForm);
    QPushButton* studentSignIn = addButton(QStringLiteral("登陆"), "Command1", studentForm);
    layout->addWidget(student);

    auto* teacher = new QGroupBox(QStringLiteral("教师登陆"), this);
    teacher->setObjectName(QStringLiteral("Frame2"));
    auto* teacherForm = new QFormLayout(teacher);
    m_teacherName = addBox(QStringLiteral("姓名"), "txtTeacherName", false, teacherForm);
    m_teacherPassword = addBox(QStringLiteral("密码"), "txtCode1", true, teacherForm);
    QPushButton* teacherSignIn = addButton(QStringLiteral("登陆"), "Command3", teacherForm);
    layout->addWidget(teacher);

    auto* administratorSignIn = new QPushButton(QStringLiteral("超级管理"), this);
    administratorSignIn->setObjectName(QStringLiteral("cmdAdmin"));
    auto* adminRow = new QHBoxLayout;
    adminRow->addStretch();
    adminRow->addWidget(administratorSignIn);
    layout->addLayout(adminRow);

    ConnectGuarded(studentSignIn, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { signInStudent(); });
    ConnectGuarded(teacherSignIn, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { signInTeacher(); });
    ConnectGuarded(administratorSignIn, &QPushButton::clicked, this, OnFailure::EndProgram,
                   [this] { openAdministratorSignIn(); });

    // The width is fixed first, then adjustSize() takes the height from the layout. Centring needs
    // the final size, so it comes last.
    setFixedWidth(340);
    adjustSize();
    // Centred on the hidden main window, which the program has created,
    // with the database open, before showing this window.
    ConfigureForm(this);
}

void frmLogo::signInStudent()
{
    const Accounts::StudentSignIn student = Accounts::SignInStudent(m_examNumber->text(), m_studentPassword->text());
    // The two failures are told apart so that the focus lands in the box to correct. Any other
    // outcome goes on as a success, so a new kind of failure needs its own branch here.
    if (student.outcome == Accounts::StudentSignIn::Outcome::UnknownExamNumber) {
        AppMsgBox(QStringLiteral("考号错误"), MsgBox::Information);
        m_examNumber->setFocus();
        return;
    }
    if (student.outcome == Accounts::StudentSignIn::Outcome::WrongPassword) {
        AppMsgBox(QStringLiteral("密码错误"), MsgBox::Information);
        m_studentPassword->setFocus();
        return;
    }
    SignIn().CurrentLevel = QLatin1String(LevelChecks::StudentLevel);
    // The number comes from the sign-in result, not from the text typed into the box.
    SignIn().CurrentIdentity = student.examNumber;
    enterMainWindow();
}

namespace {

// On a student PC of the exam room only students sign in: said once, plainly.
bool refusedOnExamRoom()
{
    // A true result means the message has been shown and the caller must stop. signInStudent()
    // does not ask, so students can sign in on either kind of PC.
    if (!Accounts::IsExamRoom())
        return false;
    AppMsgBox(QStringLiteral("这台电脑只用于考试,教师和管理员请在办公室的电脑上登录。"), MsgBox::Information);
    return true;
}

}

void frmLogo::signInTeacher()
{
    if (refusedOnExamRoom())
        return;
    // No value is returned for a refused entry, without a reason, so one message covers both name
    // and password.
    const std::optional<QString> teacher = Accounts::SignInTeacher(m_teacherName->text(), m_teacherPassword->text());
    if (!teacher) {
        AppMsgBox(QStringLiteral("信息错误"), MsgBox::Information);
        m_teacherName->setFocus();
        return;
    }
    SignIn().CurrentLevel = QLatin1String(LevelChecks::TeacherLevel);
    SignIn().CurrentIdentity = *teacher;
    enterMainWindow();
}

void frmLogo::openAdministratorSignIn()
{
    if (refusedOnExamRoom())
        return;
    (new frmLogin)->show();
    // Nobody is signed in yet at this point. Without the flag, set before close(), closeEvent()
    // would end the program just as the administrator sign-in opens.
    m_handingOver = true;
    close();
}

void frmLogo::enterMainWindow()
{
    // Callers store the level first; otherwise the close() at the end would count as leaving
    // without signing in.
    QWidget* main = MainWindowHost::instance().widget();
    main->show();
    main->raise();
    main->activateWindow();
    close();
}

void frmLogo::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing from the title bar before any sign-in meets both conditions and ends the program.
    // After a sign-in the first one fails, during the hand-over the second.
    if (LevelChecks::NobodySignedIn() && !m_handingOver)
        RunGuarded(OnFailure::EndProgram, [] { EndProgram(0); });
}
