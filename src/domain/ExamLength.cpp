/*
 * Keeps a paper's length in the 考试分钟 column of 试卷设置, where null stands for no length of its own,
 * and turns typed text into such a length under the same 1 to MaxExamMinutes limits.
 */
#include "ExamLength.h"

#include "core/AppError.h"
#include "core/SqlExec.h"
#include "core/clsCurrentDb.h"

#include <QRegularExpression>

namespace ExamLength {

std::optional<int> ExamMinutes(clsCurrentDb& db, const QString& paper)
{
    const QVariant minutes =
        ExecuteStatement(db.database(), QStringLiteral("SELECT 考试分钟 FROM 试卷设置 WHERE 试卷名称=?"), {paper});
    bool isNumber = false;
    const int value = minutes.toInt(&isNumber);
    // A missing row, a null, text that is no number and a stored 0 or negative all read as no
    // length.
    if (minutes.isNull() || !isNumber || value <= 0)
        return std::nullopt;
    return value;
}

void SetExamMinutes(clsCurrentDb& db, const QString& paper, std::optional<int> minutes)
{
    if (minutes && (*minutes < 1 || *minutes > MaxExamMinutes))
        throw AppError(InvalidMinutesMessage());
    // The conflict branch sets 考试分钟 alone, so the 全屏考试 setting in the same row survives.
    db.ExeSql(QStringLiteral("INSERT INTO 试卷设置 (试卷名称, 考试分钟) VALUES (?, ?)"
                             " ON CONFLICT (试卷名称) DO UPDATE SET 考试分钟 = excluded.考试分钟"),
              {paper, minutes ? QVariant(*minutes) : QVariant(QMetaType(QMetaType::Int))});
}

MinutesText ParseMinutes(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {true, std::nullopt};
    // Four digits at most cannot overflow toInt. "601" matches here and fails the range check
    // below; "1.5" and "-5" fail here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(trimmed).hasMatch())
        return {false, std::nullopt};
    const int minutes = trimmed.toInt();
    if (minutes < 1 || minutes > MaxExamMinutes)
        return {false, std::nullopt};
    return {true, minutes};
}

QString InvalidMinutesMessage()
{
    return QStringLiteral("考试分钟须是1到%1之间的整数,或者不填(考试时间为60秒)。").arg(MaxExamMinutes);
}

}
