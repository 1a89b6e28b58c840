#pragma once

#include <QStringList>

// examdb import OLD.mdb NEW.mdb [--doc FOLDER] [--codepage NAME]: brings an
// old Access database and its Doc folder over into a new database, and
// prints what it carried over and what it left. Returns the exit status.
int ImportCommand(const QStringList& arguments);
