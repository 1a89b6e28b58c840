#pragma once

// A small school on a server test database, written as staff: two students
// of 数学, one question of each kind whose answers are marked texts, three
// papers, and the second student's marked answer. What the exam room must
// never read carries "秘密" in its text.

#include "core/Passwords.h"
#include "core/ServerConnection.h"
#include "core/clsCurrentDb.h"
#include "domain/Accounts.h"
#include "support/ServerTestDatabase.h"
#include "support/TestFolder.h"

#include <QTest>

#include <memory>

namespace ExamRoomFixture {

inline const QString Student = QStringLiteral("202401010001");
inline const QString StudentPassword = QStringLiteral("01010001");
inline const QString OtherStudent = QStringLiteral("202401010002");
inline const QString OtherPassword = QStringLiteral("01010002");
inline const QString Paper = QStringLiteral("期中测验");
inline const QString OtherAnswer = QStringLiteral("秘密-同学的答案");

inline void fill(const ServerTestDatabase& server)
{
    clsCurrentDb staff(ServerConnection::Parse(server.server()), server.roles().staff);
    const auto run = [&staff](const char* statement, const QVariantList& values = {}) {
        staff.ExeSql(QString::fromUtf8(statement), values);
    };
    run("INSERT INTO 类型 (类型名称) VALUES ('数学')");
    run("INSERT INTO 学生 (班级, 考号, 名称, 类型) VALUES ('一班', ?, '张三', '数学')", {Student});
    run("INSERT INTO 学生 (班级, 考号, 名称, 类型) VALUES ('一班', ?, '李四', '数学')", {OtherStudent});
    run("INSERT INTO 教师 (教师名称, 教师口令) VALUES ('王芳', ?)", {Passwords::Hash(QStringLiteral("秘密口令"))});
    run("INSERT INTO tblUser (userID, UserName, Password, UserLevel) VALUES (1, 'admin', ?, 1)",
        {Passwords::Hash(QStringLiteral("秘密口令"))});
    run("INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D, 难易度, 类型)"
        " VALUES (1, '一加一等于几?', '秘密-选择', '1', '2', '3', '4', '容易', '数学')");
    run("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2, K3, K4, K5, 难易度, 类型)"
        " VALUES (1, '填空的题目', '2', '秘密-空一', '秘密-空二', '', '', '', '容易', '数学')");
    run("INSERT INTO 简答题 (ID, 题目, 答案, 难易度, 类型) VALUES (1, '简答的题目', '秘密-简答', '一般', '数学')");
    run("INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名, 题目文档名, 难易度, 类型)"
        " VALUES (1, '设计的题目', '秘密-设计', '秘密-答案文档.docx', '设计题目.docx', '困难', '数学')");
    run("INSERT INTO 计算题 (ID, 题目, 答案, 公式文档名, 难易度, 类型)"
        " VALUES (1, '计算的题目', '秘密-计算', '公式.docx', '一般', '数学')");
    for (const char* kind : {"选择题", "填空题", "简答题", "设计题", "计算题"}) {
        run("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, 1, 10, '数学')",
            {Paper, QString::fromUtf8(kind)});
    }
    run("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES ('公开测验', '选择题', 1, 5, '全部')");
    run("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES ('语文测验', '简答题', 1, 5, '语文')");
    run("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
        " VALUES (?, ?, '简答题', 1, 10, '数学', ?, '8')",
        {Paper, OtherStudent, OtherAnswer});
}

// What a test of the exam room on the server stands on: the small school
// on a fresh server database for each test function, and the test's folder
// without a database of its own. A test class derives from it and calls
// openSchool() in init() and closeSchool() in cleanup().
class ServerSchoolTest : public QObject
{
protected:
    void openSchool()
    {
        m_server = std::make_unique<ServerTestDatabase>();
        fill(*m_server);
        m_folder = std::make_unique<TestFolder>(TestFolder::Database::None);
    }
    void closeSchool()
    {
        m_folder.reset();
        m_server.reset();
    }

    // A connection of the school's staff.
    std::unique_ptr<clsCurrentDb> staff() const
    {
        return std::make_unique<clsCurrentDb>(ServerConnection::Parse(m_server->server()), m_server->roles().staff);
    }

    // The program's connection as an exam-room PC's, the student signed in.
    void signInAsExamRoom()
    {
        m_server->useAs(m_server->roles().examRoom);
        QCOMPARE(Accounts::SignInStudent(Student, StudentPassword).outcome, Accounts::StudentSignIn::Outcome::SignedIn);
    }

    std::unique_ptr<ServerTestDatabase> m_server;
    std::unique_ptr<TestFolder> m_folder;
};

}
