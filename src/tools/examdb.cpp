// examdb: creates the program's database.
//
//   examdb create PATH [--admin-password-file FILE]
//       a new database with the schema and the first super administrator
//       "admin", whose password is asked twice on the terminal (or read from
//       the first line of FILE);
//   examdb create --server SERVER [--roles PREFIX] [--admin-password-file FILE | --empty]
//       the schema in an empty database of a PostgreSQL server (SERVER as
//       the settings' SqlServer: host[:port]/database or a service name),
//       connected as libpq's default role, which must be a superuser; the
//       roles PREFIX_owner, PREFIX_staff and PREFIX_room (PREFIX: the
//       database's name), and the super administrator as above, or with
//       --empty no row at all, for examdb copy; the login roles' passwords
//       are the technician's to set (see README);
//   examdb copy SOURCE TARGET
//       a whole database copied from a file to a server or back (see
//       CopyCommand.h);
//   examdb demo PATH [--password-file FILE]
//       a new database filled with a demonstration school; the password of
//       its system users and teachers is asked on the terminal (or read from
//       FILE); with no terminal one is made at random and printed once;
//   examdb import OLD.mdb NEW.mdb [--doc FOLDER] [--codepage NAME]
//       a new database with the tables of an old Access database and its
//       Doc folder (see ImportCommand.h);
//   examdb document PATH PAPER OUT.docx|OUT.pdf [--answers] [--variant X] [--doc FOLDER]
//       the paper's document, or its answer key, with the documents of the
//       Doc folder beside the database (or of FOLDER), as .docx or PDF;
//   examdb import-roster DB FILE
//       schools, classes, teachers and students from a spreadsheet, every
//       row checked before anything is stored (see RosterCommand.h);
//   examdb export-roster DB TABLE OUT.xlsx
//       one roster table to a workbook;
//   examdb import-questions DB FILE [--doc FOLDER]
//       questions from a Word document in the template or a spreadsheet,
//       every question checked before anything is stored (see
//       QuestionCommand.h);
//   examdb export-questions DB OUT.docx|OUT.xlsx [--kind K] [--category C] [--doc FOLDER]
//       the bank, or one kind or category of it, to a document in the
//       template or a workbook;
//   examdb mark DB PAPER
//       marks the paper's choice and fill-in answers that have no mark yet
//       (see MarkCommand.h);
//   examdb results DB PAPER OUT.csv|OUT.xlsx
//       the paper's results per student, class, question and answer to a
//       CSV file or a workbook (see ResultsCommand.h);
//   examdb set-length DB PAPER MINUTES|none
//   examdb extra-time DB PAPER MINUTES --student KH|--all --why TEXT
//   examdb restart DB PAPER KH --why TEXT
//   examdb set-fullscreen DB PAPER on|off
//   examdb upgrade --server SERVER
//       the exam room's time and the server's schema (see ExamTimeCommand.h);
//   examdb set-variants DB PAPER N [--seed S]
//       the paper handed out in N variants A, B, ... (see VariantCommand.h);
//   examdb --version
//       the program's version, as "examdb 1.0.0".

#include "ConsoleStreams.h"
#include "CopyCommand.h"
#include "DocumentCommand.h"
#include "ExamTimeCommand.h"
#include "ImportCommand.h"
#include "MarkCommand.h"
#include "QuestionCommand.h"
#include "ResultsCommand.h"
#include "RosterCommand.h"
#include "VariantCommand.h"
#include "core/DbError.h"
#include "core/ExamVersion.h"
#include "core/ServerConnection.h"
#include "core/ServerSchema.h"
#include "core/clsCurrentDb.h"
#include "core/modIni.h"
#include "demo/DemoData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int usage()
{
    err() << "usage: examdb create PATH [--admin-password-file FILE]\n"
             "       examdb create --server SERVER [--roles PREFIX] [--admin-password-file FILE | --empty]\n"
             "       examdb copy SOURCE TARGET\n"
             "       examdb demo PATH [--password-file FILE]\n"
             "       examdb import OLD.mdb NEW.mdb [--doc FOLDER] [--codepage NAME]\n"
             "       examdb document PATH PAPER OUT.docx|OUT.pdf [--answers] [--variant X] [--doc FOLDER]\n"
             "       examdb import-roster DB FILE\n"
             "       examdb export-roster DB TABLE OUT.xlsx\n"
             "       examdb import-questions DB FILE [--doc FOLDER]\n"
             "       examdb export-questions DB OUT.docx|OUT.xlsx [--kind K] [--category C] [--doc FOLDER]\n"
             "       examdb mark DB PAPER\n"
             "       examdb results DB PAPER OUT.csv|OUT.xlsx\n"
             "       examdb set-length DB PAPER MINUTES|none\n"
             "       examdb extra-time DB PAPER MINUTES --student KH|--all --why TEXT\n"
             "       examdb restart DB PAPER KH --why TEXT\n"
             "       examdb set-fullscreen DB PAPER on|off\n"
             "       examdb upgrade --server SERVER\n"
             "       examdb set-variants DB PAPER N [--seed S]\n"
             "       examdb --version\n";
    return 2;
}

