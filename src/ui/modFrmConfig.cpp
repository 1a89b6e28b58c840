#include "modFrmConfig.h"

#include "Controls.h"
#include "FrameExtents.h"
#include "MainWindowHost.h"
#include "core/AppServices.h"
#include "core/DocumentNames.h"
#include "core/modIni.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

bool isProgramWindow(const QWidget* widget)
{
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// The list is read after the combo is emptied, as a failed read leaves it empty.
void replaceItems(QComboBox* combo, QStringList (*names)())
{
    combo->setEditText(QString());
    combo->clear();
    combo->addItems(names());
    combo->setEditText(QString());
}

// Places a window by its frame as it is shown. Before the window is first
// mapped the window manager is asked for the frame it will get, and the
// window is placed by that, so that it appears where it belongs. When that
// cannot be known (no X11, a window manager that does not tell), the window
// appears placed by its inner size, and is placed once more as soon as its
// frame is known.
class PlaceWhenShown final : public QObject
{
public:
    PlaceWhenShown(QWidget* window, std::function<QPoint(const QSize&)> place)
        : QObject(window)
        , m_window(window)
        , m_place(std::move(place))
    {
        setObjectName(QStringLiteral("PlaceWhenShown"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !m_waitingForFrame) {
            if (const std::optional<QMargins> frame = FrameExtents::ofUnmappedWindow(m_window)) {
                // The window's own position, inside the frame: the window
                // manager then keeps it and puts the frame around it.
                const QSize size = m_window->size();
                const QPoint frameTopLeft = m_place(size.grownBy(*frame));
                m_window->setGeometry(QRect(frameTopLeft + QPoint(frame->left(), frame->top()), size));
                finish();
                return false;
            }
            m_waitingForFrame = true;
        }
        const bool placed = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
        const bool framed = m_window->frameGeometry().size() != m_window->size();
        if (m_waitingForFrame && placed && framed && m_window->isVisible()) {
            m_window->move(m_place(m_window->frameGeometry().size()));
            finish();
        }
        return false;
    }

private:
    void finish()
    {
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    std::function<QPoint(const QSize&)> m_place;
    bool m_waitingForFrame = false;
};
}

QString AppTitle()
{
    return ApplicationTitle();
}

void MarkFormCaptions()
{
    const QString title = AppTitle();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!isProgramWindow(window))
            continue;
        if (!window->windowTitle().contains(title))
            window->setWindowTitle(window->windowTitle() + QLatin1Char('-') + title);
    }
}

int AppMsgBox(const QString& prompt, int flags)
{
    return AppServices::instance().messageBox(prompt, flags, MessageTitle());
}

bool CheckRequiredFields(QWidget* window)
{
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // Text boxes are the fields that can be required, combo boxes are not.
        if (control->property("tag").toString() != QLatin1String("1") || qobject_cast<QComboBox*>(control))
            continue;
        const std::optional<QString> text = BoxText(control);
        if (!text || !text->isEmpty())
            continue;
        AppMsgBox(QStringLiteral("必填项,不允许为空!"), MsgBox::Information);
        control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool ConfirmDelete()
{
    return AppMsgBox(QStringLiteral("您确认删除对应的信息?"), MsgBox::YesNo | MsgBox::Question) == MsgBox::Yes;
}

void SetTopMost(QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const bool wasVisible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setGeometry(geometry);
    if (wasVisible)
        window->show();
}

void ConfigureForm(QWidget* window)
{
    SetTopMost(window);

    // The program creates the main window before any other; a window shown
    // without one is centred on the screen, as the main window is.
    if (MainWindowHost::exists())
        CentreWindowOn(window, MainWindowHost::instance().widget()->frameGeometry());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreWindowOn(window, screen->availableGeometry());

    MarkFormCaptions();

    const QList<QComboBox*> combos = window->findChildren<QComboBox*>();
    for (QComboBox* combo : combos) {
        if (combo->objectName() == QLatin1String("comSection"))
            FillCategoryCombo(combo);
        else if (combo->objectName() == QLatin1String("comSchool"))
            FillSchoolCombo(combo);
        else if (combo->objectName() == QLatin1String("comClass"))
            FillClassCombo(combo);
    }
}

void PlaceWindow(QWidget* window, const std::function<QPoint(const QSize& frame)>& place)
{
    window->move(place(window->frameGeometry().size()));
    // A placing asked for earlier gives way to this one.
    delete window->findChild<QObject*>(QStringLiteral("PlaceWhenShown"), Qt::FindDirectChildrenOnly);
    if (!window->isVisible())
        new PlaceWhenShown(window, place);
}

void CentreWindowOn(QWidget* window, const QRect& area)
{
    PlaceWindow(window, [area](const QSize& frame) {
        return QPoint(area.width() / 2 + area.left() - frame.width() / 2,
                      area.height() / 2 + area.top() - frame.height() / 2);
    });
}

void FillClassCombo(QComboBox* combo)
{
    replaceItems(combo, ClassNames);
}

void FillSchoolCombo(QComboBox* combo)
{
    replaceItems(combo, SchoolNames);
}

void FillCategoryCombo(QComboBox* combo)
{
    const QString text = combo->currentText();
    combo->addItems(CategoryNames());
    if (combo->isEditable())
        combo->setEditText(text);
}

void OpenAttachment(const QString& path)
{
    // Only a document of the Doc folder is opened: a path that climbs out of
    // it, names another folder or reaches out through a link opens nothing.
    const QFileInfo given(QDir::fromNativeSeparators(path));
    const QString docFolder = QDir::cleanPath(QDir::fromNativeSeparators(DocFolder()));
    if (QDir::cleanPath(given.path()).compare(docFolder, Qt::CaseInsensitive) != 0)
        return;
    const QString document = ResolveDocumentName(DocFolder(), given.fileName());
    if (!document.isEmpty())
        AppServices::instance().openDocument(document);
}
