/*
 * Builds a fixed-size dialog of wrapped labels, a two-stroke rule and two buttons, all in the
 * constructor. Its texts are constants here except the version, which is taken from the running
 * application when the box is made. The second button goes through StartSysInfo to a registry
 * lookup, and the path found is handed on to be started.
 */
#include "frmAbout.h"

#include "core/AppServices.h"
#include "core/ExamVersion.h"
#include "ui/Controls.h"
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

// A label of the box: top-left aligned text that wraps at its width.
QLabel* addWrappedLabel(const QString& text, QAnyStringView name, const QRect& geometry, QWidget* parent)
{
    QLabel* label = AddLabel(text, name, geometry, nullptr, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The caller fixes the geometry, so text that wraps past the given height is cut off; a longer
    // text needs a taller rectangle.
    label->setWordWrap(true);
    return label;
}

// One stroke of the engraved rule.
void addLine(QAnyStringView name, const QRect& geometry, const QColor& color, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(name);
    line->setGeometry(geometry);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    // A plain child widget leaves its background unpainted by default, so without this the palette
    // colour would not show.
    line->setAutoFillBackground(true);
}

// The path of the system-information tool as the registry names it, or
// empty text when the registry names none.
QString SystemInfoProgram()
{
#ifdef Q_OS_WIN
    const QSettings msinfo(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                           QSettings::NativeFormat);
    // A PATH value is returned as it stands, with no check that the file exists; the second key is
    // consulted only when the value is absent.
    if (msinfo.contains(QStringLiteral("PATH")))
        return msinfo.value(QStringLiteral("PATH")).toString();
    const QSettings location(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location"),
                             QSettings::NativeFormat);
    const QString folder = location.value(QStringLiteral("MSINFO")).toString();
    const QString program = folder + QStringLiteral("\\MSINFO32.EXE");
    // With an empty folder the path would be just "\MSINFO32.EXE", a file in the root of the
    // current drive, so the folder is tested too.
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
    // Null means that no leading number could be parsed, as with an empty application version.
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
    , m_title(addWrappedLabel(ShortTitle(), "lblTitle", pxRect(255, 240, 5220, 480), this))
    , m_version(addWrappedLabel(VersionText(), "lblVersion", pxRect(255, 780, 5220, 225), this))
    , m_description(
          addWrappedLabel(QString::fromUtf8(DescriptionText), "lblDescription", pxRect(255, 1125, 5220, 1170), this))
    , m_disclaimer(
          addWrappedLabel(QString::fromUtf8(DisclaimerText), "lblDisclaimer", pxRect(255, 2625, 3870, 825), this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_systemInfo(new QPushButton(QStringLiteral("系统信息(&S)..."), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    QFont titleFont = m_title->font();
    // Scaling the inherited size keeps the title in proportion to the dialog font: 9 points become
    // 13.5.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    // The engraved rule: a white stroke of double width with a grey one on top.
    addLine("Line2", pxRect(225, 2430, 5430, 30), Qt::white, this);
    // Later siblings stack above earlier ones, so this call must follow Line2; grey covers the
    // upper 15 of 30 units and white shows below.
    addLine("Line1", pxRect(225, 2430, 5430, 15), QColor(0x80, 0x80, 0x80), this);

    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(pxRect(4245, 2625, 1260, 345));
    m_ok->setDefault(true);
    m_systemInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_systemInfo->setGeometry(pxRect(4260, 3075, 1245, 345));
    // Dialog buttons are auto-default, so with the focus here Enter would press this one; switched
    // off, Enter stays with 确定.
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
    // An empty path short-circuits, so nothing is started; a failed start gives the same message
    // and the box stays open.
    if (program.isEmpty() || !AppServices::instance().startProgram(program))
        PlainMsgBox(QStringLiteral("此时系统信息不可用"));
}
