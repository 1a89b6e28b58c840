#include "frmMain.h"

#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "docx/PaperVariantContent.h"
#include "docx/modWordRpt.h"
#include "domain/PaperList.h"
#include "domain/PaperStore.h"
#include "domain/PaperVariantSettings.h"
#include "editors/BoundEditor.h"
#include "exam/frmExamLog.h"
#include "exam/frmStudentLog.h"
#include "frmAbout.h"
#include "invigilate/frmInvigilate.h"
#include "papers/frmExam.h"
#include "papers/frmHand.h"
#include "results/frmResults.h"
#include "signin/frmUser.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/modFrmConfig.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStringBuilder>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int WindowWidthTwips = 9600;
constexpr int WindowHeightTwips = 7200;
// The item key of a paper in the list: "a" followed by its name.
constexpr int KeyRole = Qt::UserRole;

// The document writer's progress on the busy panel. While the writer works
// the window repaints, but takes no input, so that the program's windows
// stay as they were.
class BusyPanelProgress final : public WriterProgress
{
public:
    explicit BusyPanelProgress(MainWindowHost& host) : m_host(host) {}
    void start(int maximum) override
    {
        m_host.setProgressVisible(true);
        m_host.setProgressMaximum(maximum);
        m_host.setProgress(0);
        keepResponsive();
    }
    void advance(int written) override
    {
        m_host.setProgress(written);
        keepResponsive();
    }
    void finish() override { m_host.setProgressVisible(false); }
    void keepResponsive() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

private:
    MainWindowHost& m_host;
};

// A paper of the list: its key, "a" followed by its name, and its icon, the
// list's one file icon, are answered from the name and the window's icon
// rather than kept among the item's values.
class PaperItem final : public QTreeWidgetItem
{
public:
    PaperItem(const ListedPaper& paper, const QIcon& icon)
        : QTreeWidgetItem(QStringList{paper.name, paper.category})
        , m_icon(icon)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == KeyRole)
            return QString(QLatin1Char('a') % text(0));
        if (column == 0 && role == Qt::DecorationRole)
            return m_icon;
        return QTreeWidgetItem::data(column, role);
    }

private:
    // A copy shares the window's icon; it outlives the window's own member
    // while the list's items go with the list.
    const QIcon m_icon;
};

// open, after the permission check of the five items of "基本设置"; a
// refusal is reported.
std::function<void()> administration(const std::function<void()>& open)
{
    return [open] {
        if (LevelChecks::MayOpenAdministration())
            open();
        else
            AppMsgBox(LevelChecks::PermissionRefused, MsgBox::Information);
    };
}

}

frmMain::frmMain(QWidget* parent, PaperListReading reading) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(DisplayName());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(pxSize(WindowWidthTwips, WindowHeightTwips));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* listCaption = new QLabel(QStringLiteral("双击选题"), central);
    listCaption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(listCaption);
    buildList();
    listCaption->setBuddy(m_paperList);
    layout->addWidget(m_paperList, 1);
    buildBusyPanel();
    layout->addWidget(m_busyPanel);
    setCentralWidget(central);
    buildMenus();

    // Centred on the screen, so that the windows centred on it are too.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(this, screen->availableGeometry());
    MarkFormCaptions();
    if (reading == PaperListReading::WhenMade)
        ListViewLoadData();
}

void frmMain::buildList()
{
    m_paperList = new QTreeWidget(this);
    m_paperList->setObjectName(QStringLiteral("lvw"));
    m_paperList->setRootIsDecorated(false);
    m_paperList->setItemsExpandable(false);
    m_paperList->setUniformRowHeights(true);
    m_paperList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_paperList->setHeaderLabels({QStringLiteral("考卷名称"), QStringLiteral("类型")});
    m_paperList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_paperList->header()->setStretchLastSection(false);
    m_paperList->header()->resizeSection(1, 160);
    m_paperList->viewport()->installEventFilter(this);
}

