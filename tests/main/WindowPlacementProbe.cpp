// The child of tst_WindowPlacement: the program's windows on a real X
// display under a real window manager. It opens them the way the program
// does (the start screen, the administrator sign-in, the record editors from
// the main window's menu, the examination and grading windows from its
// paper list), lets each settle, and prints every place the window manager
// showed its frame at, the settled one last, read from the X server itself,
// not from Qt:
//
//   screen X Y W H          the screen
//   available X Y W H       the screen without the desktop's panels
//   frame NAME X Y W H      a place of a window's frame (the main window's is "frmMain")
//
// Lines that start with "error" say why it could not go on.

#include "MainWindowFolder.h"
#include "core/AppServices.h"
#include "core/modDeclare.h"
#include "main/frmMain.h"
#include "signin/frmLogo.h"
#include "support/ScriptedServices.h"
#include "ui/MainWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

const QString Paper = QStringLiteral("期中测验");
const QString Student = QStringLiteral("202401010001");

// Asks the X server directly: Qt's own idea of a frame is what is tested.
// It follows every window at the top of the screen (the window manager's
// frames), to tell every place a frame was shown at, not only the last.
class XServer final
{
public:
    XServer() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!connected())
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~XServer() { xcb_disconnect(m_connection); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

    // Whether a window manager runs: it names its check window on the root.
    bool windowManagerRuns()
    {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
        if (!atom)
            return false;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool runs = atom->atom != XCB_ATOM_NONE && property && xcb_get_property_value_length(property) > 0;
        std::free(property);
        std::free(atom);
        return runs;
    }

    // The outermost window that holds the given one below the root: the
    // window manager's frame, once it has reparented the window.
    xcb_window_t frameOf(xcb_window_t window)
    {
        xcb_window_t outer = window;
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, outer), nullptr);
            if (!tree)
                return XCB_WINDOW_NONE;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == m_root || parent == XCB_WINDOW_NONE)
                return outer;
            outer = parent;
        }
    }

    QRect geometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return {};
        const int border = geometry->border_width;
        const QRect result(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        std::free(geometry);
        return result;
    }

    // Takes in what happened to the windows at the top of the screen.
    void follow()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == m_root)
                    m_frames[created->window].now =
                        rect(created->x, created->y, created->width, created->height, created->border_width);
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configured->event == m_root) {
                    Frame& frame = m_frames[configured->window];
                    frame.now = rect(configured->x, configured->y, configured->width, configured->height,
                                     configured->border_width);
                    if (frame.mapped)
                        frame.shownAt.append(frame.now);
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped->event == m_root) {
                    Frame& frame = m_frames[mapped->window];
                    frame.mapped = true;
                    frame.shownAt.append(frame.now);
                }
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
    }

    // Every place and size the frame was shown at, in order, without repeats.
    QList<QRect> shownAt(xcb_window_t frame)
    {
        follow();
        QList<QRect> places;
        for (const QRect& place : m_frames.value(frame).shownAt) {
            if (places.isEmpty() || places.last() != place)
                places.append(place);
        }
        return places;
    }

private:
    struct Frame
    {
        QRect now;
        bool mapped = false;
        QList<QRect> shownAt;
    };
    static QRect rect(int x, int y, int width, int height, int border)
    {
        return QRect(x, y, width + 2 * border, height + 2 * border);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QHash<xcb_window_t, Frame> m_frames;
};

void print(const char* what, const QString& name, const QRect& r)
{
    std::printf("%s%s%s %d %d %d %d\n", what, name.isEmpty() ? "" : " ", qPrintable(name), r.x(), r.y(), r.width(),
                r.height());
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* why)
{
    std::printf("error %s\n", why);
    std::fflush(stdout);
    std::_Exit(2);
}

// Waits until the window is shown and its frame has stayed where it is for
// a while (the window manager and the placing have both done their part),
// then tells every place its frame was shown at.
void report(XServer& x, QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window, 10000))
        fail("a window was never shown");
    constexpr int StableReads = 10;
    const xcb_window_t inside = xcb_window_t(window->winId());
    QRect last;
    int stable = 0;
    for (int read = 0; read < 200 && stable < StableReads; ++read) {
        QTest::qWait(50);
        x.follow();
        const QRect now = x.geometry(x.frameOf(inside));
        stable = now == last ? stable + 1 : 0;
        last = now;
    }
    if (stable < StableReads)
        fail("a window kept moving");
    const QList<QRect> places = x.shownAt(x.frameOf(inside));
    if (places.isEmpty() || places.last() != last)
        fail("the frame's places were not followed");
    for (const QRect& place : places)
        print("frame", window->objectName(), place);
}

QWidget* shownWindow(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits(className))
            return window;
    }
    fail("an expected window did not open");
}

void closeAndReport(XServer& x, QWidget* window)
{
    report(x, window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openPaperAs(TestFolder& folder, QWidget* main, const QString& level, const QString& identity)
{
    SignIn().CurrentLevel = level;
    SignIn().CurrentIdentity = identity;
    static_cast<frmMain*>(main)->ListViewLoadData();
    auto* lvw = main->findChild<QTreeWidget*>(QStringLiteral("lvw"));
    QTreeWidgetItem* item = lvw->findItems(Paper, Qt::MatchExactly).value(0);
    if (!item)
        fail("the paper is not listed");
    const QPoint where = lvw->visualItemRect(item).center();
    folder.services().queueAnswer(MsgBox::Yes);
    QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(lvw->viewport(), Qt::LeftButton, {}, where);
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    XServer x;
    if (!x.connected())
        fail("no X display");
    for (int wait = 0; wait < 200 && !x.windowManagerRuns(); ++wait)
        QTest::qWait(50);
    if (!x.windowManagerRuns())
        fail("no window manager");

    MainWindowFolder folder;
    folder.exec(
        QStringLiteral(
            "INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, '选择题', 1, 5, '全部')"),
        {Paper});
    folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES (?, '张伟', '全部')"), {Student});
    const QScreen* screen = QGuiApplication::primaryScreen();
    print("screen", QString(), screen->geometry());
    print("available", QString(), screen->availableGeometry());

    // The start, as the program starts: the start screen, centred on the
    // hidden main window, hands over to the administrator sign-in.
    RealMainWindow();
    auto* logo = new frmLogo;
    logo->show();
    report(x, logo);
    auto* cmdAdmin = logo->findChild<QPushButton*>(QStringLiteral("cmdAdmin"));
    cmdAdmin->click();
    closeAndReport(x, shownWindow("frmLogin"));

    // Signed in: the main window, and the editors from its menus.
    SignIn().CurrentLevel = QStringLiteral("1");
    SignIn().CurrentIdentity = QStringLiteral("admin");
    QWidget* main = RealMainWindow().widget();
    main->show();
    report(x, main);
    for (const char* item : {"mnuManageSchool", "mnuClass", "mnuManage", "mnuManageStudent", "mnuStep", "menLoadXZ",
                             "menLoadTK", "menLoadJS", "menLoadJD", "menLoadDesign"}) {
        main->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        closeAndReport(x, shownWindow("BoundEditor"));
    }

    openPaperAs(folder, main, QStringLiteral("-1"), Student);
    closeAndReport(x, shownWindow("frmExamLog"));
    openPaperAs(folder, main, QStringLiteral("-2"), QStringLiteral("王芳"));
    closeAndReport(x, shownWindow("frmStudentLog"));
    return 0;
}
