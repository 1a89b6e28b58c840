#pragma once

#include <QString>

#include <optional>

class clsCurrentDb;

// The settings of a paper beyond its questions (table 试卷设置): for now its
// length in minutes. A paper without a row, or with an empty length, has no
// length of its own and runs for the fixed minute.
namespace ExamLength {

// The longest length a paper may have, in minutes (ten hours).
constexpr int MaxExamMinutes = 600;

// The paper's length in minutes, nullopt when it has none.
std::optional<int> ExamMinutes(clsCurrentDb& db, const QString& paper);

// Sets the paper's length (nullopt takes it away). A length outside 1 to
// MaxExamMinutes is refused with an AppError and nothing is stored.
void SetExamMinutes(clsCurrentDb& db, const QString& paper, std::optional<int> minutes);

// The text of a minutes box as a length: empty text is none, a whole number
// from 1 to MaxExamMinutes is that length; anything else is nullopt in
// `valid`.
struct MinutesText
{
    bool valid;
    std::optional<int> minutes;
};
MinutesText ParseMinutes(const QString& text);

// What a window says when a minutes box holds something else.
QString InvalidMinutesMessage();

}
