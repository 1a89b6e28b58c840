/*
 * Fills the list widgets of a paper from the current database, takes the id back out of a question
 * entry, and moves the selection on from question to question across the kinds.
 */
#include "modExam.h"

#include "core/clsCurrentDb.h"
#include "domain/ExamQuestions.h"

#include <QListWidget>

namespace {

const QString EntrySeparator = QStringLiteral("|||");

}

void FillQuestionTypeList(const QString& paper, QListWidget* list)
{
    list->addItems(PaperKinds(CurrentDb(), paper));
}

void FillStudentList(const QString& paper, QListWidget* list)
{
    list->addItems(PaperStudents(CurrentDb(), paper));
}

void FillQuestionList(const QString& paper, const QString& kind, QListWidget* list)
{
    for (const ListedQuestion& question : ListedQuestions(CurrentDb(), paper, kind))
        list->addItem(question.id + EntrySeparator + question.text);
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
    // With nothing selected the row is -1, so the step lands on row 0. With 3 entries and row 2
    // selected, 3 < 3 fails and the next kind is tried.
    const int question = SelectedRow(questions);
    if (question + 1 < questions->count()) {
        questions->setCurrentRow(question + 1);
        return true;
    }
    const int kind = SelectedRow(kinds);
    // This is checked before anything is selected, so a refusal leaves both lists as they were.
    if (kind + 1 >= kinds->count())
        return false;
    // Selecting the kind refills the question list with nothing selected.
    kinds->setCurrentRow(kind + 1);
    questions->setCurrentRow(0);
    return true;
}
