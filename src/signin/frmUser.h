#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class Recordset;
class RecordsetModel;
class UsrText;

// The system users of tblUser: a grid of all users whose password cells can
// be changed in place, and boxes to add a user from a name, a password typed
// twice and a level. Adding and deleting are reserved to super administrators.
class frmUser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(frmUser)

public:
    // Opens UserRecords over all users and shows them in the grid.
    explicit frmUser(QWidget* parent = nullptr);
    ~frmUser() override;

    Recordset* UserRecords() const { return m_userRecords.get(); }
    // The level number of the level box: 1, 2, 3, or 0 for no valid level.
    qint16 NewUserLevel() const { return m_newUserLevel; }
    bool UserNameAccepted() const { return m_userNameAccepted; }
    bool Closing() const { return m_closing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape does not close the window: only 取消 and the close box do.
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing ends here: the checks stop and UserRecords closes.
    void done(int result) override;

private:
    void buildControls();
    void bindGrid();

    void addUser();
    void deleteSelectedUser();
    void closeWindow();
    // The checks on leaving the level box and the name box; also steps of adding.
    void checkUserLevel();
    void checkUserName();
    // Writes a password typed into the grid at once.
    void storeGridEdit();

    std::unique_ptr<Recordset> m_userRecords;
    qint16 m_newUserLevel = 0;
    bool m_userNameAccepted = false;
    bool m_closing = false;
    bool m_checking = false;

    UsrText* m_newUserName = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_passwordAgain = nullptr;
    QComboBox* m_userLevel = nullptr;
    QPushButton* m_addUser = nullptr;
    QPushButton* m_deleteUser = nullptr;
    QPushButton* m_close = nullptr;
    QTableView* m_userGrid = nullptr;
    RecordsetModel* m_model = nullptr;
};
