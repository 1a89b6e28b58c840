#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// One variant (A, B, ...) of a paper: the same questions, each kind's
// questions in an order of their own and each choice question's options in
// an order of their own, so that neighbours in the exam room do not see the
// same paper. Variant A is the paper as stored, so a paper without variants
// and its variant A are one paper; every later variant is shuffled.
//
// The orders follow from the paper's seed alone: a fixed algorithm
// (std::mt19937_64, whose sequence the C++ standard fixes, seeded from a
// 64-bit FNV-1a hash of the seed, the variant and what is ordered, and a
// bounded draw of our own) gives the same orders on every PC and build.
// An option that speaks of the others ("以上都对" and the like) and an
// empty option keep their places; the others are shuffled among the rest.
class PaperVariant final
{
public:
    // The most variants a paper has: A to Z.
    static constexpr int MostVariants = 26;
    // A choice question's options as stored: columns A to D.
    static const QStringList& OptionLetters();

    // The paper as stored (variant A).
    PaperVariant() = default;
    // Variant index (0 for A) of a paper with the seed.
    PaperVariant(quint64 seed, int index);

    // The variant of count variants a student's 考号 gets. Students whose
    // 考号 end in consecutive numbers, as neighbours in a room usually do,
    // get consecutive variants; the seed decides where the count starts. A
    // 考号 without digits at its end is placed by its hash with the seed.
    static int IndexFor(const QString& examNumber, quint64 seed, int count);
    // "A" for 0, "B" for 1, ...
    static QString Letter(int index);
    // The index of a variant's letter ("B" is 1, also "b"); -1 for anything else.
    static int IndexOfLetter(const QString& letter);
    // Whether an option keeps its place: an empty one, and one that speaks of
    // the others ("以上都对", "都不对", "以上皆非", "以上均正确", ...),
    // compared trimmed, in half-width forms and without closing punctuation.
    static bool IsPinnedOption(const QString& text);

    int index() const { return m_index; }
    // Variant A: everything in stored order.
    bool isOriginal() const { return m_index == 0; }

    // The order in which the variant shows count questions of a kind: the
    // stored place (0-based) of the question shown first, second, ...
    QList<int> questionOrder(const QString& kind, int count) const;
    // The order in which the variant shows a choice question's options
    // (their texts as stored under A, B, ...): the stored place of the
    // option shown under A, under B, ...
    QList<int> optionOrder(const QString& questionId, const QStringList& options) const;

    // An answer to a choice question shown in optionOrder, as stored: a
    // text of option letters only (any case, full or half width, closing
    // punctuation allowed) becomes the stored letters, upper case, in
    // alphabetical order; any other text, and every text under the stored
    // order, stays as it is.
    static QString StoredAnswer(const QString& shownAnswer, const QList<int>& optionOrder);
    // A stored answer (or a standard answer) as the letters shown in optionOrder.
    static QString ShownAnswer(const QString& storedAnswer, const QList<int>& optionOrder);

private:
    quint64 m_seed = 0;
    int m_index = 0;
};
