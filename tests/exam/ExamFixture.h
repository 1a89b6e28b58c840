#pragma once

#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"
#include "domain/ExamClock.h"
#include "support/TestFolder.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tuple>

// A small question bank and one paper holding every kind, for the exam and
// grading tests. The paper's kinds come in this order, each with its
// questions (by ID) and marks:
//   选择题 1, 2 (5 marks) · 填空题 1 (4) · 设计题 1, 2 (10) · 简答题 1 (6) · 计算题 1 (8)
// 设计题 1 has the question document "设计1.doc" (its file lies in Doc/),
// 设计题 2 has none; 简答题 1's text holds "|||".
namespace ExamFixture {

inline const QString Paper = QStringLiteral("期末考试");
inline const QStringList Kinds{QStringLiteral("选择题"), QStringLiteral("填空题"), QStringLiteral("设计题"),
                               QStringLiteral("简答题"), QStringLiteral("计算题")};
inline const QString FirstStudent = QStringLiteral("202401010001");
inline const QString SecondStudent = QStringLiteral("202401010002");
inline const QString DesignDocument = QStringLiteral("设计1.doc");

inline void AddPaper(TestFolder& folder)
{
    folder.exec(QStringLiteral(
        "INSERT INTO 选择题 (ID, 题目, 答案, A, B, C, D) VALUES"
        " (1, '1+1=?', 'B', '1', '2', '3', '4'), (2, '中国的首都是?', 'C', '上海', '广州', '北京', '深圳')"));
    folder.exec(QStringLiteral("INSERT INTO 填空题 (ID, 题目, 实际应填空数, K1, K2) VALUES (1, "
                               "'__和__是直角三角形的两条边', '2', '勾', '股')"));
    folder.exec(QStringLiteral(
        "INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名, 题目文档名) VALUES"
        " (1, '设计一个学生表', '见答案文档', '设计1答案.doc', '设计1.doc'), (2, '设计一个班级表', '略', '', '')"));
    folder.exec(
        QStringLiteral("INSERT INTO 简答题 (ID, 题目, 答案) VALUES (1, '说明分隔符|||的用处', '分开编号和题目')"));
    folder.exec(
        QStringLiteral("INSERT INTO 计算题 (ID, 题目, 答案, 公式文档名) VALUES (1, '计算3*4', '12', '公式.doc')"));
    const QString insert =
        QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, '全部')");
    const QList<std::tuple<const char*, int, int>> rows{{"选择题", 1, 5},  {"选择题", 2, 5},  {"填空题", 1, 4},
                                                        {"设计题", 1, 10}, {"设计题", 2, 10}, {"简答题", 1, 6},
                                                        {"计算题", 1, 8}};
    for (const auto& [kind, id, marks] : rows)
        folder.exec(insert, {Paper, QString::fromUtf8(kind), id, marks});
    for (const QString& student : {FirstStudent, SecondStudent})
        folder.exec(QStringLiteral("INSERT INTO 学生 (考号, 名称, 类型) VALUES (?, '学生', '全部')"), {student});
    QFile document(folder.file(QStringLiteral("Doc/") + DesignDocument));
    document.open(QIODevice::WriteOnly);
}

// An answer row as the examination window leaves it, with a mark or without.
inline void AddAnswer(TestFolder& folder, const QString& student, const QString& kind, int id, const QString& answer,
                      const QVariant& mark = QVariant())
{
    folder.exec(
        QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                       " VALUES (?, ?, ?, ?, (SELECT 题目分值 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? LIMIT 1),"
                       " '全部', ?, ?)"),
        {Paper, student, kind, id, Paper, kind, answer, mark});
}

// Moves the moment the student first opened the paper back by seconds of
// the database's clock, as if that much time had passed since.
inline void MoveStartBack(TestFolder& folder, const QString& student, int seconds)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    const QString clock =
        ExecuteStatement(CurrentDb().database(),
                         QStringLiteral("SELECT ") + ExamClock::ClockExpression(CurrentDb().database()))
            .toString();
    const QDateTime now = QDateTime::fromString(clock, format);
    folder.exec(QStringLiteral("UPDATE 考试开始 SET 开始时间=? WHERE 试卷名称=? AND 学生ID=?"),
                {now.addSecs(-seconds).toString(format), Paper, student});
}

// Every answer row in stored order: 学生ID, 题目类型, 题目编号, 答案 and 得分
// ("NULL" for a row without a mark).
inline QList<QStringList> StoredAnswers()
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 学生ID, 题目类型, 题目编号, 答案, 得分 FROM 试卷Log ORDER BY rowid"));
    QList<QStringList> rows;
    while (!rs->IsEOF()) {
        QStringList row;
        for (int column = 0; column < 5; ++column) {
            const QVariant value = rs->Value(column);
            row.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        rows.append(row);
        rs->MoveNext();
    }
    return rows;
}

// Every draft row: 题目类型, 题目编号, 答案, ordered by kind and question.
inline QList<QStringList> StoredDrafts()
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 题目类型, 题目编号, 答案 FROM 答案草稿 ORDER BY 题目类型, 题目编号"));
    QList<QStringList> rows;
    while (!rs->IsEOF()) {
        rows.append({rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString()});
        rs->MoveNext();
    }
    return rows;
}

}
