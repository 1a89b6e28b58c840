/*
 * Runs the commands that change a paper's time, its full screen setting or a server's schema. A
 * command first checks its arguments and returns 2 with a usage or value message if they are
 * wrong, without opening a database. The work then goes as a lambda through run, which turns an
 * AppError into a printed message and status 1. Four of the commands open their database with
 * openDatabase; UpgradeCommand makes its own setup connection, because it works on a schema of an
 * older version.
 */
#include "ExamTimeCommand.h"

#include "ConsoleStreams.h"
#include "core/AppError.h"
#include "core/Schema.h"
#include "core/ServerConnection.h"
#include "core/ServerSchema.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamClock.h"
#include "domain/ExamLength.h"
#include "domain/ExamRoom.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

const QString ServerPrefix = QStringLiteral("server:");

// The database of the argument: a file that exists, or a server.
std::unique_ptr<clsCurrentDb> openDatabase(const QString& argument)
{
    if (argument.startsWith(ServerPrefix))
        return std::make_unique<clsCurrentDb>(ServerConnection::Parse(argument.mid(ServerPrefix.size())), QString());
    // Checked first, so that a mistyped path is reported instead of being opened as a database.
    if (!QFileInfo(argument).isFile())
        throw AppError(QStringLiteral("%1 is no database file.").arg(argument));
    return std::make_unique<clsCurrentDb>(argument);
}

// Who recorded a time change: the user who ran examdb.
QString operatorName()
{
    // Without USER in the environment the record reads "examdb ?".
    const QString user = qEnvironmentVariable("USER");
    return QStringLiteral("examdb ") + (user.isEmpty() ? QStringLiteral("?") : user);
}

// The value after option, removed from arguments with it; empty when absent.
std::optional<QString> takeOption(QStringList& arguments, const QString& option)
{
    // Given DB P 10 --why ill, taking --why returns ill and leaves DB P 10. An option that stands
    // last without a value also gives nullopt and stays in the list.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

std::optional<int> wholeNumber(const QString& text)
{
    // toInt reports text that is not a whole number, or is too large for an int, through ok; a
    // plain 0 would look like a valid entry.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Runs the command's work, reporting a refusal or a database failure.
template <typename Work> int run(Work work)
{
    try {
        work();
        return 0;
    } catch (const AppError& failure) {
        err() << failure.description() << "\n";
        return 1;
    }
}

}

int SetLengthCommand(const QStringList& arguments)
{
    if (arguments.size() != 3) {
        err() << "usage: examdb set-length DB PAPER MINUTES|none\n";
        return 2;
    }
    const bool none = arguments.at(2) == QLatin1String("none");
    const ExamLength::MinutesText minutes = ExamLength::ParseMinutes(none ? QString() : arguments.at(2));
    // No minutes are accepted only with the word none. An empty argument is refused, so that it
    // cannot remove a paper's length by accident.
    if (!minutes.valid || (!none && !minutes.minutes)) {
        err() << ExamLength::InvalidMinutesMessage() << "\n";
        return 2;
    }
    return run([&] {
        const auto db = openDatabase(arguments.at(0));
        ExamLength::SetExamMinutes(*db, arguments.at(1), minutes.minutes);
        if (minutes.minutes)
            out() << "The paper " << arguments.at(1) << " now runs for " << *minutes.minutes << " minutes.\n";
        else
            out() << "The paper " << arguments.at(1) << " now runs for the fixed 60 seconds.\n";
    });
}

int SetFullScreenCommand(const QStringList& arguments)
{
    // Anything but on or off is refused, so below a value that is not on must be off.
    if (arguments.size() != 3 || (arguments.at(2) != QLatin1String("on") && arguments.at(2) != QLatin1String("off"))) {
        err() << "usage: examdb set-fullscreen DB PAPER on|off\n";
        return 2;
    }
    const bool on = arguments.at(2) == QLatin1String("on");
    return run([&] {
        const auto db = openDatabase(arguments.at(0));
        ExamRoom::SetFullScreen(*db, arguments.at(1), on);
        out() << "The paper " << arguments.at(1)
              << (on ? " is now taken full screen.\n" : " is now taken in a window.\n");
    });
}
int ExtraTimeCommand(const QStringList& arguments)
{
    QStringList rest = arguments;
    // The reason is taken out first, together with its value, so that a reason that happens to
    // read --student or --all is not mistaken for an option.
    const std::optional<QString> why = takeOption(rest, QStringLiteral("--why"));
    const std::optional<QString> student = takeOption(rest, QStringLiteral("--student"));
    // removeAll returns how many it removed, so this is true for exactly one --all.
    const bool all = rest.removeAll(QStringLiteral("--all")) == 1;
    const std::optional<int> minutes = rest.size() == 3 ? wholeNumber(rest.at(2)) : std::nullopt;
    // The two sides are equal when both --all and --student are given or neither is, and both
    // cases are refused. From here on an empty student means all students of the paper.
    if (!why || !minutes || all == student.has_value()) {
        err() << "usage: examdb extra-time DB PAPER MINUTES --student KH|--all --why TEXT\n";
        return 2;
    }
    return run([&] {
        const auto db = openDatabase(rest.at(0));
        ExamClock::GrantExtraMinutes(*db, rest.at(1), student, *minutes, operatorName(), *why);
        out() << "Granted " << *minutes << " minutes more on " << rest.at(1) << " to "
              << (student ? *student : QStringLiteral("every student")) << ".\n";
    });
}

int RestartCommand(const QStringList& arguments)
{
    QStringList rest = arguments;
    const std::optional<QString> why = takeOption(rest, QStringLiteral("--why"));
    // Counted after --why and its text are gone, which leaves the database, the paper and the
    // student.
    if (!why || rest.size() != 3) {
        err() << "usage: examdb restart DB PAPER KH --why TEXT\n";
        return 2;
    }
    return run([&] {
        const auto db = openDatabase(rest.at(0));
        ExamClock::AllowRestart(*db, rest.at(1), rest.at(2), operatorName(), *why);
        out() << rest.at(2) << " may start " << rest.at(1) << " again.\n";
    });
}

int UpgradeCommand(const QStringList& arguments)
{
    if (arguments.size() != 2 || arguments.at(0) != QLatin1String("--server")) {
        err() << "usage: examdb upgrade --server SERVER\n";
        return 2;
    }
    const QString name = QStringLiteral("examdb-upgrade");
    return run([&] {
        const ServerConnection connection = ServerConnection::Parse(arguments.at(1));
        connection.openForSetup(name, QString());
        // Declared outside the block because it is printed after the connection has been removed.
        int found = 0;
        {
            QSqlDatabase database = QSqlDatabase::database(name, false);
            try {
                found = ServerSchema::Upgrade(database);
            } catch (const AppError&) {
                // The handle is replaced by an empty one before removeDatabase, since Qt wants no
                // handle left on a connection that is removed. On the normal path the end of the
                // block does this. The error then goes on to run.
                database.close();
                database = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
                throw;
            }
            database.close();
        }
        QSqlDatabase::removeDatabase(name);
        out() << "The schema on " << connection.display() << " was of version " << found << " and is now of version "
              << Schema::CurrentVersion << ".\n";
    });
}
