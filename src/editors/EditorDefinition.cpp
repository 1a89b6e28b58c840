#include "EditorDefinition.h"

namespace {

using F = EditorDefinition;

const EditorDefinition::Behaviour QuestionWindow{.sizable = false,
                                                 .gridName = QStringLiteral("GD"),
                                                 .gridStretched = false,
                                                 .deleteAsks = true,
                                                 .refreshDetaches = false,
                                                 .keyboard = false,
                                                 .pictures = true,
                                                 .setUpAgainOnAdd = false};
const EditorDefinition::Behaviour CategoryWindow{.sizable = true,
                                                 .gridName = QStringLiteral("GD"),
                                                 .gridStretched = true,
                                                 .deleteAsks = true,
                                                 .refreshDetaches = true,
                                                 .keyboard = false,
                                                 .pictures = false,
                                                 .setUpAgainOnAdd = false};
const EditorDefinition::Behaviour RosterWindow{.sizable = true,
                                               .gridName = QStringLiteral("grdDataGrid"),
                                               .gridStretched = true,
                                               .deleteAsks = false,
                                               .refreshDetaches = true,
                                               .keyboard = true,
                                               .pictures = true,
                                               .setUpAgainOnAdd = false};
// Teachers and students: as schools and classes, and Add runs the common set-up again.
const EditorDefinition::Behaviour PeopleWindow = [] {
    EditorDefinition::Behaviour behaviour = RosterWindow;
    behaviour.setUpAgainOnAdd = true;
    return behaviour;
}();

// Every question window picks its category and difficulty from two bound combos.
QList<EditorDefinition::Combo> questionCombos()
{
    return {{QStringLiteral("comSection"), QStringLiteral("所属类型:"), QStringLiteral("类型"),
             EditorDefinition::ComboLink::Bound},
            {QStringLiteral("comStep"),
             QStringLiteral("难易度:"),
             QStringLiteral("难易度"),
             EditorDefinition::ComboLink::Bound,
             {QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")}}};
}

EditorDefinition::Field field(const char* caption, const char* column, int flags = F::Plain, const char* covering = "")
{
    return {QString::fromUtf8(caption), QString::fromUtf8(column), flags, QString::fromUtf8(covering)};
}

QList<EditorDefinition> makeDefinitions()
{
    // Queries are kept exactly as the windows have always run them, spacing included.
    return {
        {QStringLiteral("选择题"),
         QStringLiteral("选择题"),
         5955,
         6345,
         QStringLiteral("select 题目,答案,A,B,C,D,ID,难易度 ,类型  from 选择题"),
         {field("题目:", "题目"), field("答案:", "答案", F::MultiLine), field("A:", "A"), field("B:", "B"),
          field("C:", "C"), field("D:", "D"), field("ID:", "ID", F::Disabled)},
         questionCombos(),
         QuestionWindow},
        {QStringLiteral("计算题"),
         QStringLiteral("计算题"),
         5835,
         6510,
         QStringLiteral("select 题目,答案,公式文档名,ID,难易度 ,类型 from 计算题"),
         {field("题目:", "题目"), field("答案:", "答案", F::MultiLine), field("公式文档名:", "公式文档名"),
          field("ID:", "ID", F::Disabled)},
         questionCombos(),
         QuestionWindow},
        {QStringLiteral("简答题"),
         QStringLiteral("简答题"),
         6255,
         6945,
         QStringLiteral("select ID,题目,答案 ,难易度 ,类型  from 简答题"),
         {field("ID:", "ID", F::Disabled), field("题目:", "题目"), field("答案:", "答案", F::MultiLine)},
         questionCombos(),
         QuestionWindow},
        {QStringLiteral("设计题"),
         QStringLiteral("设计题"),
         5850,
         6675,
         QStringLiteral("select ID,题目,答案,答案文档名,题目文档名,难易度 ,类型  from 设计题"),
         {field("ID:", "ID", F::Disabled), field("题目:", "题目"), field("答案:", "答案", F::MultiLine),
          field("答案文档名:", "答案文档名"), field("题目文档名:", "题目文档名")},
         questionCombos(),
         QuestionWindow},
        {QStringLiteral("填空题"),
         QStringLiteral("填空题"),
         5685,
         7260,
         QStringLiteral("select ID,题目,实际应填空数,K1,K2,K3,K4,K5 ,难易度 ,类型  from 填空题"),
         {field("ID:", "ID", F::Disabled), field("题目:", "题目", F::MultiLine), field("实际应填空数:", "实际应填空数"),
          field("K1:", "K1"), field("K2:", "K2"), field("K3:", "K3"), field("K4:", "K4"), field("K5:", "K5")},
         questionCombos(),
         QuestionWindow},
        {QStringLiteral("类型"),
         QStringLiteral("类型"),
         5745,
         2685,
         QStringLiteral("select ID,类型名称 from 类型"),
         {field("ID:", "ID", F::Disabled | F::CaptionDisabled), field("类型名称:", "类型名称")},
         {},
         CategoryWindow},
        {QStringLiteral("学校"),
         QStringLiteral("学校"),
         5745,
         2685,
         QStringLiteral("select 编号,名称 from 学校"),
         {field("编号:", "编号", F::Disabled), field("名称:", "名称")},
         {},
         RosterWindow},
        {QStringLiteral("班级"),
         QStringLiteral("班级"),
         5745,
         2685,
         QStringLiteral("select 编号,名称 from 班级"),
         {field("编号:", "编号", F::Disabled), field("名称:", "名称")},
         {},
         RosterWindow},
        {QStringLiteral("教师"),
         QStringLiteral("教师"),
         5745,
         3960,
         QStringLiteral("select 教师编号,教师口令,教师名称,教师年龄,学校,班级 from 教师"),
         {field("教师编号:", "教师编号", F::Disabled), field("教师口令:", "教师口令", F::Password),
          field("教师名称:", "教师名称"), field("教师年龄:", "教师年龄"), field("学校:", "学校", F::Plain, "comSchool"),
          field("班级:", "班级", F::Plain, "comClass")},
         {},
         PeopleWindow},
        {QStringLiteral("学生"),
         QStringLiteral("学生"),
         5745,
         4485,
         QStringLiteral("select 班级,考号,名称,年龄,学生编号,学校 ,类型 from 学生"),
         {field("班级:", "班级", F::Plain, "comClass"), field("考号:", "考号", F::ExamNumber), field("名称:", "名称"),
          field("年龄:", "年龄"), field("学生编号:", "学生编号", F::Disabled),
          field("学校:", "学校", F::Plain, "comSchool")},
         {{QStringLiteral("comSection"), QStringLiteral("类型:"), QStringLiteral("类型"),
           EditorDefinition::ComboLink::ByCode}},
         PeopleWindow},
    };
}

}

const QList<EditorDefinition>& EditorDefinitions()
{
    static const QList<EditorDefinition> definitions = makeDefinitions();
    return definitions;
}

const EditorDefinition* FindEditorDefinition(const QString& table)
{
    for (const EditorDefinition& definition : EditorDefinitions()) {
        if (definition.table == table)
            return &definition;
    }
    return nullptr;
}
