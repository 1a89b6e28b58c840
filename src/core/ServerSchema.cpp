#include "ServerSchema.h"

#include "DbError.h"
#include "DbTransaction.h"
#include "Schema.h"
#include "SqlExec.h"

#include <QRegularExpression>
#include <QSqlDriver>

#include <functional>

namespace {

// The questions as the exam room reads them: every column of the kind's
// table but the answers (答案, the blanks K1 to K5, the answer document).
struct QuestionView
{
    const char* table;
    const char* columns;
};

constexpr QuestionView QuestionViews[] = {
    {"选择题", "ID, 题目, A, B, C, D, 难易度, 类型"},
    {"填空题", "ID, 题目, 实际应填空数, 难易度, 类型"},
    {"简答题", "ID, 题目, 难易度, 类型"},
    {"设计题", "ID, 题目, 题目文档名, 难易度, 类型"},
    {"计算题", "ID, 题目, 公式文档名, 难易度, 类型"},
};

// The functions of the exam room, owned by the owner role and run with its
// rights (SECURITY DEFINER) on a fixed search path, so that nothing the
// caller creates or names takes the place of a table. A student is the first
// 学生 row of the 考号 (in stored order), and the password is the 考号 without
// its first four characters, as the start screen checks it.
const char* const ExamRoomFunctions[] = {
    // The 考号 as stored when the password is the student's, else null.
    R"(CREATE FUNCTION examsys.checked_student(p_exam_number text, p_password text) RETURNS text
       LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         SELECT 考号 FROM (SELECT 考号 FROM 学生 WHERE 考号 = p_exam_number ORDER BY rowid LIMIT 1) AS student
         WHERE length(考号) > 4 AND p_password = substr(考号, 5)
       $$)",
    // 0 signed in (with the 考号 as stored), 1 no such 考号, 2 wrong password.
    R"(CREATE FUNCTION examsys.student_sign_in(p_exam_number text, p_password text,
                                               OUT outcome integer, OUT exam_number text)
       LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
       DECLARE
         stored text;
       BEGIN
         SELECT 考号 INTO stored FROM 学生 WHERE 考号 = p_exam_number ORDER BY rowid LIMIT 1;
         IF coalesce(stored, '') = '' THEN
           outcome := 1;
         ELSIF examsys.checked_student(p_exam_number, p_password) IS NULL THEN
           outcome := 2;
         ELSE
           outcome := 0;
           exam_number := stored;
         END IF;
       END
       $$)",
    // Refuses a wrong password with invalid_password.
    R"(CREATE FUNCTION examsys.signed_in_student(p_exam_number text, p_password text) RETURNS text
       LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
       DECLARE
         stored text := examsys.checked_student(p_exam_number, p_password);
       BEGIN
         IF stored IS NULL THEN
           RAISE EXCEPTION USING ERRCODE = 'invalid_password', MESSAGE = '考号或口令不对。';
         END IF;
         RETURN stored;
       END
       $$)",
    R"(CREATE FUNCTION examsys.student_category(p_exam_number text, p_password text) RETURNS text
       LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         SELECT 类型 FROM 学生 WHERE 考号 = examsys.signed_in_student(p_exam_number, p_password)
         ORDER BY rowid LIMIT 1
       $$)",
    R"(CREATE FUNCTION examsys.stored_answer(p_exam_number text, p_password text, p_paper text, p_kind text,
                                             p_question bigint) RETURNS text
       LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         SELECT 答案 FROM 试卷Log WHERE 试卷名称 = p_paper
           AND 学生ID = examsys.signed_in_student(p_exam_number, p_password)
           AND 题目类型 = p_kind AND 题目编号 = p_question ORDER BY rowid LIMIT 1
       $$)",
    // As the file's SubmitAnswer: one answer row per paper, student, kind and
    // question, with the marks and category of the paper's first row of the
    // kind; a changed answer loses its mark. The student's submissions to
    // one paper queue on an advisory lock, so that two never both add a row.
    R"(CREATE FUNCTION examsys.submit_answer(p_exam_number text, p_password text, p_paper text, p_kind text,
                                             p_question bigint, p_answer text) RETURNS void
       LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
       DECLARE
         student text := examsys.signed_in_student(p_exam_number, p_password);
         marks bigint;
         category text;
         answer_row bigint;
         old_answer text;
       BEGIN
         PERFORM pg_advisory_xact_lock(hashtextextended('试卷Log' || chr(10) || p_paper || chr(10) || student, 0));
         SELECT 题目分值, 类型 INTO marks, category FROM 试卷 WHERE 试卷名称 = p_paper AND 题目类型 = p_kind
           ORDER BY rowid LIMIT 1;
         SELECT rowid, 答案 INTO answer_row, old_answer FROM 试卷Log WHERE 试卷名称 = p_paper AND 学生ID = student
           AND 题目类型 = p_kind AND 题目编号 = p_question ORDER BY rowid LIMIT 1;
         IF answer_row IS NULL THEN
           INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案)
             VALUES (p_paper, student, p_kind, p_question, marks, category, p_answer);
         ELSE
           UPDATE 试卷Log SET 题目分值 = marks, 类型 = category, 答案 = p_answer,
             得分 = CASE WHEN coalesce(old_answer, '') <> coalesce(p_answer, '') THEN NULL ELSE 得分 END
             WHERE rowid = answer_row;
         END IF;
       END
       $$)",
};

