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
    m_txtUserName = addBox(studentForm, QStringLiteral("考号"), QStringLiteral("txtUserName"), false);
    m_txtCode = addBox(studentForm, QStringLiteral("密码"), QStringLiteral("txtCode"), true);
    QPushButton* command1 = addButton(studentForm, QStringLiteral("登陆"), QStringLiteral("Command1"));
    layout->addWidget(student);

    auto* teacher = new QGroupBox(QStringLiteral("教师登陆"), this);
    teacher->setObjectName(QStringLiteral("Frame2"));
    auto* teacherForm = new QFormLayout(teacher);
    m_txtTeacherName = addBox(teacherForm, QStringLiteral("姓名"), QStringLiteral("txtTeacherName"), false);
    m_txtCode1 = addBox(teacherForm, QStringLiteral("密码"), QStringLiteral("txtCode1"), true);
    QPushButton* command3 = addButton(teacherForm, QStringLiteral("登陆"), QStringLiteral("Command3"));
    layout->addWidget(teacher);

    auto* cmdAdmin = new QPushButton(QStringLiteral("超级管理"), this);
    cmdAdmin->setObjectName(QStringLiteral("cmdAdmin"));
    auto* adminRow = new QHBoxLayout;
    adminRow->addStretch();
    adminRow->addWidget(cmdAdmin);
    layout->addLayout(adminRow);

    ConnectGuarded(command1, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { Command1_Click(); });
    ConnectGuarded(command3, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { Command3_Click(); });
    ConnectGuarded(cmdAdmin, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { cmdAdmin_Click(); });

    setFixedWidth(340);
    adjustSize();
    // Centring creates the hidden main window the first time, which opens
    // the database: a missing one is asked for before anything is shown.
    ConfigureForm(this);
}

void frmLogo::Command1_Click()
{
    const Accounts::StudentSignIn student = Accounts::SignInStudent(m_txtUserName->text(), m_txtCode->text());
    if (student.outcome == Accounts::StudentSignIn::Outcome::UnknownExamNumber) {
        AppMsgBox(QStringLiteral("考号错误"), MsgBox::Information);
        m_txtUserName->setFocus();
        return;
    }
    if (student.outcome == Accounts::StudentSignIn::Outcome::WrongPassword) {
        AppMsgBox(QStringLiteral("密码错误"), MsgBox::Information);
        m_txtCode->setFocus();
        return;
    }
    SignIn().CurrentLevel = QLatin1String(LevelChecks::StudentLevel);
    SignIn().CurrentIdentity = student.examNumber;
    enterMainWindow();
}

void frmLogo::Command3_Click()
{
    const std::optional<QString> teacher = Accounts::SignInTeacher(m_txtTeacherName->text(), m_txtCode1->text());
    if (!teacher) {
        AppMsgBox(QStringLiteral("信息错误"), MsgBox::Information);
        m_txtTeacherName->setFocus();
        return;
    }
    SignIn().CurrentLevel = QLatin1String(LevelChecks::TeacherLevel);
    SignIn().CurrentIdentity = *teacher;
    enterMainWindow();
}

void frmLogo::cmdAdmin_Click()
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
