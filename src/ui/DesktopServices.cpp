#include "DesktopServices.h"

#include "core/modIni.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {
// The program's windows stay on top of the desktop: a box must stay above
// them, or a modal question could hide behind the window that asked it.
void keepAboveTheProgram(QWidget* box)
{
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// How long a wait for the database lasts before it shows, and how often the
// windows are painted again while it lasts.
constexpr int WaitSignAfterMs = 100;
constexpr int RepaintEveryMs = 100;

// An input box is at least this wide, so that a typical network path shows whole.
constexpr int MinimumInputBoxWidth = 600;

// Widens the box to show its text whole: at least MinimumInputBoxWidth, more
// for a longer text, never wider than the screen.
void fitToText(QInputDialog& box)
{
    const auto* edit = box.findChild<QLineEdit*>();
    const QFontMetrics metrics = edit->fontMetrics();
    // What the line edit adds around its text (frame, inner margins): its
    // smallest width holds one widest character.
    const int editChrome = edit->minimumSizeHint().width() - metrics.maxWidth();
    // The box's own margins, as its layout will take them from the style.
    const QStyle* style = box.style();
    const int margins = style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box)
        + style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box);
    // One character more leaves room for the cursor behind the text.
    const int wanted = metrics.horizontalAdvance(box.textValue()) + metrics.averageCharWidth() + editChrome + margins;
    int width = std::max(MinimumInputBoxWidth, wanted);
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    box.resize(width, box.sizeHint().height());
}
}

int DesktopServices::messageBox(const QString& prompt, int flags, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    keepAboveTheProgram(&box);
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? DisplayName() : title);
    const int icon = flags & 0x70;
    if (icon == MsgBox::Information)
        box.setIcon(QMessageBox::Information);
    else if (icon == MsgBox::Question)
        box.setIcon(QMessageBox::Question);
    else if (icon == 48)
        box.setIcon(QMessageBox::Warning);
    else if (icon == 16)
        box.setIcon(QMessageBox::Critical);

    struct Choice
    {
        QMessageBox::StandardButton button;
        int code;
    };
    QList<Choice> choices;
    switch (flags & 0x0F) {
    case MsgBox::OkCancel:
        choices = {{QMessageBox::Ok, MsgBox::Ok}, {QMessageBox::Cancel, MsgBox::Cancel}};
        break;
    case MsgBox::YesNo:
        choices = {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}};
        break;
    case MsgBox::RetryCancel:
        choices = {{QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Cancel, MsgBox::Cancel}};
        break;
    default:
        choices = {{QMessageBox::Ok, MsgBox::Ok}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.first().button);
    const int pressed = box.exec();
    for (const Choice& c : choices) {
        if (pressed == c.button)
            return c.code;
    }
    // Closed with Escape or the close box: the last choice (No, Cancel or OK).
    return choices.last().code;
}

std::optional<QString> DesktopServices::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    QInputDialog box(QApplication::activeWindow());
    keepAboveTheProgram(&box);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    fitToText(box);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> DesktopServices::chooseFile(bool saving, const QString& title, const QString& filter,
                                                   const QString& suggestedName)
{
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), filter);
    keepAboveTheProgram(&dialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving)
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void DesktopServices::endProgram(int exitCode)
{
    ExitProcess(exitCode);
}

void DesktopServices::beep()
{
    QApplication::beep();
}

bool DesktopServices::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopServices::startProgram(const QString& path)
{
    return QProcess::startDetached(path, {});
}

QDateTime DesktopServices::now()
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<RepeatingTimer> DesktopServices::startRepeatingTimer(int intervalMs, std::function<void()> tick)
{
    return MakeEventLoopTimer(intervalMs, std::move(tick));
}

quint64 DesktopServices::randomSeed()
{
    return QRandomGenerator::system()->generate64();
}

DesktopServices::~DesktopServices()
{
    endWaitSign();
}

void DesktopServices::whileDatabaseBusy(int waitedMs) noexcept
{
    if (waitedMs < WaitSignAfterMs)
        return;
    if (!m_waitSignShown) {
        m_waitSignShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs when the event loop runs again: after the wait.
        QMetaObject::invokeMethod(
            &m_waitSignContext, [this] { endWaitSign(); }, Qt::QueuedConnection);
        m_sincePainted.invalidate();
    }
    if (m_sincePainted.isValid() && m_sincePainted.elapsed() < RepaintEveryMs)
        return;
    // Painting alone: repaint() paints at once, without the event loop.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible())
            window->repaint();
    }
    m_sincePainted.start();
}

void DesktopServices::endWaitSign()
{
    if (!m_waitSignShown)
        return;
    m_waitSignShown = false;
    // The services may outlive the application object at the very end.
    if (QCoreApplication::instance())
        QApplication::restoreOverrideCursor();
}
