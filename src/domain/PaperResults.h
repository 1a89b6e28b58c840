#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class clsCurrentDb;

// The results of one paper, computed from its answer rows without a window:
// every student who answered, the classes and the questions, and every
// answer with its mark for the export. A question's answer is its answer row (the first stored
// row, as AnswerLog reads it); a mark is 得分 read as a number, and an answer
// whose 得分 is empty is unmarked and counts 0 in the sums. A mark that is
// no number (the grading window stores any text) counts 0 as well, as the
// grading window's sum does. Marks of at most three decimal places add up exactly, so that
// equal totals tie whichever marks make them.
class PaperResults final
{
public:
    struct Student
    {
        QString examNumber;
        QString name;
        // The student's class (班级 of 学生); empty when the 考号 is in no row of 学生.
        QString className;
        // The sum of the marks of each kind, in the order of kinds().
        QList<double> kindSums;
        double total = 0;
        // 1 for the highest total; equal totals share a rank, the next
        // rank counts them all (1, 2, 2, 4).
        int rank = 0;
        int unmarked = 0;
    };

    struct ClassSummary
    {
        // The class, or "全部" for every student of the paper.
        QString className;
        int count = 0;
        double mean = 0;
        double highest = 0;
        double lowest = 0;
        // The share of the class whose total reaches the pass mark, in percent.
        double passPercent = 0;
    };

    struct Question
    {
        QString kind;
        QString id;
        double marks = 0;
        // Answers given, and how many of them are marked.
        int answers = 0;
        int marked = 0;
        // The mean of the marked answers' marks divided by the question's
        // marks; nullopt without a marked answer or marks.
        std::optional<double> facility;
        // The mean mark of the upper 27 % of the students by total less that
        // of the lower 27 %, divided by the question's marks (a student
        // without a mark for it counts 0); nullopt with fewer than two
        // students, without marks or without a marked answer.
        std::optional<double> discrimination;
        // For a choice question, how many answers chose each letter ("A" to
        // "D", letter case and width aside), and "其他" for any other answer.
        QMap<QString, int> choices;
    };

    // One table of the results as it is shown and exported: its name, the
    // captions and the rows of cells (numbers as numbers, so that a table
    // sorts them as numbers and an export writes them as digits).
    struct Table
    {
        QString name;
        QStringList captions;
        QList<QVariantList> rows;
    };

    // Reads the paper's rows and answer rows. passPercent is the share of
    // the paper's marks a total must reach to pass.
    static PaperResults Load(clsCurrentDb& db, const QString& paper, double passPercent);

    // The pass mark's share in percent from the setting PassPercent of
    // UserDefault.ini: 60 when it is missing or no number from 0 to 100.
    static double PassPercentSetting();

    const QString& paper() const { return m_paper; }
    // The kinds of the paper in the order its rows first name them.
    const QStringList& kinds() const { return m_kinds; }
    // The sum of the marks of the paper's questions, each question once.
    double paperMarks() const { return m_paperMarks; }
    double passMark() const { return m_passMark; }
    // The students ordered by rank, then 考号.
    const QList<Student>& students() const { return m_students; }
    // Each class by name, then "全部".
    const QList<ClassSummary>& classes() const { return m_classes; }
    // The paper's questions in the order of its rows.
    const QList<Question>& questions() const { return m_questions; }

    // The tables shown and exported: 成绩 (students), 班级 and 题目.
    Table studentTable() const;
    Table classTable() const;
    Table questionTable() const;
    // The table 答案 of the export: every answer with its mark, by student in
    // the order of students(), then in stored order. Read from the database
    // when asked for, as the window shows no answer.
    Table answerTable(clsCurrentDb& db) const;

private:
    QString m_paper;
    QStringList m_kinds;
    double m_paperMarks = 0;
    double m_passMark = 0;
    QList<Student> m_students;
    QList<ClassSummary> m_classes;
    QList<Question> m_questions;
};
