// A student's copy of the program without windows, for the test of a whole
// exam room watched by the console:
//
//   invigilate_heartbeat_student FOLDER PAPER COMPUTER 考号
//
// Opens the database of the application folder FOLDER as the program does
// (its Data.mdb, or the server its UserDefault.ini names), signs in as the
// student as the start screen does and opens PAPER, then answers each of
// the paper's questions as the examination window does: a draft of the
// answer "答案-<考号>-<kind>-<id>", the answer submitted, and a heartbeat from
// the PC COMPUTER that counts one focus loss. It prints "ready" once the
// paper is open and starts when a line arrives on standard input, so that
// many copies start at the same moment. Each refused step is reported on
// standard error; the exit code is their number, at most 100 (101 for wrong
// arguments, a database that does not open or a failed sign-in).

#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "domain/Accounts.h"
#include "domain/AnswerDrafts.h"
#include "domain/AnswerLog.h"
#include "domain/ExamClock.h"
#include "domain/ExamRoom.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int MostFailuresCounted = 100;
constexpr int SetUpFailed = 101;

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: invigilate_heartbeat_student FOLDER PAPER COMPUTER 考号\n");
        return SetUpFailed;
    }
    const QString paper = arguments.at(2);
    const QString computer = arguments.at(3);
    const QString examNumber = arguments.at(4);

    int failures = 0;
    const auto step = [&](const char* what, const auto& work) {
        try {
            work();
        } catch (const DbError& error) {
            std::fprintf(stderr, "%s %s: %s\n", qUtf8Printable(examNumber), what, qUtf8Printable(error.description()));
            ++failures;
        }
    };
    try {
        SetAppFolder(arguments.at(1));
        clsCurrentDb& db = CurrentDb();
        const Accounts::StudentSignIn student =
            Accounts::SignInStudent(examNumber, examNumber.mid(Accounts::ExamNumberPrefixLength));
        if (student.outcome != Accounts::StudentSignIn::Outcome::SignedIn) {
            std::fprintf(stderr, "%s: 考号错误\n", qUtf8Printable(examNumber));
            return SetUpFailed;
        }
        SignIn().CurrentLevel = QLatin1String(LevelChecks::StudentLevel);
        SignIn().CurrentIdentity = student.examNumber;
        QList<AnswerDrafts::Question> questions;
        QSqlQuery query(db.database());
        ExecuteStatement(query, QStringLiteral("SELECT 题目类型, 题目编号 FROM 试卷 WHERE 试卷名称=? ORDER BY rowid"),
                         {paper});
        while (query.next())
            questions.append({query.value(0).toString(), query.value(1).toString()});
        query.finish();
        ExamClock::OpenPaper(db, paper, student.examNumber);
        AnswerDrafts drafts(
            db, paper, student.examNumber,
            QDir(arguments.at(1)).filePath(QStringLiteral("draft-") + examNumber + QStringLiteral(".json")));
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);

        for (const AnswerDrafts::Question& question : std::as_const(questions)) {
            const QString answer =
                QStringLiteral("答案-%1-%2-%3").arg(student.examNumber, question.kind, question.questionId);
            step("draft", [&] { drafts.keep(question, answer); });
            step("answer", [&] {
                SubmitAnswer(db, {paper, student.examNumber, question.kind, question.questionId}, answer);
            });
            step("heartbeat", [&] { ExamRoom::WriteHeartbeat(db, paper, student.examNumber, {computer, 0, 1}); });
        }
        if (drafts.hasWaiting())
            step("waiting drafts", [&] { drafts.sendWaiting(); });
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(examNumber), qUtf8Printable(error.description()));
        return SetUpFailed;
    }
    return std::min(failures, MostFailuresCounted);
}
