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

    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QLabel* m_lblDescription;
    QLabel* m_lblDisclaimer;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdSysInfo;
};
