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
    void signInStudent();
    void signInTeacher();
    void openAdministratorSignIn();
    // Shows the main window and closes the start screen.
    void enterMainWindow();

    QLineEdit* m_examNumber;
    QLineEdit* m_studentPassword;
    QLineEdit* m_teacherName;
    QLineEdit* m_teacherPassword;
    bool m_handingOver = false;
};
