#include "modExam.h"

#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "ui/modFrmConfig.h"

#include <QListWidget>

namespace {

const QString EntrySeparator = QStringLiteral("|||");
const QString LineEnd = QStringLiteral("\r\n");

// A column of the question with the given id in the kind's table; empty for
// a kind that names no question table, a missing question or a null value.
QString questionValue(const QString& kind, const QString& column, const QString& id)
{
    if (!Schema::QuestionKinds().contains(kind))
        return {};
    return LookupValue(column, kind, QStringLiteral("ID=?"), {id});
}

// Appends the first column of every row of the statement to the list.
void appendColumn(QListWidget* list, const QString& statement, const QVariantList& values)
{
    auto rs = CurrentDb().OpenRecordset(statement, values);
    while (!rs->IsEOF()) {
        list->addItem(rs->Value(0).toString());
        rs->MoveNext();
    }
    rs->Close();
}

}

void FillQuestionTypeList(const QString& paper, QListWidget* list)
{
    appendColumn(list, QStringLiteral("SELECT 题目类型 FROM qryExam WHERE 试卷名称=?"), {paper});
}

void FillStudentList(const QString& paper, QListWidget* list)
{
    appendColumn(list, QStringLiteral("SELECT 学生ID FROM qryStudentExamLog WHERE 试卷名称=?"), {paper});
}

void FillQuestionList(const QString& paper, const QString& kind, QListWidget* list)
{
    auto rs = CurrentDb().OpenRecordset(
        QStringLiteral("SELECT 题目类型, 题目编号 FROM 试卷 WHERE 试卷名称=? AND 题目类型=? ORDER BY rowid"),
        {paper, kind});
    while (!rs->IsEOF()) {
        const QString id = rs->Value(QStringLiteral("题目编号")).toString();
        const QString text =
            questionValue(rs->Value(QStringLiteral("题目类型")).toString(), QStringLiteral("题目"), id);
        list->addItem(id + EntrySeparator + text);
        rs->MoveNext();
    }
    rs->Close();
}

QuestionView ComposeQuestion(const QString& paper, const QString& kind, const QString& entry)
{
    // The paper's first row of the kind names the question table and decides the layout.
    const QString storedKind = LookupValue(QStringLiteral("题目类型"), QStringLiteral("试卷"),
                                           QStringLiteral("试卷名称=? AND 题目类型=?"), {paper, kind})
                                   .trimmed();
    if (storedKind.isEmpty())
        return {};
    const QString id = QuestionEntryId(entry);
    const auto value = [&](const QString& column) { return questionValue(storedKind, column, id); };

    QuestionView view;
    view.questionText = QStringLiteral(" 题目为:  ") + value(QStringLiteral("题目")) + LineEnd;
    if (storedKind == QStringLiteral("选择题")) {
        for (const QString& option :
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
            view.questionText += QLatin1Char(' ') + option + QStringLiteral(":  ") + value(option) + LineEnd;
    }
    if (storedKind == QStringLiteral("填空题")) {
        // All five blanks, whatever number the question uses.
        for (int blank = 1; blank <= 5; ++blank) {
            view.standardAnswer +=
                QStringLiteral("空%1为:").arg(blank) + value(QStringLiteral("K%1").arg(blank)) + LineEnd;
        }
    } else {
        view.standardAnswer = value(QStringLiteral("答案")) + LineEnd;
    }
    if (storedKind == QStringLiteral("设计题"))
        view.attachmentName = value(QStringLiteral("题目文档名"));
    return view;
}

QString QuestionEntryId(const QString& entry)
{
    const qsizetype separator = entry.indexOf(EntrySeparator);
    return separator < 0 ? entry : entry.left(separator);
}

int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

bool SelectNextQuestion(QListWidget* kinds, QListWidget* questions)
{
    const int question = SelectedRow(questions);
    if (question + 1 < questions->count()) {
        questions->setCurrentRow(question + 1);
        return true;
    }
    const int kind = SelectedRow(kinds);
    if (kind + 1 >= kinds->count())
        return false;
    // Selecting the kind refills the question list with nothing selected.
    kinds->setCurrentRow(kind + 1);
    questions->setCurrentRow(0);
    return true;
}
