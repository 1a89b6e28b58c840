/*
 * Turns a table name into the full description of its record editor. The constants hold the
 * behaviour that groups of windows share, the helpers shorten the writing of fields, combos and
 * question rows, and makeDefinitions() joins them into one list. EditorDefinitions() builds that
 * list on its first call and FindEditorDefinition() searches it, so both hand out the same
 * long-lived objects. BoundEditor relies on this, as it keeps only a reference to its definition.
 */
#include "EditorDefinition.h"

#include "domain/QuestionKind.h"
#include "domain/RecordEditorQuery.h"

namespace {

using F = EditorDefinition;

// The designators must stand in the order in which Behaviour declares its members, or C++20
// rejects them. The fixed border goes with a grid that does not follow the window's size.
const EditorDefinition::Behaviour QuestionWindow{.sizable = false,
                                                 .gridName = QStringLiteral("GD"),
                                                 .gridStretched = false,
                                                 .deleteAsks = true,
                                                 .refreshDetaches = false,
                                                 .keyboard = false,
                                                 .pictures = true,
                                                 .setUpAgainOnAdd = false};
// The border is sizable and the grid stretches with it; unlike in the question windows, Refresh
// detaches the grid and the navigation buttons go without pictures.
const EditorDefinition::Behaviour CategoryWindow{.sizable = true,
                                                 .gridName = QStringLiteral("GD"),
                                                 .gridStretched = true,
                                                 .deleteAsks = true,
                                                 .refreshDetaches = true,
                                                 .keyboard = false,
                                                 .pictures = false,
                                                 .setUpAgainOnAdd = false};
// Delete does not ask first here, unlike in the two groups above, and key navigation is on.
// PeopleWindow starts as a copy of these values, so a change reaches the teacher and student
// windows too.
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
    // The copy needs RosterWindow to be initialised already. Namespace-scope objects of one source
    // file are initialised in the order of their definitions, so RosterWindow has to stay above.
    EditorDefinition::Behaviour behaviour = RosterWindow;
    behaviour.setUpAgainOnAdd = true;
    return behaviour;
}();

// Every question window picks its category and difficulty from two bound combos.
QList<EditorDefinition::Combo> questionCombos()
{
    // comSection leaves out its items, which default to an empty list, because the common set-up
    // fills it; comStep brings its own fixed list.
    return {{QStringLiteral("comSection"), QStringLiteral("所属类型:"), QStringLiteral("类型"),
             EditorDefinition::ComboLink::Bound},
            {QStringLiteral("comStep"),
             QStringLiteral("难易度:"),
             QStringLiteral("难易度"),
             EditorDefinition::ComboLink::Bound,
             {QStringLiteral("困难"), QStringLiteral("容易"), QStringLiteral("一般")}}};
}

// The literals are decoded as UTF-8, so the compiler has to store them that way. Flags combine by
// OR: Disabled | CaptionDisabled is 2 | 4 = 6, in which each bit can still be tested alone.
EditorDefinition::Field field(const char* caption, const char* column, int flags = F::Plain, const char* covering = "")
{
    return {QString::fromUtf8(caption), QString::fromUtf8(column), flags, QString::fromUtf8(covering)};
}

// A question window: its table, caption and query from the kind.
EditorDefinition questionEditor(const char* table, int widthTwips, int heightTwips,
                                QList<EditorDefinition::Field> fields)
{
    // The table has to name a known question kind, because the pointer from Find() is dereferenced
    // at once.
    const QuestionKind& kind = *QuestionKind::Find(QString::fromUtf8(table));
    return {kind.table,       kind.caption,      widthTwips,       heightTwips,
            kind.editorQuery, std::move(fields), questionCombos(), QuestionWindow};
}

QList<EditorDefinition> makeDefinitions()
{
    // Sizes are in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so 5745 by 2685 comes
    // to 383 by 179. Password and ExamNumber each mark a single field in their window, which
    // matters because BoundEditor::fieldWith() gives only the first field that carries a flag.
    return {
        questionEditor("选择题", 5955, 6345,
                       {field("题目:", "题目"), field("答案:", "答案", F::MultiLine), field("A:", "A"),
                        field("B:", "B"), field("C:", "C"), field("D:", "D"), field("ID:", "ID", F::Disabled)}),
        questionEditor("计算题", 5835, 6510,
                       {field("题目:", "题目"), field("答案:", "答案", F::MultiLine),
                        field("公式文档名:", "公式文档名"), field("ID:", "ID", F::Disabled)}),
        questionEditor("简答题", 6255, 6945,
                       {field("ID:", "ID", F::Disabled), field("题目:", "题目"), field("答案:", "答案", F::MultiLine)}),
        questionEditor("设计题", 5850, 6675,
                       {field("ID:", "ID", F::Disabled), field("题目:", "题目"), field("答案:", "答案", F::MultiLine),
                        field("答案文档名:", "答案文档名"), field("题目文档名:", "题目文档名")}),
        questionEditor("填空题", 5685, 7260,
                       {field("ID:", "ID", F::Disabled), field("题目:", "题目", F::MultiLine),
                        field("实际应填空数:", "实际应填空数"), field("K1:", "K1"), field("K2:", "K2"),
                        field("K3:", "K3"), field("K4:", "K4"), field("K5:", "K5")}),
        {QStringLiteral("类型"),
         QStringLiteral("类型"),
         5745,
         2685,
         RecordEditorQuery(QStringLiteral("类型")),
         {field("ID:", "ID", F::Disabled | F::CaptionDisabled), field("类型名称:", "类型名称")},
         {},
         CategoryWindow},
        {QStringLiteral("学校"),
         QStringLiteral("学校"),
         5745,
         2685,
         RecordEditorQuery(QStringLiteral("学校")),
         {field("编号:", "编号", F::Disabled), field("名称:", "名称")},
         {},
         RosterWindow},
        {QStringLiteral("班级"),
         QStringLiteral("班级"),
         5745,
         2685,
         RecordEditorQuery(QStringLiteral("班级")),
         {field("编号:", "编号", F::Disabled), field("名称:", "名称")},
         {},
         RosterWindow},
        {QStringLiteral("教师"),
         QStringLiteral("教师"),
         5745,
         3960,
         RecordEditorQuery(QStringLiteral("教师")),
         {field("教师编号:", "教师编号", F::Disabled), field("教师口令:", "教师口令", F::Password),
          field("教师名称:", "教师名称"), field("教师年龄:", "教师年龄"), field("学校:", "学校", F::Plain, "comSchool"),
          field("班级:", "班级", F::Plain, "comClass")},
         {},
         PeopleWindow},
        {QStringLiteral("学生"),
         QStringLiteral("学生"),
         5745,
         4485,
         RecordEditorQuery(QStringLiteral("学生")),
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
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. The list is const afterwards, so pointers and references to its elements stay
    // valid.
    static const QList<EditorDefinition> definitions = makeDefinitions();
    return definitions;
}

const EditorDefinition* FindEditorDefinition(const QString& table)
{
    // The name has to match exactly. The loop variable must remain a reference: with a copy, the
    // returned address would dangle.
    for (const EditorDefinition& definition : EditorDefinitions()) {
        if (definition.table == table)
            return &definition;
    }
    return nullptr;
}
