#include "DesktopServices.h"

#include "core/modIni.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {
// The program's windows stay on top of the desktop: a box must stay above
// them, or a modal question could hide behind the window that asked it.
void keepAboveTheProgram(QWidget* box)
{
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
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

    struct Choice { QMessageBox::StandardButton button; int code; };
    QList<Choice> choices;
    switch (flags & 0x0F) {
    case MsgBox::OkCancel:
        choices = {{QMessageBox::Ok, MsgBox::Ok}, {QMessageBox::Cancel, MsgBox::Cancel}};
        break;
    case MsgBox::YesNo:
        choices = {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}};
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

std::optional<QString> DesktopServices::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog box(QApplication::activeWindow());
    keepAboveTheProgram(&box);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void DesktopServices::endProgram(int exitCode)
{
    std::fflush(nullptr);
    std::exit(exitCode);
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
