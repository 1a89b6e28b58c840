#include "AppServices.h"

#include "DesktopServices.h"

namespace {
std::unique_ptr<AppServices>& installed()
{
    static std::unique_ptr<AppServices> service = std::make_unique<DesktopServices>();
    return service;
}
}

AppServices& AppServices::instance()
{
    return *installed();
}

std::unique_ptr<AppServices> AppServices::install(std::unique_ptr<AppServices> service)
{
    std::swap(installed(), service);
    return service;
}

void PlainMsgBox(const QString& prompt)
{
    AppServices::instance().messageBox(prompt, MsgBox::OkOnly, QString());
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return AppServices::instance().inputBox(prompt, title, defaultText);
}

void EndProgram(int exitCode)
{
    AppServices::instance().endProgram(exitCode);
    Q_UNREACHABLE();
}

void Beep()
{
    AppServices::instance().beep();
}
