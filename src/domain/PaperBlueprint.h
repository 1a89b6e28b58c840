#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What questions lie on each kind and difficulty, and in which of the
// bank's categories: of the bank (the questions there are to draw, shown by
// the random paper window) or of a stored paper (its questions with their
// marks, printed at the end of its key). Difficulties are the 难易度 texts as
// the bank holds them; a question without one has the empty difficulty.
class PaperBlueprint final
{
public:
    // The questions of one kind, category and difficulty, and their marks.
    struct Entry
    {
        QString kind;
        QString category;
        QString difficulty;
        qint64 questions = 0;
        qint64 marks = 0;
        bool operator==(const Entry&) const = default;
    };

    struct Sum
    {
        qint64 questions = 0;
        qint64 marks = 0;
    };

    // The category that stands for every category.
    static const QString& AllCategories();

    // The bank's questions of category ("全部": of every category) by kind
    // and difficulty, one grouped query per kind; the entries carry the
    // category asked and no marks.
    static PaperBlueprint OfBank(QSqlDatabase database, const QString& category);

    // The questions on paper by kind, the question's category and its
    // difficulty, with the marks the paper gives them, one grouped query
    // per kind; a question no longer in the bank counts under the empty
    // category and difficulty.
    static PaperBlueprint OfPaper(QSqlDatabase database, const QString& paper);

    // The IDs of kind's questions of difficulty in category ("全部": in every
    // category), the ones OfBank counts there.
    static QList<qint64> QuestionIds(QSqlDatabase database, const QString& kind, const QString& difficulty,
                                     const QString& category);

    // What the window and the key show for a difficulty: the text, or
    // "未分难度" for the empty one.
    static QString DifficultyCaption(const QString& difficulty);

    // The entries in the order of the kinds' tables in the bank, then of
    // category and difficulty; none with no questions.
    const QList<Entry>& entries() const { return m_entries; }

    // 容易, 一般 and 困难 always, in this order, then any other difficulty of
    // the entries in text order.
    QStringList difficulties() const;

    // The categories of the entries of kind, in text order.
    QStringList categories(const QString& kind) const;

    // The questions and marks of the entries that match every part given.
    Sum sum(const std::optional<QString>& kind, const std::optional<QString>& difficulty,
            const std::optional<QString>& category = std::nullopt) const;

private:
    QList<Entry> m_entries;
};
