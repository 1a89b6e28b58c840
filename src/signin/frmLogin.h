#pragma once

#include <QWidget>

class QLineEdit;
class UsrText;

// The administrator sign-in of the system users of tblUser. It is left only
// through its two buttons: success shows the main window, cancel a fresh
// start screen; the tenth failed attempt of a run ends the program (the
// attempts are counted in SignIn()).
class frmLogin final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmLogin)

public:
    // Attempts a run allows before the program ends.
    static constexpr int MaximumAttempts = 10;

    explicit frmLogin(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void signIn();
    void cancelSignIn();
    void refuse();
    // Closes the window from one of its buttons.
    void leave();

    UsrText* m_userName;
    QLineEdit* m_password;
    bool m_leaving = false;
    bool m_placeFocus = true;
};
