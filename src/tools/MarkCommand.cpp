/*
 * Marks one paper from the command line: the argument count and the database path are checked
 * before the database is opened, and AutoMarking does the work. The exit status is 2 for wrong
 * usage, 1 for a missing file or an exception, and 0 otherwise.
 */
#include "MarkCommand.h"

#include "core/clsCurrentDb.h"
#include "domain/AutoMarking.h"

#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

// The records name the system's user who ran the command.
QString commandUser()
{
    // LOGNAME counts only when USER is not set at all.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return QStringLiteral("examdb:") + user;
}

}

int MarkCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "usage: examdb mark DB PAPER\n";
        return 2;
    }
    if (!QFileInfo(arguments.at(0)).isFile()) {
        err << arguments.at(0) << " is no database file.\n";
        return 1;
    }
    try {
        clsCurrentDb db(arguments.at(0));
        const int marked = AutoMarking::MarkPaper(db, arguments.at(1), QString(), commandUser());
        out << "Marked " << marked << " answers of " << arguments.at(1) << ".\n";
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 1;
    }
    return 0;
}