// One line typed on the terminal without echo; nullopt without a terminal.
std::optional<QString> readHidden(const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    err() << prompt << Qt::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err() << "\n" << Qt::flush;
    if (!read)
        return std::nullopt;
    return QString::fromStdString(line);
}

// Asks twice until both answers agree and are not empty; nullopt without a terminal.
std::optional<QString> askPassword(const QString& whose)
{
    for (;;) {
        const std::optional<QString> first = readHidden(QStringLiteral("Password for %1: ").arg(whose));
        if (!first)
            return std::nullopt;
        const std::optional<QString> second = readHidden(QStringLiteral("Same password again: "));
        if (!second)
            return std::nullopt;
        if (first->isEmpty())
            err() << "The password must not be empty.\n";
        else if (*first != *second)
            err() << "The two passwords differ.\n";
        else
            return first;
    }
}

// The first line of a file, without its line end.
std::optional<QString> readPasswordFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err() << "Cannot read " << path << ": " << file.errorString() << "\n";
        return std::nullopt;
    }
    const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (line.isEmpty()) {
        err() << path << " holds no password on its first line.\n";
        return std::nullopt;
    }
    return line;
}

QString randomPassword()
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 12; ++i)
        password.append(alphabet.at(QRandomGenerator::system()->bounded(alphabet.size())));
    return password;
}

// A new database is made only where no database lies yet.
bool refuseExisting(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0) {
        err() << path << " exists already; examdb only creates new databases.\n";
        return true;
    }
    return false;
}

void printSignIn(clsCurrentDb& db)
{
    out() << "Students sign in on the start screen with their 考号; the password is the 考号 without its first four"
             " characters:\n";
    auto rs = db.OpenRecordset(QStringLiteral("SELECT 考号, 名称, 类型 FROM 学生 ORDER BY 考号"));
    while (!rs->IsEOF()) {
        const QString number = rs->Value(QStringLiteral("考号")).toString();
        out() << "  " << number << "  password " << number.mid(4) << "  "
              << rs->Value(QStringLiteral("名称")).toString() << " (" << rs->Value(QStringLiteral("类型")).toString()
              << ")\n";
        rs->MoveNext();
    }
    rs->Close();
    out() << "Teachers sign in on the start screen with their name: "
          << DemoData::TeacherNames().join(QStringLiteral(", ")) << "\n";
    out() << "System users sign in through 超级管理 (level in brackets): "
          << DemoData::SystemUsers().join(QStringLiteral(", ")) << "\n";
    out() << "Teachers and system users share the demo password.\n";
}

std::optional<QString> administratorPassword(const QString& passwordFile)
{
    const std::optional<QString> password = passwordFile.isEmpty()
        ? askPassword(QStringLiteral("the super administrator \"%1\"").arg(DemoData::AdministratorName))
        : readPasswordFile(passwordFile);
    if (!password && passwordFile.isEmpty())
        err() << "No terminal to ask for the password: use --admin-password-file FILE.\n";
    return password;
}

int create(const QString& path, const QString& passwordFile)
{
    if (refuseExisting(path))
        return 1;
    const std::optional<QString> password = administratorPassword(passwordFile);
    if (!password)
        return 1;
    clsCurrentDb db(path);
    DemoData::CreateAdministrator(db, *password);
    out() << "Created " << path << " with the super administrator \"" << DemoData::AdministratorName << "\".\n";
    return 0;
}