// The functions the exam room may call.
const char* const ExamRoomCalls[] = {
    "examsys.student_sign_in(text, text)",
    "examsys.student_category(text, text)",
    "examsys.stored_answer(text, text, text, text, bigint)",
    "examsys.submit_answer(text, text, text, text, bigint, text)",
};

// Version 2: the exam room's clock and drafts, through functions that check
// the student's password as the ones above do. A time is the server's UTC
// clock as text, as the file writes it.
const char* const Version2Functions[] = {
    R"(CREATE FUNCTION examsys.clock_text() RETURNS text LANGUAGE sql STABLE AS $$
         SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS')
       $$)",
    // Stores the moment the student first opens the paper (later openings
    // keep it) and returns it with the server's clock, the paper's length and
    // the extra minutes granted to the student or to every student.
    R"(CREATE FUNCTION examsys.open_paper(p_exam_number text, p_password text, p_paper text,
                                          OUT started text, OUT clock text, OUT minutes bigint, OUT extra bigint)
       LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
       DECLARE
         student text := examsys.signed_in_student(p_exam_number, p_password);
       BEGIN
         clock := examsys.clock_text();
         INSERT INTO 考试开始 (试卷名称, 学生ID, 开始时间) VALUES (p_paper, student, clock) ON CONFLICT DO NOTHING;
         SELECT 开始时间 INTO started FROM 考试开始 WHERE 试卷名称 = p_paper AND 学生ID = student;
         SELECT 考试分钟 INTO minutes FROM 试卷设置 WHERE 试卷名称 = p_paper;
         SELECT coalesce(sum(分钟), 0) INTO extra FROM 时间调整 WHERE 试卷名称 = p_paper AND 调整 = '加时'
           AND (学生ID = student OR 学生ID IS NULL);
       END
       $$)",
    R"(CREATE FUNCTION examsys.save_draft(p_exam_number text, p_password text, p_paper text, p_kind text,
                                          p_question bigint, p_answer text) RETURNS void
       LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         INSERT INTO 答案草稿 (试卷名称, 学生ID, 题目类型, 题目编号, 答案, 时间)
           VALUES (p_paper, examsys.signed_in_student(p_exam_number, p_password), p_kind, p_question, p_answer,
                   examsys.clock_text())
           ON CONFLICT (试卷名称, 学生ID, 题目类型, 题目编号) DO UPDATE SET 答案 = excluded.答案, 时间 = excluded.时间
       $$)",
    R"(CREATE FUNCTION examsys.drafts(p_exam_number text, p_password text, p_paper text)
       RETURNS TABLE (kind text, question bigint, answer text)
       LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         SELECT 题目类型, 题目编号, 答案 FROM 答案草稿 WHERE 试卷名称 = p_paper
           AND 学生ID = examsys.signed_in_student(p_exam_number, p_password)
       $$)",
};

const char* const Version2Calls[] = {
    "examsys.open_paper(text, text, text)",
    "examsys.save_draft(text, text, text, text, bigint, text)",
    "examsys.drafts(text, text, text)",
};

