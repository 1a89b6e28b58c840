/*
 * Holds the fixed description of the four roster tables that import and export share: their
 * columns, the captions accepted for them and the column that identifies a row. The list is built
 * at the first call of RosterTables and then stays, and FindRosterTable hands out pointers into
 * it.
 */
#include "RosterTables.h"

namespace {

RosterColumn column(const char* name, const char* caption, QStringList otherCaptions = {}, bool required = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), std::move(otherCaptions), required};
}

QList<RosterTable> makeTables()
{
    // Built apart because column() has no parameter for the password flag.
    RosterColumn password = column("教师口令", "教师口令", {QStringLiteral("口令"), QStringLiteral("密码")}, true);
    password.password = true;
    // The order of the tables is the order of import, so 学校 and 班级 must stay ahead of 教师 and 学生,
    // which refer to them.
    return {
        {QStringLiteral("学校"),
         {column("名称", "名称", {QStringLiteral("学校"), QStringLiteral("学校名称")}, true)},
         QStringLiteral("名称")},
        {QStringLiteral("班级"),
         {column("名称", "名称", {QStringLiteral("班级"), QStringLiteral("班级名称")}, true)},
         QStringLiteral("名称")},
        {QStringLiteral("教师"),
         {password, column("教师名称", "教师名称", {QStringLiteral("姓名"), QStringLiteral("名称")}, true),
          column("教师年龄", "教师年龄", {QStringLiteral("年龄")}), column("学校", "学校"), column("班级", "班级")},
         QStringLiteral("教师名称")},
        {QStringLiteral("学生"),
         {column("班级", "班级", {}, true), column("考号", "考号", {}, true),
          column("名称", "名称", {QStringLiteral("姓名")}, true), column("年龄", "年龄"), column("学校", "学校"),
          column("类型", "类型", {QStringLiteral("类别")})},
         QStringLiteral("考号")},
    };
}

}

const QList<RosterTable>& RosterTables()
{
    // Static and const, so pointers to its entries stay valid and can be compared by address, as
    // the import does.
    static const QList<RosterTable> tables = makeTables();
    return tables;
}

const RosterTable* FindRosterTable(const QString& table)
{
    // The name must match exactly; blanks around it are for the caller to trim.
    for (const RosterTable& t : RosterTables()) {
        if (t.table == table)
            return &t;
    }
    return nullptr;
}
