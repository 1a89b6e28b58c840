#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// The edit toolbar: a row of six buttons that drives a host window's add,
// edit, save, cancel, delete and close cycle. The bar keeps only the enabled
// state of its buttons and a state number; it raises one signal per button
// before it changes its own buttons, so that the host's handler runs first
// (a handler of Save may confirm the save through SaveStatic).
class usrBar final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int BarState READ CurrentSate)
    Q_PROPERTY(bool SaveConfirmed READ saveConfirmed)
    Q_PROPERTY(bool AddNewOnce READ addNewOnce)

public:
    enum State { Browse = 0, Adding = 1, Editing = 2 };

    explicit usrBar(QWidget* parent = nullptr);

    // Asks whether the record named str1 may be deleted; an empty name is
    // not asked about. False when the answer is No.
    bool DelInfo(const QString& str1);
    // The host confirms (or not) that a save went through.
    void SaveStatic(bool blnVar);
    int CurrentSate() const { return m_barState; }
    // From now on 新增 only disables itself.
    void AddNewEnable();

    bool saveConfirmed() const { return m_saveConfirmed; }
    bool addNewOnce() const { return m_addNewOnce; }

signals:
    void AddNew();
    void Cancel();
    void DelData();
    void Edit();
    void Save();
    void CloseForm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addButton(const QString& caption, QAnyStringView name, int leftTwips);
    void addNewPressed();
    void editPressed();
    void savePressed();
    void cancelPressed();
    void deletePressed();
    void closePressed();
    // 新增, 编辑, 删除 and 取消 enabled, 保存 disabled.
    void showBrowseButtons();
    // 新增, 编辑 and 删除 disabled, 保存 enabled.
    void showEditButtons();

    QPushButton* m_addNew;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_close;
    int m_barState = Browse;
    bool m_saveConfirmed = false;
    bool m_addNewOnce = false;
};
