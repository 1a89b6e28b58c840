#pragma once

// The paper list of a large school for the benchmarks of the main window's
// list and of the start: 10,000 papers for everybody (全部) with Chinese
// names of a subject, a term and a number, written in a shuffled order, each
// of 20 questions: 200,000 rows in 试卷.
#include "core/DbTransaction.h"
#include "core/clsCurrentDb.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace TenThousandPapers {

constexpr int Papers = 10'000;
constexpr int RowsPerPaper = 20;

inline void write(clsCurrentDb& db)
{
    const QStringList subjects{QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
                               QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("计算机基础"),
                               QStringLiteral("历史"), QStringLiteral("地理"), QStringLiteral("生物"),
                               QStringLiteral("政治")};
    const QStringList terms{QStringLiteral("期中测验"), QStringLiteral("期末考试"), QStringLiteral("单元练习"),
                            QStringLiteral("模拟考试")};
    QList<int> order(Papers);
    for (int p = 0; p < Papers; ++p)
        order[p] = p;
    QRandomGenerator random(20);
    std::shuffle(order.begin(), order.end(), random);

    const QSqlDatabase database = db.database();
    DbTransaction transaction(database);
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型)"
                                  " VALUES (?, '选择题', ?, 5, '全部')"));
    for (const int p : order) {
        const QString name = subjects.at(p % subjects.size()) + terms.at(p / subjects.size() % terms.size())
            + QString::number(p / (subjects.size() * terms.size()) + 1);
        for (int q = 1; q <= RowsPerPaper; ++q) {
            insert.addBindValue(name);
            insert.addBindValue(q);
            if (!insert.exec())
                qFatal("could not write a paper row");
        }
    }
    transaction.commit();
}

}
