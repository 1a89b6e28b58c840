// A student's copy of the program without windows, for the tests and the
// benchmark of many students on one database:
//
//   exam_submitting_student FOLDER PAPER ANSWERS 考号...
//
// Opens the database of the application folder FOLDER as the program does
// (its Data.mdb, or the server its UserDefault.ini names), signs in as each
// student in turn as the start screen does, and submits, through the
// routine the examination window uses, the answer "答案-<考号>-<kind>-<id>"
// to each of the paper's first ANSWERS questions, as fast as it can. It
// prints "ready" once the database is open and starts when a line arrives
// on standard input, so that many copies start at the same moment. Each
// refused submission is reported on standard error; the exit code is their
// number, at most 100 (101 for wrong arguments or a database that does not
// open).

#include "core/DbError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "core/modDeclare.h"
#include "core/modIni.h"
#include "domain/Accounts.h"
#include "domain/AnswerLog.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int MostFailuresCounted = 100;
constexpr int SetUpFailed = 101;

struct Question
{
    QString kind;
    QString id;
};

QList<Question> paperQuestions(clsCurrentDb& db, const QString& paper, int count)
{
    QSqlQuery query(db.database());
    ExecuteStatement(query, QStringLiteral("SELECT 题目类型, 题目编号 FROM 试卷 WHERE 试卷名称=? ORDER BY rowid"),
                     {paper});
    QList<Question> questions;
    while (questions.size() < count && query.next())
        questions.append({query.value(0).toString(), query.value(1).toString()});
    return questions;
}

// Signs in as the student with the password the start screen asks for.
bool signIn(const QString& examNumber)
{
    const Accounts::StudentSignIn student =
        Accounts::SignInStudent(examNumber, examNumber.mid(Accounts::ExamNumberPrefixLength));
    if (student.outcome != Accounts::StudentSignIn::Outcome::SignedIn)
        return false;
    SignIn().CurrentLevel = QLatin1String(LevelChecks::StudentLevel);
    SignIn().CurrentIdentity = student.examNumber;
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "usage: exam_submitting_student FOLDER PAPER ANSWERS 考号...\n");
        return SetUpFailed;
    }
    const QString paper = arguments.at(2);
    const int answers = arguments.at(3).toInt();
    const QStringList students = arguments.mid(4);

    int failures = 0;
    try {
        SetAppFolder(arguments.at(1));
        clsCurrentDb& db = CurrentDb();
        const QList<Question> questions = paperQuestions(db, paper, answers);
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);

        for (const QString& student : students) {
            if (!signIn(student)) {
                std::fprintf(stderr, "%s: 考号错误\n", qUtf8Printable(student));
                ++failures;
                continue;
            }
            for (const Question& question : questions) {
                const AnswerKey key{paper, SignIn().CurrentIdentity, question.kind, question.id};
                try {
                    SubmitAnswer(db, key, QStringLiteral("答案-%1-%2-%3").arg(key.student, question.kind, question.id));
                } catch (const DbError& error) {
                    std::fprintf(stderr, "%s %s %s: %s\n", qUtf8Printable(key.student), qUtf8Printable(question.kind),
                                 qUtf8Printable(question.id), qUtf8Printable(error.description()));
                    ++failures;
                }
            }
        }
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.description()));
        return SetUpFailed;
    }
    return std::min(failures, MostFailuresCounted);
}
