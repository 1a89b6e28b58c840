#include "ProgramStart.h"

#include "core/clsCurrentDb.h"
#include "signin/frmLogo.h"
#include "ui/MainWindowHost.h"

void StartExamSystem()
{
    CurrentDb();
    MainWindowHost::instance();
    (new frmLogo)->show();
}
