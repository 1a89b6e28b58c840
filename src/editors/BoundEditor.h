#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <memory>

class FieldBinding;
class GridBinding;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class Recordset;
class RecordsetModel;
struct EditorDefinition;

// The record editor: one record set over a fixed query of one table, boxes
// bound to its columns, a grid over the same rows, a bar of edit buttons and
// a navigation bar with a status line. Each of the ten editors is this window
// built from its row of EditorDefinitions(); the row names the window
// ("frm" + table), its caption, size, query, fields, combos and behaviour.
//
// The main window opens an editor through CreateRecordEditor below.
class BoundEditor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(BoundEditor)

public:
    // Loads the window: common set-up, record set, bindings. A database
    // failure while loading is a DbError.
    explicit BoundEditor(const EditorDefinition& definition, QWidget* parent = nullptr);
    ~BoundEditor() override;

    const EditorDefinition& definition() const { return m_definition; }
    Recordset* adoPrimaryRS() const { return m_adoPrimaryRS.get(); }
    bool AddingRecord() const { return m_addingRecord; }
    bool EditingRecord() const { return m_editingRecord; }
    // The bookmark of the record current at the last Add; null before any Add.
    const QVariant& SavedBookmark() const { return m_savedBookmark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFields();
    QWidget* buildBox(const QString& name, int flags, int top, int height);
    QComboBox* buildCombo(const QString& name, const QStringList& items, int top);
    void buildGrid();
    // The designed inner size, made taller where the grid would show fewer
    // than five rows at the font's row height.
    QSize startingSize() const;
    void buildButtons();
    void buildStatusBar();
    void bindRecordset();
    void installKeyPreview();

    // The commands behind the buttons; each reports its failure in a plain box.
    using Command = void (BoundEditor::*)();
    void connectCommand(QPushButton* button, Command command);
    void Add();
    void Edit();
    void Update();
    void Cancel();
    void Delete();
    void Refresh();
    void First();
    void Previous();
    void Next();
    void Last();

    void SwitchButtonBar(bool browsing);
    void showCurrentRecord();
    void showPosition();
    void arrange();
    // Runs the window's command for a navigation key; true when it navigated.
    bool previewKey(QKeyEvent* event);
    // Ctrl+Tab and Ctrl+Shift+Tab move to the next or previous cell of the
    // grid, row after row; true when the key was one of them.
    bool walkGridCells(const QKeyEvent* event);
    static bool stepsThroughAList(const QWidget* control);
    void setUpAgain();

    // Tables with an import or export (TableExchange): 导入... and 导出... in
    // the context menu of the grid and of the button bar. An import shows
    // every row of the file with its problems and stores only when confirmed.
    void installExchange();
    void importFile();
    void exportFile();
    // 重新评分 in the choice and fill-in editors: after the current question's
    // standard answer was corrected, shows the automatic marks that change
    // and applies them when confirmed.
    void installRegrade();
    void regrade();

    // Teacher and student windows: the school and class combos follow the
    // hidden boxes under them, and what is typed or picked in a combo goes
    // into its column.
    void showCoveredInCombos();
    void writeCombo(QComboBox* combo, const QString& column);
    // Student window: the type combo moved by code.
    void showTypeInCombo();
    void writeType(const QString& text);
    // Student window: the length check of the 考号 on leaving any bound box.
    void checkExamNumber();
    // Teacher window: the password box shows a mask; what is typed is stored as its hash.
    void showPasswordMask();
    void storeTypedPassword();

    // The index of the first field carrying the flag, -1 for none.
    int fieldWith(int flag) const;
    QWidget* examNumberBox() const;
    QWidget* passwordBox() const;
    QString passwordColumn() const;

    const EditorDefinition& m_definition;
    std::unique_ptr<Recordset> m_adoPrimaryRS;
    bool m_addingRecord = false;
    bool m_editingRecord = false;
    QVariant m_savedBookmark;

    QList<QWidget*> m_fieldBoxes;
    QList<FieldBinding*> m_bindings;
    QTableView* m_grid = nullptr;
    RecordsetModel* m_model = nullptr;
    GridBinding* m_gridBinding = nullptr;
    int m_gridTop = 0;

    QWidget* m_commandBar = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_navigationBar = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QLabel* m_status = nullptr;

    bool m_showingRecord = false;
    bool m_restoringFocus = false;
    bool m_passwordTyped = false;
};

// The editor of one of the ten tables (选择题, 计算题, 简答题, 设计题, 填空题,
// 类型, 学校, 班级, 教师, 学生), loaded and not yet shown; nullptr for any other
// name. A database failure while loading is a DbError.
BoundEditor* CreateRecordEditor(const QString& tableName, QWidget* parent = nullptr);
