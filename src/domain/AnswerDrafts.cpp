/*
 * Keeps one student's answers to one paper as drafts in the database, with a local JSON file as
 * the fallback while the database cannot take them. Unsaved texts collect in m_waiting: keep adds
 * to it, sendWaiting drains it, and an entry leaves only after its write succeeded. The file is
 * written when a send stops short and removed once nothing waits. load merges the database with
 * the file and then tries to send what was left over.
 */
#include "AnswerDrafts.h"

#include "Accounts.h"
#include "ExamClock.h"
#include "core/DbError.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "core/modFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// A local file larger than this is not read: no student types so much.
constexpr qint64 LocalFileLimit = 16 * 1024 * 1024;

// %1 takes the clock expression of the connected database. The conflict clause keeps one row per
// paper, student, kind and question, so saving again replaces the text and time; it relies on a
// unique key over those four columns.
const QString SaveStatement = QStringLiteral(
    "INSERT INTO 答案草稿 (试卷名称, 学生ID, 题目类型, 题目编号, 答案, 时间) VALUES (?, ?, ?, ?, ?, %1)"
    " ON CONFLICT (试卷名称, 学生ID, 题目类型, 题目编号) DO UPDATE SET 答案 = excluded.答案, 时间 = excluded.时间");

}

AnswerDrafts::AnswerDrafts(clsCurrentDb& db, const QString& paper, const QString& student, const QString& localFile)
    : m_db(db)
    , m_paper(paper)
    , m_student(student)
    , m_localFile(localFile)
{
    const QSqlDatabase database = m_db.database();
    if (SqlDialect::of(database).isServer())
        return;
    // Qt replaces a connection when its name is reused, so each object takes its own number, the
    // first being answer-drafts-1.
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("answer-drafts-%1").arg(++serial);
    QSqlDatabase drafts = QSqlDatabase::cloneDatabase(database, m_connectionName);
    // With no busy timeout a locked database fails at once instead of holding up the caller, and
    // the text goes to the local file. The option takes effect only when set before open().
    drafts.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!drafts.open()) {
        const DbError failure = DbError::fromSql(drafts.lastError());
        // The destructor does not run when the constructor throws, so the connection is removed
        // here. The handle is cleared first because Qt requires that none is left in use, and the
        // error was copied before that.
        drafts = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw failure;
    }
}

AnswerDrafts::~AnswerDrafts()
{
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString AnswerDrafts::LocalFileFor(const QString& paper, const QString& student)
{
    // Named by a hash: a paper's name may hold any character.
    const QByteArray key = (paper + QLatin1Char('\n') + student).toUtf8();
    // The line break in the key keeps the two parts apart: "ab" with "c" and "a" with "bc" give
    // different files.
    return DataFolder() + QStringLiteral("Drafts/")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex())
        + QStringLiteral(".json");
}

QMap<AnswerDrafts::Question, QString> AnswerDrafts::load()
{
    QMap<Question, QString> drafts;
    QSqlQuery query(m_db.database());
    if (SqlDialect::of(m_db.database()).isExamRoom())
        ExecuteStatement(query, QStringLiteral("SELECT kind, question, answer FROM examsys.drafts(?, ?, ?)"),
                         {m_student, Accounts::ExamRoomPassword(m_student), m_paper});
    else
        ExecuteStatement(query,
                         QStringLiteral("SELECT 题目类型, 题目编号, 答案 FROM 答案草稿 WHERE 试卷名称=? AND 学生ID=?"),
                         {m_paper, m_student});
    while (query.next())
        drafts.insert({query.value(0).toString(), query.value(1).toString()}, query.value(2).toString());
    // The file is read after the database so that its texts win: a question stored as "A" but
    // waiting as "B" is returned as "B".
    readLocalFile();
    for (auto waiting = m_waiting.cbegin(); waiting != m_waiting.cend(); ++waiting)
        drafts.insert(waiting.key(), waiting.value());
    // A busy database is no failure here: the texts stay in m_waiting and in the file until a
    // later keep. Other database errors leave load as exceptions.
    sendWaiting();
    return drafts;
}

