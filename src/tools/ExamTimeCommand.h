#pragma once

#include <QStringList>

// The commands of the exam room's time, on a database file or, as
// "server:SQLSERVER", on a server (signed in as the user of the password
// file):
//   examdb set-length DB PAPER MINUTES|none
//       the paper's length (1 to 600 minutes; none: the fixed minute);
//   examdb extra-time DB PAPER MINUTES --student KH|--all --why TEXT
//       extra minutes for one student or every student of the paper;
//   examdb restart DB PAPER KH --why TEXT
//       lets the student start the paper again with its whole time.
//   examdb set-fullscreen DB PAPER on|off
//       whether the paper is taken full screen;
// The time changes are recorded with the user who ran examdb.
int SetLengthCommand(const QStringList& arguments);
int ExtraTimeCommand(const QStringList& arguments);
int RestartCommand(const QStringList& arguments);
int SetFullScreenCommand(const QStringList& arguments);

// examdb upgrade --server SQLSERVER: brings an older schema on the server up
// to this program's version, run by the technician as the superuser or the
// database's owner (a file is brought up to date when it is opened).
int UpgradeCommand(const QStringList& arguments);