// Version 4: the exam window's heartbeat, written through a function that
// checks the student's password as the ones above do. It stores the PC's
// name, the last key or click (idle milliseconds before the server's clock),
// the answered and total questions and the focus losses since the last one,
// and returns the student's extra minutes, whether the invigilator ended the
// exam since the student's start, and whether the paper is full screen.
const char* const Version4RoomFunctions[] = {
    R"(CREATE FUNCTION examsys.room_heartbeat(p_exam_number text, p_password text, p_paper text, p_computer text,
                                              p_idle_ms bigint, p_leaves bigint,
                                              OUT extra bigint, OUT ended boolean, OUT full_screen boolean)
       LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
       DECLARE
         student text := examsys.signed_in_student(p_exam_number, p_password);
       BEGIN
         INSERT INTO 考场心跳 (试卷名称, 学生ID, 计算机名, 最后活动, 已答题数, 总题数, 离开次数)
           VALUES (p_paper, student, left(p_computer, 255),
                   to_char((now() - greatest(p_idle_ms, 0) * interval '1 millisecond') AT TIME ZONE 'UTC',
                           'YYYY-MM-DD HH24:MI:SS.MS'),
                   (SELECT count(*) FROM 试卷Log WHERE 试卷名称 = p_paper AND 学生ID = student
                      AND coalesce(答案, '') <> ''),
                   (SELECT count(*) FROM 试卷 WHERE 试卷名称 = p_paper), greatest(p_leaves, 0))
           ON CONFLICT (试卷名称, 学生ID) DO UPDATE SET 计算机名 = excluded.计算机名, 最后活动 = excluded.最后活动,
             已答题数 = excluded.已答题数, 总题数 = excluded.总题数,
             离开次数 = coalesce(考场心跳.离开次数, 0) + excluded.离开次数;
         SELECT coalesce(sum(分钟), 0) INTO extra FROM 时间调整 WHERE 试卷名称 = p_paper AND 调整 = '加时'
           AND (学生ID = student OR 学生ID IS NULL);
         SELECT EXISTS (SELECT 1 FROM 时间调整 t JOIN 考试开始 s ON s.试卷名称 = t.试卷名称 AND s.学生ID = t.学生ID
                        WHERE t.试卷名称 = p_paper AND t.学生ID = student AND t.调整 = '结束'
                          AND t.时间 >= s.开始时间) INTO ended;
         SELECT coalesce(bool_or(coalesce(全屏考试, 0) <> 0), false) INTO full_screen FROM 试卷设置
           WHERE 试卷名称 = p_paper;
       END
       $$)",
};

const char* const Version4RoomCalls[] = {
    "examsys.room_heartbeat(text, text, text, text, bigint, bigint)",
};

// Version 4: the variants a paper is handed out in, which the exam room
// reads to show each student the variant of their 考号 (the paper's
// settings are the staff's).
const char* const Version4VariantFunctions[] = {
    R"(CREATE FUNCTION examsys.paper_variants(p_paper text, OUT variant_count bigint, OUT seed bigint)
       LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
         SELECT 变体数, 变体种子 FROM 试卷设置 WHERE 试卷名称 = p_paper
       $$)",
};

const char* const Version4VariantCalls[] = {
    "examsys.paper_variants(text)",
};

// A statement of the file's schema as the server reads it: the same names
// (unquoted, so that they match without letter case), whole numbers of 64
// bits, keys as identities, and every table with its hidden rowid.
QString serverStatement(QString statement)
{
    statement.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS"), QStringLiteral("CREATE TABLE"));
    statement.replace(QStringLiteral("CREATE VIEW IF NOT EXISTS"), QStringLiteral("CREATE VIEW"));
    statement.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                      QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    statement.replace(QStringLiteral(" INTEGER"), QStringLiteral(" bigint"));
    if (statement.startsWith(QLatin1String("CREATE TABLE")) && statement.endsWith(QLatin1Char(')'))) {
        statement.chop(1);
        statement += QStringLiteral(", rowid bigint GENERATED BY DEFAULT AS IDENTITY UNIQUE)");
    }
    return statement;
}

