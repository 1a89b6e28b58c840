/*
 * Rearranges a paper's stored content into what one variant prints. ReadVariantContent reads the
 * paper and passes it through VariantContent unless the letter is empty; VariantContent fills a
 * new PaperContent and leaves the one it was given unchanged.
 */
#include "PaperVariantContent.h"

#include "domain/PaperVariant.h"
#include "domain/PaperVariantSettings.h"

PaperContent VariantContent(const PaperContent& content, const PaperVariant& variant)
{
    PaperContent result;
    result.name = VariantPaperName(content.name, PaperVariant::Letter(variant.index()));
    for (const PaperSection& section : content.sections) {
        PaperSection shown = section;
        shown.questions.clear();
        // The order holds positions in the stored section: 2, 0, 1 prints the third stored
        // question first.
        for (const int place : variant.questionOrder(section.kind, int(section.questions.size()))) {
            PaperQuestion question = section.questions.at(place);
            if (!question.options.isEmpty()) {
                // One order serves both the options and the answer. Taking it anew for either
                // could part the answer letter from its option.
                const QList<int> order = variant.optionOrder(question.id, question.options);
                QStringList options;
                for (const int option : order)
                    options << question.options.at(option);
                question.options = options;
                question.answer = PaperVariant::ShownAnswer(question.answer, order);
            }
            shown.questions << question;
        }
        result.sections << shown;
    }
    return result;
}

QString VariantPaperName(const QString& paper, const QString& letter)
{
    return paper + QStringLiteral("(%1卷)").arg(letter);
}

PaperContent ReadVariantContent(clsCurrentDb& db, const QString& paper, const QString& letter)
{
    const PaperContent content = ReadPaperContent(db, paper);
    if (letter.isEmpty())
        return content;
    return VariantContent(content, PaperVariantSettings::VariantOfLetter(db, paper, letter));
}