void AnswerDrafts::keep(const Question& question, const QString& text)
{
    // A text the database would not keep waits for 提交, which says why.
    if (!IsStorableText(text))
        return;
    // A newer text replaces one still waiting for the same question, so only the latest is sent.
    m_waiting.insert(question, text);
    try {
        if (sendWaiting())
            return;
    } catch (const DbError&) {
        // The file is written before the error goes on, so the text is kept although the caller
        // sees a failure. If the file fails too, its AppError is thrown instead.
        writeLocalFile();
        throw;
    }
    // Reached when the database was busy: the caller gets no error, and the next keep sends this
    // text along with its own.
    writeLocalFile();
}

// Returns true when nothing waits any more and false when the database was busy. Texts sent before
// the stop are already gone from the map, so a retry continues with the rest.
bool AnswerDrafts::sendWaiting()
{
    while (!m_waiting.isEmpty()) {
        const auto first = m_waiting.cbegin();
        try {
            saveOnDatabase(first.key(), first.value());
        } catch (const DbError& error) {
            if (error.isBusy())
                return false;
            throw;
        }
        m_waiting.erase(first);
    }
    QFile::remove(m_localFile);
    return true;
}

void AnswerDrafts::saveOnDatabase(const Question& question, const QString& text)
{
    // An empty name means the constructor opened no second connection, as on a server, and the
    // main one is used.
    QSqlDatabase database =
        m_connectionName.isEmpty() ? m_db.database() : QSqlDatabase::database(m_connectionName, false);
    if (SqlDialect::of(database).isExamRoom()) {
        ExecuteStatement(
            database, QStringLiteral("SELECT examsys.save_draft(?, ?, ?, ?, ?, ?)"),
            {m_student, Accounts::ExamRoomPassword(m_student), m_paper, question.kind, question.questionId, text});
        return;
    }
    ExecuteStatement(database, SaveStatement.arg(ExamClock::ClockExpression(database)),
                     {m_paper, m_student, question.kind, question.questionId, text});
}

// Writes the whole of m_waiting each time, so the file mirrors what is still unsent rather than
// growing by one entry.
void AnswerDrafts::writeLocalFile()
{
    QJsonArray drafts;
    for (auto waiting = m_waiting.cbegin(); waiting != m_waiting.cend(); ++waiting)
        drafts.append(QJsonObject{{QStringLiteral("kind"), waiting.key().kind},
                                  {QStringLiteral("question"), waiting.key().questionId},
                                  {QStringLiteral("answer"), waiting.value()}});
    const QJsonObject document{
        {QStringLiteral("paper"), m_paper}, {QStringLiteral("student"), m_student}, {QStringLiteral("drafts"), drafts}};
    QDir().mkpath(QFileInfo(m_localFile).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only at commit(), so a failed
    // write leaves the earlier drafts readable. It does not create folders, hence the mkpath
    // before it.
    QSaveFile file(m_localFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(document).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        throw AppError(QStringLiteral("答案草稿既不能存入数据库,也不能存入文件“%1”:%2")
                           .arg(QDir::toNativeSeparators(m_localFile), file.errorString()));
}

void AnswerDrafts::readLocalFile()
{
    QFile file(m_localFile);
    // A missing, oversized or unreadable file counts as no local drafts, so load goes on with the
    // database's texts alone.
    if (!file.exists() || file.size() > LocalFileLimit || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // The file names its paper and student: one of another is not ours.
    if (document.value(QStringLiteral("paper")).toString() != m_paper
        || document.value(QStringLiteral("student")).toString() != m_student)
        return;
    for (const QJsonValue& value : document.value(QStringLiteral("drafts")).toArray()) {
        const QJsonObject draft = value.toObject();
        m_waiting.insert(
            {draft.value(QStringLiteral("kind")).toString(), draft.value(QStringLiteral("question")).toString()},
            draft.value(QStringLiteral("answer")).toString());
    }
}
