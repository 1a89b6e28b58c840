/*
 * Runs the administrator sign-in window: it builds the controls, checks the name and password
 * through Accounts, then either opens the main window or counts a failure. The sign-in button and
 * Enter in the password box both lead to signIn(), which hands a failure to refuse(). The count of
 * failures lives in SignIn() and not in the window, so it goes on when the window is opened anew.
 * Both buttons leave through leave(), which sets the flag that closeEvent() asks for.
 */
#include "frmLogin.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "domain/Accounts.h"
#include "frmLogo.h"
#include "ui/Guard.h"
#include "ui/MainWindowHost.h"
#include "ui/PasswordBox.h"
#include "ui/UsrText.h"
#include "ui/modFrmConfig.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

// The key symbol beside the boxes.
QPixmap keyPicture()
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 90, 20), 2));
    painter.setBrush(QColor(230, 180, 40));
    QPainterPath key;
    key.addEllipse(QRectF(4, 4, 20, 20));
    key.addRect(QRectF(20, 11, 24, 6));
    key.addRect(QRectF(34, 17, 4, 8));
    key.addRect(QRectF(40, 17, 4, 6));
    // The shaft overlaps the ring between x 20 and 24. simplified() merges the shapes into one
    // outline; without it the default odd-even fill would leave that overlap unpainted.
    painter.drawPath(key.simplified());
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(9, 9, 8, 8));
    return picture;
}

}

frmLogin::frmLogin(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    // Opened with plain new and no parent, the window frees itself once a close is accepted. A
    // close that closeEvent() ignores does not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户登陆"));

    auto* key = new QLabel(this);
    key->setObjectName(QStringLiteral("imgKey"));
    key->setPixmap(keyPicture());

    auto* userLabel = new QLabel(QStringLiteral("用户名:"), this);
    m_userName = new UsrText(this);
    m_userName->setObjectName(QStringLiteral("TxtUser"));
    m_userName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    userLabel->setBuddy(m_userName);
    auto* passwordLabel = new QLabel(QStringLiteral("密码:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPws"));
    MakePasswordBox(m_password);
    passwordLabel->setBuddy(m_password);

    auto* signInButton = new QPushButton(QStringLiteral("登陆"), this);
    signInButton->setObjectName(QStringLiteral("IsBOK"));
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("IsBCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(key, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(userLabel, 0, 1);
    grid->addWidget(m_userName, 0, 2);
    grid->addWidget(passwordLabel, 1, 1);
    grid->addWidget(m_password, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(signInButton);
    buttons->addWidget(cancelButton);
    grid->setRowStretch(2, 1);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    ConnectGuarded(signInButton, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { signIn(); });
    ConnectGuarded(m_password, &QLineEdit::returnPressed, this, OnFailure::EndProgram, [this] { signIn(); });
    ConnectGuarded(cancelButton, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { cancelSignIn(); });

    // The last name that signed in, or admin before there is one. It has to be set before the
    // first activation, because event() chooses the box to focus by whether the name is empty.
    m_userName->setText(ReadIniValue(QStringLiteral("UserName"), QStringLiteral("admin")));
    SetTopMost(this);
    MarkFormCaptions();
    // The larger of each dimension wins: a size hint of 280 x 140 gives a window of 330 x 140, so
    // larger fonts are not cut off.
    setFixedSize(QSize(330, 120).expandedTo(sizeHint()));
    // Centred across the screen, a quarter of the free height down, its frame
    // included.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        PlaceWindow(this, [area](const QSize& frame) {
            // On a 1920 x 1080 screen a frame of 340 x 160 goes to x = 1580 / 2 = 790 and y = 920
            // / 4 = 230.
            return QPoint(static_cast<int>(std::lround((area.width() - frame.width()) / 2.0)),
                          static_cast<int>(std::lround((area.height() - frame.height()) / 4.0)));
        });
    }
    // Only a missing database matters here: the connection stays as it is.
    LocateDatabase();
}

bool frmLogin::event(QEvent* event)
{
    // Only the activation that opens the window places the focus: coming
    // back from a message box or from another program leaves it where it was.
    if (event->type() == QEvent::WindowActivate && m_placeFocus) {
        m_placeFocus = false;
        if (m_userName->text().isEmpty())
            m_userName->setFocus();
        else
            m_password->setFocus();
    }
    return QWidget::event(event);
}

void frmLogin::signIn()
{
    const QString user = m_userName->text();
    const std::optional<QString> level = Accounts::SignInSystemUser(user, m_password->text());
    if (!level) {
        refuse();
        return;
    }
    // The level is recorded before the main window is shown, so that it is in place for anything
    // that reads it from then on.
    SignIn().LoggedIn = true;
    SignIn().CurrentLevel = *level;
    // Written only after a success, so a mistyped name does not become the next suggestion.
    WriteIniValue(QStringLiteral("UserName"), user);
    // The deletion on close is deferred to the event loop, so this method may still run to its
    // end.
    leave();
    QWidget* main = MainWindowHost::instance().widget();
    main->show();
    main->raise();
    main->activateWindow();
}

void frmLogin::refuse()
{
    // Raised before it is compared: the first failure gives 1 and leaves 9 chances, the ninth
    // leaves 1, the tenth ends the program.
    const int count = ++SignIn().FailedAdministratorAttempts;
    if (count >= MaximumAttempts) {
        AppMsgBox(
            QStringLiteral("连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!"),
            MsgBox::Information);
        EndProgram(0);
    }
    AppMsgBox(QStringLiteral("您输入的用户或密码不正确,请重新输入!") + QLatin1Char('\n') + QStringLiteral("还有")
                  + QString::number(MaximumAttempts - count) + QStringLiteral("机会!"),
              MsgBox::Information);
    m_password->setFocus();
    // Selected, so that typing replaces the refused password.
    m_password->selectAll();
}

// Goes back to a new start screen, which also deletes itself on close. The failed attempts stay
// counted.
void frmLogin::cancelSignIn()
{
    leave();
    (new frmLogo)->show();
}

void frmLogin::leave()
{
    // Must be set first, since close() calls closeEvent() before it returns.
    m_leaving = true;
    close();
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // Without a close box, only the two buttons leave the window.
    if (m_leaving)
        event->accept();
    else
        event->ignore();
}
