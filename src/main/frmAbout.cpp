#include "frmAbout.h"

#include "core/AppServices.h"
#include "core/ExamVersion.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVersionNumber>

namespace {

// The product texts of the box.
const char* const ShortTitleText = "考试系统";
// "Qt 6" is held together by a no-break space: a line never ends between the two.
const char* const DescriptionText =
    "考试系统是学校用来管理题库、组成试卷、上机考试和批阅试卷的程序。本程序使用 C++ 与 Qt\u00A06 开发。";
const char* const DisclaimerText =
    "警告:请经常备份数据。因使用不当而造成的数据丢失,制作者不承担任何责任。详细说明请参阅帮助演示。";
const char* const DefaultVersion = ExamVersion;

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// One stroke of the engraved rule.
void addLine(QWidget* parent, const char* name, const QColor& color, const QRect& geometry)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(geometry);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
}

// The path of the system-information tool as the registry names it, or
// empty text when the registry names none.
QString SystemInfoProgram()
{
#ifdef Q_OS_WIN
    const QSettings msinfo(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                           QSettings::NativeFormat);
    if (msinfo.contains(QStringLiteral("PATH")))
        return msinfo.value(QStringLiteral("PATH")).toString();
    const QSettings location(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location"),
                             QSettings::NativeFormat);
    const QString folder = location.value(QStringLiteral("MSINFO")).toString();
    const QString program = folder + QStringLiteral("\\MSINFO32.EXE");
    if (!folder.isEmpty() && QFileInfo::exists(program))
        return program;
#endif
    return {};
}

} // namespace

QString frmAbout::ShortTitle()
{
    return QString::fromUtf8(ShortTitleText);
}

QString frmAbout::VersionText()
{
    QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (version.isNull())
        version = QVersionNumber::fromString(QLatin1String(DefaultVersion));
    return QStringLiteral("版本 %1.%2.%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_title(addLabel(this, "lblTitle", ShortTitle(), pxRect(255, 240, 5220, 480)))
    , m_version(addLabel(this, "lblVersion", VersionText(), pxRect(255, 780, 5220, 225)))
    , m_description(addLabel(this, "lblDescription", QString::fromUtf8(DescriptionText), pxRect(255, 1125, 5220, 1170)))
    , m_disclaimer(addLabel(this, "lblDisclaimer", QString::fromUtf8(DisclaimerText), pxRect(255, 2625, 3870, 825)))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_systemInfo(new QPushButton(QStringLiteral("系统信息(&S)..."), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    // The engraved rule: a white stroke of double width with a grey one on top.
    addLine(this, "Line2", Qt::white, pxRect(225, 2430, 5430, 30));
    addLine(this, "Line1", QColor(0x80, 0x80, 0x80), pxRect(225, 2430, 5430, 15));

    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(pxRect(4245, 2625, 1260, 345));
    m_ok->setDefault(true);
    m_systemInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_systemInfo->setGeometry(pxRect(4260, 3075, 1245, 345));
    m_systemInfo->setAutoDefault(false);
    // Escape rejects the dialog, which closes it just as 确定 does.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    ConnectGuarded(m_systemInfo, &QPushButton::clicked, this, OnFailure::EndProgram, [this] { StartSysInfo(); });

    setFixedSize(pxSize(5730, 3750));
    SetTopMost(this);
    setWindowTitle(QStringLiteral("关于 ") + ShortTitle());
    if (const QScreen* current = screen())
        CentreWindowOn(this, current->availableGeometry());
}

void frmAbout::StartSysInfo()
{
    const QString program = SystemInfoProgram();
    if (program.isEmpty() || !AppServices::instance().startProgram(program))
        PlainMsgBox(QStringLiteral("此时系统信息不可用"));
}