// A role's or the database's name exactly as it is spelt.
QString quoted(const QSqlDatabase& database, const QString& name)
{
    return database.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

void refuseUsedDatabase(QSqlDatabase database, const ServerSchema::Roles& roles)
{
    const qint64 tables = ExecuteStatement(database,
                                           QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c "
                                                          "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                                          "WHERE n.nspname IN ('public', 'examsys')"))
                              .toLongLong();
    if (tables > 0)
        throw DbError(DbError::OpenFailed, QStringLiteral("这个数据库里已经有表了:只能在空的数据库里建立本程序的表。"));
    for (const QString& role : {roles.owner, roles.staff, roles.examRoom}) {
        if (!ExecuteStatement(database, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"), {role})
                 .isNull())
            throw DbError(DbError::OpenFailed, QStringLiteral("服务器上已经有角色“%1”了。").arg(role));
    }
}

using Run = std::function<void(const QString&)>;

// The version's functions of the exam room, run as the owner, and what the
// staff and the exam room may do with what the version adds.
void addFunctionsAndGrants(int version, const Run& run, const QString& staff, const QString& room)
{
    if (version == 4) {
        // The heartbeats are written by the exam room's functions and read by
        // the staff's console.
        run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON 考场心跳 TO %1").arg(staff));
        for (const char* function : Version4RoomFunctions)
            run(QString::fromUtf8(function));
        for (const char* function : Version4VariantFunctions)
            run(QString::fromUtf8(function));
        run(QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA examsys FROM PUBLIC"));
        for (const char* call : Version4RoomCalls)
            run(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QString::fromUtf8(call), room));
        for (const char* call : Version4VariantCalls)
            run(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QString::fromUtf8(call), room));
        return;
    }
    if (version == 3) {
        // The record of marks is the staff's alone, as the marks are.
        run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON 评分记录 TO %1").arg(staff));
        run(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(staff));
        return;
    }
    if (version != 2)
        return;
    for (const char* function : Version2Functions)
        run(QString::fromUtf8(function));
    run(QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA examsys FROM PUBLIC"));
    run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON 试卷设置, 考试开始, 时间调整, 答案草稿 TO %1")
            .arg(staff));
    run(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(staff));
    for (const char* call : Version2Calls)
        run(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QString::fromUtf8(call), room));
}

void createVersionFunction(const Run& run, bool replace)
{
    run(QStringLiteral("CREATE %1 FUNCTION examsys.schema_version() RETURNS integer LANGUAGE sql IMMUTABLE AS "
                       "'SELECT %2'")
            .arg(replace ? QStringLiteral("OR REPLACE") : QString())
            .arg(Schema::CurrentVersion));
}

}

