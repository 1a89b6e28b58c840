#include "PaperList.h"

#include "Accounts.h"
#include "core/Recordset.h"
#include "core/SqlDialect.h"
#include "core/SqlExec.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

QList<ListedPaper> listed(QSqlDatabase database, const QString& statement, const QVariantList& values)
{
    // The rows are all read before any is listed: a failed read lists nothing.
    Recordset rs(database, statement, values);
    QList<ListedPaper> papers;
    QSet<QString> names;
    while (!rs.IsEOF()) {
        const QString name = rs.Value(0).toString();
        // A paper whose rows carry several categories comes once per
        // category; it keeps one entry, showing the category read last.
        if (!names.contains(name)) {
            papers.append({name, QString()});
            names.insert(name);
        }
        papers.last().category = rs.Value(1).toString();
        rs.MoveNext();
    }
    rs.Close();
    // Listed as the users' own file manager and word processor list names:
    // by the Chinese collation (pinyin), not by character code.
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::stable_sort(papers.begin(), papers.end(), [&collator](const ListedPaper& a, const ListedPaper& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return papers;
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
                  QStringLiteral("SELECT 试卷名称, 类型 From 试卷 GROUP BY 试卷名称, 类型  HAVING ( 类型='全部') "),
                  {});
}
