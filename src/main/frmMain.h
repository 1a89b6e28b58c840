#pragma once

#include "ChildWindows.h"
#include "ui/MainWindowHost.h"

#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <optional>

enum class PaperDocumentKind;

class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// The hub of a signed-in user: the menus that open every other window and
// the list of the exam papers the user may see. Closing it ends the program.
class frmMain final : public QMainWindow, public MainWindowHost
{
    Q_OBJECT
    Q_DISABLE_COPY(frmMain)

public:
    // When the window first reads its paper list: as it is made, or only
    // when told (ListViewLoadData), as the start does once the start screen
    // has been painted.
    enum class PaperListReading { WhenMade, WhenTold };
    explicit frmMain(QWidget* parent = nullptr, PaperListReading reading = PaperListReading::WhenMade);

    QWidget* widget() override { return this; }
    // Refills the paper list for the signed-in user.
    void ListViewLoadData();
    void setBusy(bool busy) override;
    void setProgressMaximum(int maximum) override;
    void setProgress(int value) override;
    void setProgressVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildList();
    void buildBusyPanel();
    void buildMenus();
    // A menu item that runs action under the end-the-program policy; an item without an action
    // exists and does nothing yet.
    void addItem(QMenu* menu, const QString& caption, const QString& name, const std::function<void()>& action);
    // Opens the record editor of table, or brings the open one forward.
    std::function<void()> recordEditor(const QString& table);
    QTreeWidgetItem* selectedItem() const;
    // Whether a teacher or a system user is signed in; else says it is refused.
    bool staffSignedIn() const;
    // The selected paper for a staff-only entry; none (and why said) when a
    // student or nobody is signed in or no paper is selected.
    std::optional<QString> selectedPaperOfStaff() const;
    // The selected paper's name when the user answers Yes to the question
    // before + name + after; nullopt without a selection or on No.
    std::optional<QString> confirmSelectedPaper(const QString& before, const QString& after) const;
    // The list refilled when the window becomes active again.
    void refreshPaperList();

    void writePaperDocument();
    // "生成答案" and "试卷另存为...": the selected paper's key or paper saved
    // where the user chooses, as .docx or PDF.
    void savePaperDocumentAs(PaperDocumentKind kind);
    void openResultsWindow();
    void openInvigilateWindow();
    // 试卷变体...: how many variants the selected paper is handed out in.
    void setPaperVariants();
    // The letter of the variant of paper to write ("" for the paper as
    // stored, which a paper without variants always is); nullopt when the
    // person cancels. A letter of no variant is refused with an AppError.
    std::optional<QString> chooseVariantToWrite(const QString& paper, const QString& title);
    void deleteSelectedPaper();
    void openSelectedPaper();
    // The composition windows, their changes to the papers refreshing the
    // list; paper empty opens the random paper window on a new paper.
    void openRandomPaperWindow(const QString& paper);
    void openHandMadePaperWindow();

    QTreeWidget* m_paperList = nullptr;
    // The icon of every paper in the list, looked up by the first refill.
    QIcon m_fileIcon;
    QFrame* m_busyPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressPercent = nullptr;
    QMenu* m_paperMenu = nullptr;
    ChildWindows m_windows;
};
