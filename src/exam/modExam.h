#pragma once

#include <QString>

class QListWidget;

// The lists of the examination and the grading window: a paper's kinds,
// questions and students as list entries, and moving through them. What
// they show is read by domain/ExamQuestions.

// The fillers append to the list without clearing it first.
// The question kinds of the paper, as the saved query qryExam gives them.
void FillQuestionTypeList(const QString& paper, QListWidget* list);
// The students who answered the paper (their 学生ID), from qryStudentExamLog.
void FillStudentList(const QString& paper, QListWidget* list);
// One entry per paper row of the kind, in stored order: the question id,
// "|||" and the question text.
void FillQuestionList(const QString& paper, const QString& kind, QListWidget* list);

// The part of a question entry before its first "|||" (the whole entry
// when it holds none): the question id.
QString QuestionEntryId(const QString& entry);

// The selected row of a list, -1 when nothing is selected.
int SelectedRow(const QListWidget* list);

// Selects the question after the selected one: the next entry of the
// question list, or the first question of the next kind. False, with the
// selection left alone, when the selected question is the last of the last kind.
bool SelectNextQuestion(QListWidget* kinds, QListWidget* questions);