// The schema on a server, made by a superuser: the roles first, then the
// super administrator, signed in as the superuser (whom the server lets do
// what the staff does).
int createOnServer(const QString& server, QString prefix, const QString& passwordFile, bool empty)
{
    const ServerConnection connection = ServerConnection::Parse(server);
    if (prefix.isEmpty() && server.contains(QLatin1Char('/')))
        prefix = server.section(QLatin1Char('/'), -1);
    // Role names as the server keeps them unquoted: lower case, at most 63
    // characters with the longest suffix.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,56}$"));
    if (!plainName.match(prefix).hasMatch()) {
        err() << "The roles are named after the database: give --roles PREFIX (lower-case letters, digits and _).\n";
        return 2;
    }
    const std::optional<QString> password = empty ? QString() : administratorPassword(passwordFile);
    if (!password)
        return 1;
    const ServerSchema::Roles roles = ServerSchema::Roles::Named(prefix);
    const QString name = QStringLiteral("examdb-create");
    {
        connection.openForSetup(name, QString());
        QSqlDatabase database = QSqlDatabase::database(name, false);
        try {
            ServerSchema::Create(database, roles);
        } catch (const DbError&) {
            database.close();
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (empty) {
        out() << "Created the schema on " << connection.display() << ", without any row, and the roles:\n";
    } else {
        clsCurrentDb db(connection, QString());
        DemoData::CreateAdministrator(db, *password);
        out() << "Created the schema on " << connection.display() << " with the super administrator \""
              << DemoData::AdministratorName << "\" and the roles:\n";
    }
    out() << "  " << roles.owner << "  owns the tables (no login)\n"
          << "  " << roles.staff << "  for the office PCs: teachers and system users\n"
          << "  " << roles.examRoom << "  for the exam-room PCs: students only\n"
          << "Set the two login roles' passwords in psql as the superuser (\\password " << roles.staff
          << " and \\password " << roles.examRoom << "), and write them into each PC's ~/.pgpass.\n";
    return 0;
}

int demo(const QString& path, const QString& passwordFile)
{
    if (refuseExisting(path))
        return 1;
    std::optional<QString> password;
    bool generated = false;
    if (!passwordFile.isEmpty()) {
        password = readPasswordFile(passwordFile);
        if (!password)
            return 1;
    } else {
        password = askPassword(QStringLiteral("the demo's system users and teachers"));
        if (!password) {
            password = randomPassword();
            generated = true;
        }
    }
    clsCurrentDb db(path);
    DemoData::Fill(db, *password);
    out() << "Created the demo database " << path << ".\n";
    printSignIn(db);
    if (generated)
        out() << "The demo password, shown only this once: " << *password << "\n";
    return 0;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("import"))
        return ImportCommand(arguments.mid(1));
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("document")) {
        // The command only reads: the settings beside the database stay as they are.
        KeepSettingsFileUnchanged();
        return DocumentCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty()
        && (arguments.first() == QLatin1String("import-roster")
            || arguments.first() == QLatin1String("export-roster"))) {
        // The rosters live in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        return arguments.first() == QLatin1String("import-roster") ? ImportRosterCommand(arguments.mid(1))
                                                                   : ExportRosterCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty()
        && (arguments.first() == QLatin1String("import-questions")
            || arguments.first() == QLatin1String("export-questions"))) {
        // The questions live in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        return arguments.first() == QLatin1String("import-questions") ? ImportQuestionsCommand(arguments.mid(1))
                                                                      : ExportQuestionsCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("mark")) {
        // The marks live in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        return MarkCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("results")) {
        // The command only reads: the settings beside the database stay as they are.
        KeepSettingsFileUnchanged();
        return ResultsCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("upgrade"))
        return UpgradeCommand(arguments.mid(1));
    if (!arguments.isEmpty()
        && (arguments.first() == QLatin1String("set-length") || arguments.first() == QLatin1String("extra-time")
            || arguments.first() == QLatin1String("restart"))) {
        // The exam room's time lives in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        const QString command = arguments.takeFirst();
        if (command == QLatin1String("set-length"))
            return SetLengthCommand(arguments);
        return command == QLatin1String("extra-time") ? ExtraTimeCommand(arguments) : RestartCommand(arguments);
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("set-fullscreen")) {
        // The setting lives in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        return SetFullScreenCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("set-variants")) {
        // The variants live in the database: the settings beside it stay as they are.
        KeepSettingsFileUnchanged();
        return SetVariantsCommand(arguments.mid(1));
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("copy"))
        return CopyCommand(arguments.mid(1));
    if (arguments.size() >= 3 && arguments.at(0) == QLatin1String("create")
        && arguments.at(1) == QLatin1String("--server")) {
        const QString server = arguments.at(2);
        QString prefix;
        QString passwordFile;
        bool empty = false;
        for (qsizetype i = 3; i < arguments.size(); ++i) {
            const QString& option = arguments.at(i);
            if (option == QLatin1String("--empty"))
                empty = true;
            else if (option == QLatin1String("--roles") && i + 1 < arguments.size())
                prefix = arguments.at(++i);
            else if (option == QLatin1String("--admin-password-file") && i + 1 < arguments.size())
                passwordFile = arguments.at(++i);
            else
                return usage();
        }
        try {
            if (empty && !passwordFile.isEmpty())
                return usage();
            return createOnServer(server, prefix, passwordFile, empty);
        } catch (const DbError& error) {
            err() << error.description() << "\n";
            return 1;
        }
    }
    if (arguments == QStringList{QStringLiteral("--version")}) {
        out() << "examdb " << ExamVersion << "\n";
        return 0;
    }
    if (arguments.size() < 2)
        return usage();
    const QString command = arguments.takeFirst();
    const QString path = arguments.takeFirst();
    const QString option = command == QLatin1String("create") ? QStringLiteral("--admin-password-file")
                                                              : QStringLiteral("--password-file");
    QString passwordFile;
    if (arguments.size() == 2 && arguments.at(0) == option)
        passwordFile = arguments.at(1);
    else if (!arguments.isEmpty())
        return usage();

    try {
        if (command == QLatin1String("create"))
            return create(path, passwordFile);
        if (command == QLatin1String("demo"))
            return demo(path, passwordFile);
        return usage();
    } catch (const DbError& error) {
        err() << error.description() << "\n";
        return 1;
    }
}
