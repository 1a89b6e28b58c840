// One exam room: real student processes submitting into one database at the
// same moment, through the routine the examination window uses: on the
// file, or on the server as the exam room's role, as the students' PCs do.

#include "StudentProcesses.h"
#include "core/clsCurrentDb.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

namespace {

QString answerText(const QString& student, const QString& kind, const QString& id)
{
    return QStringLiteral("答案-%1-%2-%3").arg(student, kind, id);
}

// The answers held for each (student, kind, question), as "student kind id" → texts.
QHash<QString, QStringList> storedAnswers()
{
    QSqlQuery query(CurrentDb().database());
    query.exec(QStringLiteral("SELECT 学生ID, 题目类型, 题目编号, 答案 FROM 试卷Log WHERE 试卷名称='全校统考'"));
    QHash<QString, QStringList> answers;
    while (query.next()) {
        answers[query.value(0).toString() + ' ' + query.value(1).toString() + ' ' + query.value(2).toString()].append(
            query.value(3).toString());
    }
    return answers;
}

// What every student should have: one answer per question of the paper.
QHash<QString, QStringList> expectedAnswers(const QStringList& students)
{
    QSqlQuery query(CurrentDb().database());
    query.exec(QStringLiteral("SELECT 题目类型, 题目编号 FROM 试卷 WHERE 试卷名称='全校统考'"));
    QHash<QString, QStringList> answers;
    while (query.next()) {
        const QString kind = query.value(0).toString();
        const QString id = query.value(1).toString();
        for (const QString& student : students)
            answers.insert(student + ' ' + kind + ' ' + id, {answerText(student, kind, id)});
    }
    return answers;
}

// The submissions of a whole room take a few seconds, even under the address
// sanitizer; a busy wait that lets the writers sleep longer than they must
// takes minutes. The bound is generous, so only such a fault reaches it.
constexpr int RoomSubmitsWithinMs = 45000;

// SQLite's own check of the file; the server keeps its tables itself.
QString integrityCheck()
{
    if (TestFolder::OnServer())
        return QStringLiteral("ok");
    QSqlQuery query(CurrentDb().database());
    query.exec(QStringLiteral("PRAGMA integrity_check"));
    return query.next() ? query.value(0).toString() : QString();
}

// The students' copies sign in where the students' PCs do: on the server
// as the exam room (this process stays connected as staff).
void studentsUseTheExamRoom(const TestFolder& folder)
{
    if (folder.server())
        folder.server()->useAs(folder.server()->roles().examRoom);
}

}

class tst_ManyStudents : public QObject
{
    Q_OBJECT

private slots:
    void fiftyStudentsSubmitAtOnce()
    {
        TestFolder folder;
        constexpr int Students = 50;
        StudentProcesses::AddPaperAndStudents(CurrentDb(), Students);
        QStringList students;
        QList<QStringList> perProcess;
        for (int s = 0; s < Students; ++s) {
            students.append(StudentProcesses::StudentNumber(s));
            perProcess.append({students.last()});
        }

        studentsUseTheExamRoom(folder);
        std::vector<std::unique_ptr<QProcess>> processes;
        QVERIFY(StudentProcesses::StartTogether(folder.path(), perProcess, processes));
        QCOMPARE(StudentProcesses::WaitForAll(processes, RoomSubmitsWithinMs), 0);

        const QHash<QString, QStringList> stored = storedAnswers();
        QCOMPARE(stored.size(), Students * StudentProcesses::QuestionsPerStudent);
        QCOMPARE(stored, expectedAnswers(students));
        QCOMPARE(integrityCheck(), QStringLiteral("ok"));
    }

    // Copies of the program signed in as the same student, submitting the
    // same questions at once, still leave one row per question.
    void oneStudentInManyCopiesGetsOneRowPerQuestion()
    {
        TestFolder folder;
        StudentProcesses::AddPaperAndStudents(CurrentDb(), 1);
        const QString student = StudentProcesses::StudentNumber(0);

        studentsUseTheExamRoom(folder);
        std::vector<std::unique_ptr<QProcess>> processes;
        QVERIFY(StudentProcesses::StartTogether(folder.path(), QList<QStringList>(8, QStringList{student}), processes));
        QCOMPARE(StudentProcesses::WaitForAll(processes, RoomSubmitsWithinMs), 0);

        QCOMPARE(storedAnswers(), expectedAnswers({student}));
        QCOMPARE(integrityCheck(), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(tst_ManyStudents)
#include "tst_ManyStudents.moc"
