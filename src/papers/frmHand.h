#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// 手动输入: composes a named paper by hand. The user enters a name, picks a
// question kind, narrows its questions by category and difficulty and
// selects questions in the list; every move to another kind or filter, and
// closing, stores the questions chosen so far, 5 marks each.
class frmHand final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(frmHand)

public:
    explicit frmHand(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing ends here: the pending choice is stored and the
    // main window's list reloaded.
    void done(int result) override;

private:
    void buildControls();

    // The name check when the name box is left: a name in use is refused
    // with a message; any other name is accepted and the box locked.
    bool Text1_LostFocus();
    void Opt_Click(int index);
    void lvw_SelectionChanged();
    void Command2_Click();
    // Runs the kind-button handling for the first kind button that is on.
    void ReloadCurrentKind();
    void ListViewLoadData(const QString& kind);
    void SaveChosenQuestions(const QString& pendingKind);
    void turnKindButtonsOff();
    int checkedKindIndex() const;

    // The kind whose list the user has chosen in since it was loaded; empty otherwise.
    QString m_pendingKind;
    // The name rows are written under, once the name check has accepted it.
    QString m_acceptedName;
    bool m_nameAccepted = false;
    // The box was left and its name not checked since.
    bool m_leaveCheckPending = false;
    bool m_loadingList = false;
    bool m_closing = false;

    QLabel* m_Label2 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QComboBox* m_comSection = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QList<QRadioButton*> m_Opt;
    QButtonGroup* m_optGroup = nullptr;
    QTreeWidget* m_lvw = nullptr;
};
