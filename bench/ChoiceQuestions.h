/*
 * Builds the question bank the benchmarks measure against. A caller passes an open connection
 * whose 选择题 table exists; fillChoiceQuestions adds the rows, and ChoiceQuestionStatement then
 * reads them back. All values derive from the row number, so each run gets the same data.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The benchmarks' question bank: many choice questions of realistic length.

// The choice-question editor's own query.
inline const QString ChoiceQuestionStatement = QStringLiteral("select 题目,答案,A,B,C,D,ID,难易度 ,类型  from 选择题");
constexpr int ChoiceQuestionRows = 100000;

// Adds the questions to an existing 选择题 table in one transaction.
inline void fillChoiceQuestions(QSqlDatabase db, int rows = ChoiceQuestionRows)
{
    QSqlQuery query(db);
    db.transaction();
    query.prepare(
        QStringLiteral("insert into 选择题 (题目, 答案, A, B, C, D, 难易度, 类型) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QStringList levels{QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")};
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        query.addBindValue(QStringLiteral("第%1题:下列关于计算机网络协议分层的说法中,正确的是哪一项?").arg(n));
        // Answer and level cycle with the row number: i = 5 gives mid(1, 1), "B", and levels[2],
        // 一般.
        query.addBindValue(QStringLiteral("ABCD").mid(i % 4, 1));
        query.addBindValue(QStringLiteral("物理层负责比特流的传输%1").arg(n));
        query.addBindValue(QStringLiteral("数据链路层负责路由选择%1").arg(n));
        query.addBindValue(QStringLiteral("传输层提供端到端的服务%1").arg(n));
        query.addBindValue(QStringLiteral("应用层负责帧的封装%1").arg(n));
        query.addBindValue(levels[i % 3]);
        query.addBindValue(QStringLiteral("计算机基础"));
        // A failed insert ends the program, so that no benchmark measures a partly filled bank.
        if (!query.exec())
            qFatal("insert failed: %s", qPrintable(query.lastError().text()));
    }
    db.commit();
}
