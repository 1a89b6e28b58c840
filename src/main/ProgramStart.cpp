#include "ProgramStart.h"

#include "core/clsCurrentDb.h"
#include "frmMain.h"
#include "signin/frmLogo.h"

void StartExamSystem()
{
    CurrentDb();
    // Made hidden; a sign-in shows it.
    new frmMain;
    (new frmLogo)->show();
}
