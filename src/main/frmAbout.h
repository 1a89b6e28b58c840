#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The About box: the program's short title and version, a description, a
// warning about the data, and a button that starts the system's
// system-information tool.
class frmAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(frmAbout)

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The program's short title, shown in the box and its caption.
    static QString ShortTitle();
    // "版本 " and the program's version as major.minor.revision.
    static QString VersionText();

private:
    void StartSysInfo();

    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_description;
    QLabel* m_disclaimer;
    QPushButton* m_ok;
    QPushButton* m_systemInfo;
};
