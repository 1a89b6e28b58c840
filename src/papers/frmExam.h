#pragma once

#include "domain/QuestionDraw.h"
#include "domain/RandomPaper.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UsrText;

// 试卷设定: composes a named paper by random draw, with its length in minutes
// (考试分钟, empty for the fixed minute). For each question kind the
// user gives a number of questions and the mark of each, picks the category
// the paper is meant for, and generates; opened on a paper of the main
// window's list, it shows that paper's settings and offers deleting it.
class frmExam final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(frmExam)

public:
    // Shows the settings of paper, or empty boxes for a new paper when
    // paper is empty; the draw is seeded once, here.
    explicit frmExam(const QString& paper = QString(), QWidget* parent = nullptr);

signals:
    // A paper was written or deleted: the lists of papers are out of date.
    void papersChanged();

private:
    // The count and mark boxes of one question kind and the names their labels give them.
    struct KindBoxes
    {
        QString kind;
        UsrText* count;
        UsrText* mark;
    };

    void buildControls();
    void loadPaper(const QString& paper);
    // The numbers of the ten boxes; a box that holds no number of 0..32767 is
    // reported, gets the focus, and nullopt is returned.
    std::optional<QHash<QString, RandomPaper::KindSetting>> readSettings();

    void generatePaper();
    void deletePaper();

    QuestionDraw m_draw;
    QList<KindBoxes> m_kinds;
    QLabel* m_instructions = nullptr;
    QComboBox* m_category = nullptr;
    UsrText* m_paperName = nullptr;
    QLineEdit* m_minutes = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};
