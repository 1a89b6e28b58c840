#pragma once

#include "domain/PaperBlueprint.h"
#include "domain/QuestionDraw.h"
#include "domain/RandomPaper.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class UsrText;

// 试卷设定: composes a named paper by random draw, with its length in minutes
// (考试分钟, empty for the fixed minute). For each question kind the
// user gives a number of questions and the mark of each, picks the category
// the paper is meant for, and generates; opened on a paper of the main
// window's list, it shows that paper's settings and offers deleting it.
// Below, the blueprint shows the bank's questions of the chosen category by
// kind and difficulty; beside it the user may give a kind's count by
// difficulty instead, which its count box then shows summed up.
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
    void buildBlueprint();
    void loadPaper(const QString& paper);
    // Reads the bank's blueprint of the chosen category into the table and
    // gives both tables its difficulties, keeping the counts typed.
    void showBlueprint();
    // A kind with counts by difficulty shows their sum in its count box,
    // which takes no typing then; without them the box is the user's again.
    void showDifficultySums();
    // The counts typed by difficulty for the kind of row; a text that is
    // no number of 0..32767 is reported, gets the focus, and nullopt is
    // returned.
    std::optional<QList<RandomPaper::DifficultyCount>> readDifficultyCounts(int row);
    // Puts the focus on the count of the kind and difficulty given.
    void focusDifficultyCount(const QString& kind, const QString& difficulty);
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
    QCheckBox* m_fullScreen = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QTableWidget* m_blueprint = nullptr;
    QTableWidget* m_difficultyCounts = nullptr;
    // The difficulties of the tables' columns.
    QStringList m_difficulties;
};
