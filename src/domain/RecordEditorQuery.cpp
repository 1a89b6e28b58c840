/*
 * Finds the statement for a table's record editor, first among the question kinds, whose
 * statements QuestionKind holds, then in a fixed list for the other tables.
 */
#include "RecordEditorQuery.h"

#include "QuestionKind.h"

#include <QHash>

QString RecordEditorQuery(const QString& table)
{
    if (const QuestionKind* kind = QuestionKind::Find(table))
        return kind->editorQuery;
    // Kept exactly as the editors have always run them, spacing included.
    static const QHash<QString, QString> queries{
        {QStringLiteral("类型"), QStringLiteral("select ID,类型名称 from 类型")},
        {QStringLiteral("学校"), QStringLiteral("select 编号,名称 from 学校")},
        {QStringLiteral("班级"), QStringLiteral("select 编号,名称 from 班级")},
        {QStringLiteral("教师"), QStringLiteral("select 教师编号,教师口令,教师名称,教师年龄,学校,班级 from 教师")},
        {QStringLiteral("学生"), QStringLiteral("select 班级,考号,名称,年龄,学生编号,学校 ,类型 from 学生")},
    };
    // QHash::value gives a default QString for a name it does not hold, which is the empty text
    // promised for tables without an editor.
    return queries.value(table);
}