void frmMain::buildBusyPanel()
{
    m_busyPanel = new QFrame(this);
    m_busyPanel->setObjectName(QStringLiteral("Picture1"));
    m_busyPanel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(m_busyPanel);
    auto* waiting = new QLabel(QStringLiteral("正在处理数据,请等待..."), m_busyPanel);
    waiting->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(waiting);
    m_progress = new QProgressBar(m_busyPanel);
    m_progress->setObjectName(QStringLiteral("pB"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress, 1);
    m_progressPercent = new QLabel(m_busyPanel);
    m_progressPercent->setObjectName(QStringLiteral("lblPer"));
    layout->addWidget(m_progressPercent);
    m_busyPanel->hide();
}

void frmMain::addItem(QMenu* menu, const QString& caption, const QString& name, const std::function<void()>& action)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (action)
        ConnectGuarded(item, &QAction::triggered, this, OnFailure::EndProgram, action);
}

std::function<void()> frmMain::recordEditor(const QString& table)
{
    return [this, table] {
        m_windows.open(QStringLiteral("frm") + table, [this, table] { return CreateRecordEditor(table, this); });
    };
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();

    // The five items of "基本设置" open their windows for levels 1 and 2 only.
    QMenu* settingsMenu = bar->addMenu(QStringLiteral("基本设置"));
    settingsMenu->setObjectName(QStringLiteral("mnuBas"));
    addItem(settingsMenu, QStringLiteral("管理员设置"), QStringLiteral("mnuAdmin"),
            administration([this] { m_windows.open<frmUser>(this); }));
    addItem(settingsMenu, QStringLiteral("学校管理"), QStringLiteral("mnuManageSchool"),
            administration(recordEditor(QStringLiteral("学校"))));
    addItem(settingsMenu, QStringLiteral("班级管理"), QStringLiteral("mnuClass"),
            administration(recordEditor(QStringLiteral("班级"))));
    addItem(settingsMenu, QStringLiteral("教师管理"), QStringLiteral("mnuManage"),
            administration(recordEditor(QStringLiteral("教师"))));
    addItem(settingsMenu, QStringLiteral("考生管理"), QStringLiteral("mnuManageStudent"),
            administration(recordEditor(QStringLiteral("学生"))));

    // The question editors and the composition windows open for every
    // signed-in user.
    QMenu* questionMenu = bar->addMenu(QStringLiteral("试题录入"));
    questionMenu->setObjectName(QStringLiteral("mnuProblem"));
    addItem(questionMenu, QStringLiteral("类型录入"), QStringLiteral("mnuStep"), recordEditor(QStringLiteral("类型")));
    addItem(questionMenu, QStringLiteral("选择题录入"), QStringLiteral("menLoadXZ"),
            recordEditor(QStringLiteral("选择题")));
    addItem(questionMenu, QStringLiteral("填空题录入"), QStringLiteral("menLoadTK"),
            recordEditor(QStringLiteral("填空题")));
    addItem(questionMenu, QStringLiteral("计算题录入"), QStringLiteral("menLoadJS"),
            recordEditor(QStringLiteral("计算题")));
    addItem(questionMenu, QStringLiteral("简答题录入"), QStringLiteral("menLoadJD"),
            recordEditor(QStringLiteral("简答题")));
    addItem(questionMenu, QStringLiteral("设计题录入"), QStringLiteral("menLoadDesign"),
            recordEditor(QStringLiteral("设计题")));

    m_paperMenu = bar->addMenu(QStringLiteral("试卷"));
    m_paperMenu->setObjectName(QStringLiteral("mnuStart"));
    addItem(m_paperMenu, QStringLiteral("新建随机试卷"), QStringLiteral("mnuNew"),
            [this] { openRandomPaperWindow(QString()); });
    addItem(m_paperMenu, QStringLiteral("手动新建试卷"), QStringLiteral("mnuHandMake"),
            [this] { openHandMadePaperWindow(); });
    addItem(m_paperMenu, QStringLiteral("生成试卷"), QStringLiteral("mnuMake"), [this] { writePaperDocument(); });
    addItem(m_paperMenu, QStringLiteral("生成答案"), QStringLiteral("mnuMakeAnswers"),
            [this] { savePaperDocumentAs(PaperDocumentKind::AnswerKey); });
    addItem(m_paperMenu, QStringLiteral("试卷另存为..."), QStringLiteral("mnuSavePaper"),
            [this] { savePaperDocumentAs(PaperDocumentKind::Paper); });
    addItem(m_paperMenu, QStringLiteral("成绩统计"), QStringLiteral("mnuResults"), [this] { openResultsWindow(); });
    addItem(m_paperMenu, QStringLiteral("考场监控"), QStringLiteral("mnuInvigilate"),
            [this] { openInvigilateWindow(); });
    addItem(m_paperMenu, QStringLiteral("试卷变体..."), QStringLiteral("mnuVariants"), [this] { setPaperVariants(); });
    m_paperMenu->addSeparator()->setObjectName(QStringLiteral("mnuBar"));
    addItem(m_paperMenu, QStringLiteral("删除选中试卷"), QStringLiteral("mnuDel"), [this] { deleteSelectedPaper(); });

    // "关于" and "退出" are menus without items: choosing the title acts.
    QAction* about = bar->addAction(QStringLiteral("关于"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    ConnectGuarded(about, &QAction::triggered, this, OnFailure::EndProgram, [this] { m_windows.open<frmAbout>(this); });
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("mnuEnd"));
    ConnectGuarded(quit, &QAction::triggered, this, OnFailure::EndProgram, [] { EndProgram(0); });
}

void frmMain::ListViewLoadData()
{
    // The rows are read before the list is touched: a failed read leaves
    // the list as it was.
    const QList<ListedPaper> papers = LevelChecks::IsStudent()
        ? PaperListForStudent(CurrentDb().database(), SignIn().CurrentIdentity)
        : PaperListForStaff(CurrentDb().database());

    // The list is refilled on every activation, coming back from a message
    // box too: the selected paper stays selected while it is listed. The
    // items are made first and handed to the list in one batch.
    const QTreeWidgetItem* selected = selectedItem();
    const QString selectedPaper = selected ? selected->text(0) : QString();
    if (m_fileIcon.isNull())
        m_fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> items;
    items.reserve(papers.size());
    QTreeWidgetItem* stillSelected = nullptr;
    for (const ListedPaper& paper : papers) {
        items.append(new PaperItem(paper, m_fileIcon));
        if (selected && paper.name == selectedPaper)
            stillSelected = items.last();
    }
    m_paperList->clear();
    m_paperList->addTopLevelItems(items);
    if (stillSelected)
        m_paperList->setCurrentItem(stillSelected);
}

void frmMain::refreshPaperList()
{
    // Another copy holding the database locked beyond the busy timeout is
    // no failure of a refresh: the list stays as it was, without a word,
    // and the next activation reads it again.
    try {
        ListViewLoadData();
    } catch (const DbError& error) {
        if (!error.isBusy())
            throw;
    }
}

void frmMain::setBusy(bool busy)
{
    m_busyPanel->setVisible(busy);
    QCoreApplication::processEvents();
}

void frmMain::setProgressMaximum(int maximum)
{
    m_progress->setMaximum(maximum);
}

void frmMain::setProgress(int value)
{
    m_progress->setValue(value);
}

void frmMain::setProgressVisible(bool visible)
{
    m_progress->setVisible(visible);
}

bool frmMain::event(QEvent* event)
{
    // Coming back from another window shows the papers as they are now.
    if (event->type() == QEvent::WindowActivate)
        RunGuarded(OnFailure::EndProgram, [this] { refreshPaperList(); });
    return QMainWindow::event(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_paperList->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            RunGuarded(OnFailure::EndProgram, [this] { openSelectedPaper(); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                m_paperMenu->popup(mouse->globalPosition().toPoint());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    RunGuarded(OnFailure::EndProgram, [] { EndProgram(0); });
}

QTreeWidgetItem* frmMain::selectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_paperList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

std::optional<QString> frmMain::confirmSelectedPaper(const QString& before, const QString& after) const
{
    const QTreeWidgetItem* item = selectedItem();
    if (!item)
        return std::nullopt;
    const QString paper = item->text(0);
    if (AppMsgBox(before + paper + after, MsgBox::YesNo | MsgBox::Question) != MsgBox::Yes)
        return std::nullopt;
    return paper;
}

void frmMain::openSelectedPaper()
{
    const QTreeWidgetItem* item = selectedItem();
    if (m_paperList->topLevelItemCount() == 0 || !item)
        return;
    // A window that is open already keeps the paper it shows.
    const QString paper = item->text(0);
    if (LevelChecks::IsStudent()) {
        if (AppMsgBox(QStringLiteral("您确认要进行试卷名为 ") + paper + QStringLiteral("的考试吗?"),
                      MsgBox::YesNo | MsgBox::Question)
            == MsgBox::Yes)
            m_windows.open<frmExamLog>(this, paper, SignIn().CurrentIdentity);
    } else if (LevelChecks::IsTeacher()) {
        m_windows.open<frmStudentLog>(this, paper);
    } else {
        openRandomPaperWindow(paper);
    }
}

void frmMain::openRandomPaperWindow(const QString& paper)
{
    auto* window = m_windows.open<frmExam>(this, paper);
    connect(window, &frmExam::papersChanged, this, &frmMain::ListViewLoadData, Qt::UniqueConnection);
}

void frmMain::openHandMadePaperWindow()
{
    auto* window = m_windows.open<frmHand>(this);
    connect(window, &frmHand::papersChanged, this, &frmMain::ListViewLoadData, Qt::UniqueConnection);
}

void frmMain::writePaperDocument()
{
    m_paperList->setFocus();
    const std::optional<QString> paper =
        confirmSelectedPaper(QStringLiteral("您确认要生成试卷 "), QStringLiteral("对应的试卷文档吗?"));
    if (!paper)
        return;
    setBusy(true);
    // A failure of the writer is reported in a plain box and the program
    // carries on; the progress bar keeps the state it had then.
    BusyPanelProgress progress(*this);
    RunGuarded(OnFailure::ReportAndCarryOn, [&] { WritePaperDocument(*paper, progress); });
    setBusy(false);
}

void frmMain::savePaperDocumentAs(PaperDocumentKind kind)
{
    m_paperList->setFocus();
    const bool key = kind == PaperDocumentKind::AnswerKey;
    const std::optional<QString> paper =
        confirmSelectedPaper(QStringLiteral("您确认要生成试卷 "),
                             key ? QStringLiteral("对应的答案文档吗?") : QStringLiteral("对应的试卷文档吗?"));
    if (!paper)
        return;
    const QString title = key ? QStringLiteral("生成答案") : QStringLiteral("试卷另存为");
    std::optional<QString> variant;
    RunGuarded(OnFailure::ReportAndCarryOn, [&] { variant = chooseVariantToWrite(*paper, title); });
    if (!variant)
        return;
    // The file type is chosen in the dialog: .docx, or .pdf written by LibreOffice.
    const std::optional<QString> path = AppServices::instance().chooseFile(
        true, title, QStringLiteral("Word 文档 (*.docx);;PDF 文件 (*.pdf)"),
        SuggestedDocumentName(variant->isEmpty() ? *paper : VariantPaperName(*paper, *variant), kind));
    if (!path)
        return;
    setBusy(true);
    BusyPanelProgress progress(*this);
    RunGuarded(OnFailure::ReportAndCarryOn, [&] { WritePaperDocumentAs(*paper, kind, *path, progress, *variant); });
    setBusy(false);
}

std::optional<QString> frmMain::chooseVariantToWrite(const QString& paper, const QString& title)
{
    const int variants = PaperVariantSettings::VariantsOf(CurrentDb(), paper).count;
    if (variants < 2)
        return QString();
    const std::optional<QString> typed =
        InputBox(QStringLiteral("试卷 %1 分A卷到%2卷发给考生。要写哪一卷?请输入卷的字母,不填则写原卷。")
                     .arg(paper, PaperVariant::Letter(variants - 1)),
                 title, QString());
    if (!typed)
        return std::nullopt;
    const QString letter = typed->trimmed().toUpper();
    // A letter of no variant is refused with its message.
    if (!letter.isEmpty())
        PaperVariantSettings::VariantOfLetter(CurrentDb(), paper, letter);
    return letter;
}

bool frmMain::staffSignedIn() const
{
    if (LevelChecks::IsStudent() || LevelChecks::NobodySignedIn()) {
        AppMsgBox(LevelChecks::PermissionRefused, MsgBox::Information);
        return false;
    }
    return true;
}

std::optional<QString> frmMain::selectedPaperOfStaff() const
{
    if (!staffSignedIn())
        return std::nullopt;
    const QTreeWidgetItem* item = selectedItem();
    if (!item) {
        AppMsgBox(QStringLiteral("请先选择试卷。"), MsgBox::Information);
        return std::nullopt;
    }
    return item->text(0);
}

void frmMain::openResultsWindow()
{
    // The results are for teachers and system users: a student sees no marks.
    const std::optional<QString> paper = selectedPaperOfStaff();
    if (!paper)
        return;
    // A window that is open already keeps the paper it shows.
    m_windows.open<frmResults>(this, *paper);
}

void frmMain::openInvigilateWindow()
{
    // The console is the invigilator's: teachers and system users.
    if (!staffSignedIn())
        return;
    // Without a selected paper the console opens on the first; its chooser
    // takes it to any other.
    const QTreeWidgetItem* item = selectedItem();
    m_windows.open<frmInvigilate>(this, item ? item->text(0) : QString());
}

void frmMain::setPaperVariants()
{
    // A paper's variants are the staff's: teachers and system users.
    const std::optional<QString> selected = selectedPaperOfStaff();
    if (!selected)
        return;
    const QString paper = *selected;
    // A count out of range is refused with its message and nothing stored.
    RunGuarded(OnFailure::ReportAndCarryOn, [&] {
        const int count = PaperVariantSettings::VariantsOf(CurrentDb(), paper).count;
        const std::optional<QString> typed =
            InputBox(QStringLiteral("试卷 %1 分几种变体(A卷、B卷……)发给考生?请输入1到%2,1为不分变体。")
                         .arg(paper)
                         .arg(PaperVariant::MostVariants),
                     QStringLiteral("试卷变体"), QString::number(count));
        if (!typed)
            return;
        const PaperVariantSettings::Variants stored =
            PaperVariantSettings::SetVariants(CurrentDb(), paper, typed->trimmed().toInt(), std::nullopt);
        AppMsgBox(stored.count > 1 ? QStringLiteral("试卷 %1 分A卷到%2卷发给考生,每位考生按考号得到其中一卷。")
                                         .arg(paper, PaperVariant::Letter(stored.count - 1))
                                   : QStringLiteral("试卷 %1 不分变体,考生都按原卷作答。").arg(paper),
                  MsgBox::Information);
    });
}
void frmMain::deleteSelectedPaper()
{
    const std::optional<QString> paper =
        confirmSelectedPaper(QStringLiteral("您确认要删除试卷名为 "), QStringLiteral("对应的试卷文档吗?"));
    if (!paper)
        return;
    DeletePaperWithAnswers(CurrentDb().database(), *paper);
    ListViewLoadData();
}
