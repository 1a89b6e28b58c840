/*
 * Sets how many variants a paper is handed out in. The --seed pair is cut out of the arguments
 * first, so what remains must be exactly database, paper and count; SetVariants then returns the
 * count and seed to print.
 */
#include "VariantCommand.h"

#include "ConsoleStreams.h"
#include "core/AppError.h"
#include "core/clsCurrentDb.h"
#include "domain/PaperVariantSettings.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

int SetVariantsCommand(const QStringList& arguments)
{
    QStringList rest = arguments;
    std::optional<quint64> seed;
    const qsizetype seedAt = rest.indexOf(QStringLiteral("--seed"));
    bool valid = true;
    if (seedAt >= 0) {
        bool isNumber = false;
        // value() yields an empty string past the end, so a trailing --seed fails the conversion
        // instead of reading out of range.
        const qlonglong value = rest.value(seedAt + 1).toLongLong(&isNumber);
        valid = isNumber && value >= 0;
        // A negative number wraps here, but valid is already false and the usage check returns
        // before seed is used.
        seed = quint64(value);
        // With --seed last, at index 3 of 4, only one entry is left to remove.
        rest.remove(seedAt, std::min<qsizetype>(2, rest.size() - seedAt));
    }
    bool isCount = false;
    const int count = rest.value(2).toInt(&isCount);
    if (!valid || rest.size() != 3 || !isCount) {
        err() << "usage: examdb set-variants DB PAPER N [--seed S]\n";
        return 2;
    }
    if (!QFileInfo(rest.at(0)).isFile()) {
        err() << rest.at(0) << " is no database file.\n";
        return 1;
    }
    try {
        clsCurrentDb db(rest.at(0));
        const PaperVariantSettings::Variants variants = PaperVariantSettings::SetVariants(db, rest.at(1), count, seed);
        if (variants.count > 1) {
            // Letter() counts from zero, so 3 variants ask for Letter(2), the last one.
            out() << "The paper " << rest.at(1) << " is handed out in " << variants.count << " variants, A to "
                  << PaperVariant::Letter(variants.count - 1) << ", with the seed " << variants.seed << ".\n";
        } else {
            out() << "The paper " << rest.at(1) << " is handed out as it is, without variants.\n";
        }
    } catch (const AppError& failure) {
        err() << failure.description() << "\n";
        return 1;
    }
    return 0;
}
