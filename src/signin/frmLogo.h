#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The start screen: students sign in with their exam number, teachers with
// name and password, and "超级管理" hands over to the administrator sign-in.
// Closing it while nobody is signed in ends the program.
class frmLogo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(frmLogo)

public:
    explicit frmLogo(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1_Click();
    void Command3_Click();
    void cmdAdmin_Click();
    // Shows the main window and closes the start screen.
    void enterMainWindow();

    QLineEdit* m_txtUserName;
    QLineEdit* m_txtCode;
    QLineEdit* m_txtTeacherName;
    QLineEdit* m_txtCode1;
    bool m_handingOver = false;
};