namespace ServerSchema {

Roles Roles::Named(const QString& prefix)
{
    return {prefix + QStringLiteral("_owner"), prefix + QStringLiteral("_staff"), prefix + QStringLiteral("_room")};
}

void Create(QSqlDatabase database, const Roles& roles)
{
    DbTransaction transaction(database);
    refuseUsedDatabase(database, roles);
    const QString owner = quoted(database, roles.owner);
    const QString staff = quoted(database, roles.staff);
    const QString room = quoted(database, roles.examRoom);
    const auto run = [&database](const QString& statement) { ExecuteStatement(database, statement); };

    run(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(owner));
    run(QStringLiteral("CREATE ROLE %1 LOGIN").arg(staff));
    run(QStringLiteral("CREATE ROLE %1 LOGIN").arg(room));
    // What a session runs is shown to the other sessions of its role in
    // pg_stat_activity, values included; the exam room's PCs share one role.
    run(QStringLiteral("ALTER ROLE %1 SET track_activities = off").arg(room));
    const QString databaseName =
        quoted(database, ExecuteStatement(database, QStringLiteral("SELECT current_database()")).toString());
    // The owner owns the database and with it the schema public.
    run(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(databaseName, owner));
    run(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(databaseName));
    run(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3").arg(databaseName, staff, room));
    run(QStringLiteral("REVOKE ALL ON SCHEMA public FROM PUBLIC"));
    run(QStringLiteral("ALTER SCHEMA public OWNER TO %1").arg(owner));
    run(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2").arg(staff, room));

    run(QStringLiteral("SET LOCAL ROLE %1").arg(owner));
    for (const QString& statement : Schema::CreateStatements())
        run(serverStatement(statement));
    run(QStringLiteral("CREATE SCHEMA examsys"));
    createVersionFunction(run, false);
    for (const QuestionView& view : QuestionViews) {
        run(QStringLiteral("CREATE VIEW examsys.%1 AS SELECT %2 FROM public.%1")
                .arg(QString::fromUtf8(view.table), QString::fromUtf8(view.columns)));
    }
    for (const char* function : ExamRoomFunctions)
        run(QString::fromUtf8(function));
    run(QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA examsys FROM PUBLIC"));

    run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(staff));
    run(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(staff));
    run(QStringLiteral("GRANT USAGE ON SCHEMA examsys TO %1, %2").arg(staff, room));
    run(QStringLiteral("GRANT EXECUTE ON FUNCTION examsys.schema_version() TO %1, %2").arg(staff, room));
    // The exam room: the papers, the kinds of a paper, the questions without
    // their answers, and the functions for signing in and answering.
    run(QStringLiteral("GRANT SELECT ON 试卷, qryExam TO %1").arg(room));
    run(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA examsys TO %1").arg(room));
    for (const char* call : ExamRoomCalls)
        run(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QString::fromUtf8(call), room));
    for (int version = 2; version <= Schema::CurrentVersion; ++version)
        addFunctionsAndGrants(version, run, staff, room);
    run(QStringLiteral("RESET ROLE"));
    transaction.commit();
}

int Upgrade(QSqlDatabase database)
{
    DbTransaction transaction(database);
    RefuseMissing(database);
    const int found = ExecuteStatement(database, QStringLiteral("SELECT examsys.schema_version()")).toInt();
    if (found > Schema::CurrentVersion)
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("数据库的版本(%1)比本程序(%2)新,请使用新版本的程序。")
                          .arg(found)
                          .arg(Schema::CurrentVersion));
    if (found == Schema::CurrentVersion)
        return found;
    // The roles are named after the owner's, as Create made them.
    const QString ownerName =
        ExecuteStatement(database,
                         QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database"
                                        " WHERE datname = current_database()"))
            .toString();
    if (!ownerName.endsWith(QLatin1String("_owner")))
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("数据库的所有者“%1”不是本程序建立的角色,无法升级。").arg(ownerName));
    const Roles roles = Roles::Named(ownerName.chopped(int(qstrlen("_owner"))));
    const Run run = [&database](const QString& statement) { ExecuteStatement(database, statement); };
    run(QStringLiteral("SET LOCAL ROLE %1").arg(quoted(database, roles.owner)));
    for (int version = found + 1; version <= Schema::CurrentVersion; ++version) {
        for (const QString& statement : Schema::StepStatements(version))
            run(serverStatement(statement));
        addFunctionsAndGrants(version, run, quoted(database, roles.staff), quoted(database, roles.examRoom));
    }
    createVersionFunction(run, true);
    run(QStringLiteral("RESET ROLE"));
    transaction.commit();
    return found;
}

void RefuseMissing(QSqlDatabase database)
{
    if (ExecuteStatement(database, QStringLiteral("SELECT to_regprocedure('examsys.schema_version()') IS NOT NULL"))
            .toBool()
        == false)
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("这个数据库里没有本程序的表,请先在服务器上用“examdb create --server”建立。"));
}

void RefuseMissingOrOther(QSqlDatabase database)
{
    RefuseMissing(database);
    const int version = ExecuteStatement(database, QStringLiteral("SELECT examsys.schema_version()")).toInt();
    if (version < Schema::CurrentVersion)
        throw DbError(
            DbError::OpenFailed,
            QStringLiteral("服务器上数据库的版本(%1)比本程序(%2)旧:请技术人员以数据库所有者或超级用户的身份运行"
                           "“examdb upgrade --server ...”升级。")
                .arg(version)
                .arg(Schema::CurrentVersion));
    if (version != Schema::CurrentVersion)
        throw DbError(DbError::OpenFailed,
                      QStringLiteral("数据库的版本(%1)和本程序(%2)不同,请使用相同版本的程序。")
                          .arg(version)
                          .arg(Schema::CurrentVersion));
}

bool IsExamRoom(QSqlDatabase database)
{
    return !ExecuteStatement(database, QStringLiteral("SELECT has_table_privilege('public.试卷log', 'SELECT')"))
                .toBool();
}

void UseExamRoomViews(QSqlDatabase database)
{
    ExecuteStatement(database, QStringLiteral("SET search_path = examsys, public"));
}

QStringList Tables()
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\S+) "));
    QStringList tables;
    for (const QString& statement : Schema::CreateStatements()) {
        const QRegularExpressionMatch match = table.match(statement);
        if (match.hasMatch())
            tables << match.captured(1);
    }
    return tables;
}

}
