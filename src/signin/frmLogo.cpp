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

QLineEdit* addBox(QFormLayout* form, const QString& label, const QString& name, bool masked)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    if (masked)
        MakePasswordBox(box);
    auto* caption = new QLabel(label);
    caption->setBuddy(box);
    form->addRow(caption, box);
    return box;
}

QPushButton* addButton(QFormLayout* form, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    form->addRow(row);
    return button;
}

}

frmLogo::frmLogo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DisplayName());

    auto* layout = new QVBoxLayout(this);

    auto* student = new QGroupBox(QStringLiteral("学生登陆"), this);
    student->setObjectName(QStringLiteral("Frame1"));
    auto* studentForm = new QFormLayout(student);
    m_examNumber = addBox(studentForm, QStringLiteral("考号"), QStringLiteral("txtUserName"), false);
    m_studentPassword = addBox(studentForm, QStringLiteral("密码"), QStringLiteral("txtCode"), true);
    QPushButton* studentSignIn = addButton(studentForm, QStringLiteral("登陆"), QStringLiteral("Command1"));
    layout->addWidget(student);

    auto* teacher = new QGroupBox(QStringLiteral("教师登陆"), this);
    teacher->setObjectName(QStringLiteral("Frame2"));
    auto* teacherForm = new QFormLayout(teacher);
    m_teacherName = addBox(teacherForm, QStringLiteral("姓名"), QStringLiteral("txtTeacherName"), false);
    m_teacherPassword = addBox(teacherForm, QStringLiteral("密码"), QStringLiteral("txtCode1"), true);
    QPushButton* teacherSignIn = addButton(teacherForm, QStringLiteral("登陆"), QStringLiteral("Command3"));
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

    setFixedWidth(340);
    adjustSize();
    // Centred on the hidden main window, which the program has created,
    // with the database open, before showing this window.
    ConfigureForm(this);
}

void frmLogo::signInStudent()
{
    const Accounts::StudentSignIn student = Accounts::SignInStudent(m_examNumber->text(), m_studentPassword->text());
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
    SignIn().CurrentIdentity = student.examNumber;
    enterMainWindow();
}

void frmLogo::signInTeacher()
{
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
    (new frmLogin)->show();
    m_handingOver = true;
    close();
}

void frmLogo::enterMainWindow()
{
    QWidget* main = MainWindowHost::instance().widget();
    main->show();
    main->raise();
    main->activateWindow();
    close();
}

void frmLogo::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (LevelChecks::NobodySignedIn() && !m_handingOver)
        RunGuarded(OnFailure::EndProgram, [] { EndProgram(0); });
}
