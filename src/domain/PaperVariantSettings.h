#pragma once

#include "PaperVariant.h"

#include <QString>

#include <optional>

class clsCurrentDb;

// How many variants a paper is handed out in and the seed that orders them
// (试卷设置.变体数 and 变体种子). A paper without a row, with a count below
// two or without a seed has no variants: every student gets it as stored.
namespace PaperVariantSettings {

struct Variants
{
    int count = 1;
    quint64 seed = 0;
};

// The paper's variants. On the server the exam room reads them through its
// function, as it cannot read 试卷设置.
Variants VariantsOf(clsCurrentDb& db, const QString& paper);

// Stores count variants (1 takes them away) with the seed; without one the
// stored seed is kept, and a paper that has none gets a new one drawn from
// the services' chance. A count outside 1 to PaperVariant::MostVariants, or
// a paper the database does not hold, is refused with an AppError and
// nothing is stored. Returns what is stored now.
Variants SetVariants(clsCurrentDb& db, const QString& paper, int count, std::optional<quint64> seed);

// The variant the student of examNumber answers the paper in.
PaperVariant VariantForStudent(clsCurrentDb& db, const QString& paper, const QString& examNumber);

// The variant of the letter ("A", "B", ...) of the paper; an AppError when
// the paper has no variant of that letter.
PaperVariant VariantOfLetter(clsCurrentDb& db, const QString& paper, const QString& letter);

}
