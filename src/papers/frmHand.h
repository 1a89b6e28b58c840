#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// 手动输入: composes a named paper by hand. The user enters a name, picks a
// question kind, narrows its questions by category and difficulty and
// selects questions in the list; every move to another kind or filter, and
// closing, stores the questions chosen so far, 5 marks each, and on closing
// the paper's length in minutes (考试分钟, empty for the fixed minute).
class frmHand final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(frmHand)

public:
    explicit frmHand(QWidget* parent = nullptr);

signals:
    // Sent on closing, when the stored choice may have changed papers: the
    // lists of papers are out of date.
    void papersChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing ends here: the pending choice is stored and
    // papersChanged sent.
    void done(int result) override;

private:
    void buildControls();

    // The name check when the name box is left: a name in use is refused
    // with a message; any other name is accepted and the box locked.
    bool checkPaperName();
    void chooseKind(int index);
    void noteQuestionChoice();
    void enterNameAgain();
    // Runs the kind-button handling for the first kind button that is on.
    void ReloadCurrentKind();
    void ListViewLoadData(const QString& kind);
    void SaveChosenQuestions(const QString& pendingKind);
    void turnKindButtonsOff();
    // Stores the length typed in 考试分钟 with the paper, once it holds rows;
    // a length it cannot be is reported and not stored.
    void storeLength();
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

    QLabel* m_instructions = nullptr;
    QLineEdit* m_paperName = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_enterAgain = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_difficulty = nullptr;
    QList<QRadioButton*> m_kindButtons;
    QButtonGroup* m_kindGroup = nullptr;
    QTreeWidget* m_questionList = nullptr;
    QLineEdit* m_minutes = nullptr;
    QCheckBox* m_fullScreen = nullptr;
};
