#include "PaperList.h"

#include "Accounts.h"
#include "core/DbError.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

QList<ListedPaper> listed(QSqlDatabase database, const QString& statement, const QVariantList& values)
{
    // Each row is read once, forward-only, and all of them before any is
    // listed: a failed read lists nothing.
    QSqlQuery query(database);
    query.setForwardOnly(true);
    ExecuteStatement(query, statement, values);
    QList<ListedPaper> papers;
    while (query.next()) {
        QString name = query.value(0).toString();
        // A paper whose rows carry several categories comes once per
        // category, the rows of a name one after another; it keeps one
        // entry, showing the category read last.
        if (papers.isEmpty() || papers.last().name != name)
            papers.append({std::move(name), QString()});
        papers.last().category = query.value(1).toString();
    }
    if (query.lastError().isValid())
        throw StatementFailure(query);

    // Listed as the users' own file manager and word processor list names:
    // by the Chinese collation (pinyin), not by character code. Each name's
    // sort key is made once, which orders as the collator compares.
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(papers.size()));
    for (const ListedPaper& paper : papers)
        keys.push_back(collator.sortKey(paper.name));
    std::vector<qsizetype> order(size_t(papers.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QList<ListedPaper> sorted;
    sorted.reserve(papers.size());
    for (const qsizetype index : order)
        sorted.append(std::move(papers[index]));
    return sorted;
}

}

QList<ListedPaper> PaperListForStudent(QSqlDatabase database, const QString& identity)
{
    // The exam room reads no student row: the server's function gives the
    // category of the student who signed in.
    const QString category = SqlDialect::of(database).isExamRoom()
        ? ExecuteStatement(database, QStringLiteral("SELECT examsys.student_category(?, ?)"),
                           {identity, Accounts::ExamRoomPassword(identity)})
              .toString()
        : ExecuteStatement(database, QStringLiteral("SELECT 类型 FROM 学生 WHERE 考号=?"), {identity}).toString();
    return listed(database,
                  QStringLiteral("SELECT 试卷名称, 类型 FROM 试卷 GROUP BY 试卷名称, 类型 "
                                 "HAVING 类型=? OR 类型='全部' ORDER BY 试卷名称, 类型"),
                  {category});
}

QList<ListedPaper> PaperListForStaff(QSqlDatabase database)
{
    return listed(database,
                  QStringLiteral("SELECT 试卷名称, 类型 From 试卷 GROUP BY 试卷名称, 类型  HAVING ( 类型='全部') "
                                 "ORDER BY 试卷名称, 类型"),
                  {});
}
