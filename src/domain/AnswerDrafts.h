#pragma once

#include <QHash>
#include <QMap>
#include <QString>

class clsCurrentDb;

// The answers a student is typing, kept as drafts (table 答案草稿) so that a
// crash loses at most the last moments of typing. A draft is one text per
// paper, student, kind and question; it never replaces or counts as a
// submitted answer (试卷Log), which only 提交 writes. When the database is
// busy or unreachable, the drafts wait in a local file of their own (one per
// paper and student, replaced atomically) and are sent once it answers; the
// file is read back when the paper is opened again.
class AnswerDrafts final
{
public:
    // A question of the paper: its kind and its id (题目编号).
    struct Question
    {
        QString kind;
        QString questionId;
        friend bool operator==(const Question&, const Question&) = default;
        friend bool operator<(const Question& a, const Question& b)
        {
            return a.kind != b.kind ? a.kind < b.kind : a.questionId < b.questionId;
        }
    };

    // The drafts of the student's paper on db, with localFile as their
    // place while the database does not answer.
    AnswerDrafts(clsCurrentDb& db, const QString& paper, const QString& student, const QString& localFile);
    ~AnswerDrafts();
    Q_DISABLE_COPY(AnswerDrafts)

    // The local file of the student's drafts of the paper, in the user's
    // folder of the program (Drafts/ in DataFolder).
    static QString LocalFileFor(const QString& paper, const QString& student);

    // The drafts of the paper: those of the database, with those the local
    // file still holds over them, which are then sent on.
    QMap<Question, QString> load();

    // Keeps text as the question's draft: on the database, or, when it is
    // busy or unreachable, in the local file until sendWaiting succeeds.
    // Another failure of the database keeps it in the file too and is then
    // thrown (a DbError).
    void keep(const Question& question, const QString& text);

    // Sends the drafts that wait in the local file; the file is removed
    // once all have reached the database. False while some still wait
    // because the database is busy or unreachable.
    bool sendWaiting();
    bool hasWaiting() const { return !m_waiting.isEmpty(); }

private:
    void saveOnDatabase(const Question& question, const QString& text);
    void writeLocalFile();
    void readLocalFile();

    clsCurrentDb& m_db;
    const QString m_paper;
    const QString m_student;
    const QString m_localFile;
    // On the file, a connection of its own that never waits for another
    // copy's lock: a busy file sends the draft to the local file at once
    // instead of holding the window for the connection's wait.
    QString m_connectionName;
    QMap<Question, QString> m_waiting;
};
