/*
 * Builds the table of question counts and marks that closes an answer key. The rows are made as
 * plain text from a PaperBlueprint, then appended to the document under a caption. For a stored
 * paper this is packed into a callback in the settings, so the blueprint is read only when that
 * callback runs.
 */
#include "KeyBlueprint.h"

#include "core/clsCurrentDb.h"
#include "docx/DocxDocument.h"
#include "docx/modWordRpt.h"
#include "domain/PaperBlueprint.h"
#include "domain/QuestionKind.h"

namespace {

const QString TotalCaption = QStringLiteral("合计");

QString cellText(const PaperBlueprint::Sum& sum)
{
    // The count decides, not the marks: three questions worth nothing still show "3题 0分".
    if (sum.questions == 0)
        return QString();
    return QStringLiteral("%1题 %2分").arg(sum.questions).arg(sum.marks);
}

// The row of kind and category (all kinds for nullopt) across the difficulties, with its total.
QStringList sumsRow(const PaperBlueprint& blueprint, const QStringList& difficulties,
                    const std::optional<QString>& kind, const std::optional<QString>& category)
{
    QStringList row;
    for (const QString& difficulty : difficulties)
        row.append(cellText(blueprint.sum(kind, difficulty, category)));
    // The total is asked of the blueprint with no difficulty given, since the cells before it are
    // already text.
    row.append(cellText(blueprint.sum(kind, std::nullopt, category)));
    return row;
}

}

QList<QStringList> KeyBlueprintRows(const PaperBlueprint& blueprint)
{
    const QStringList difficulties = blueprint.difficulties();
    QStringList heading{QStringLiteral("题型"), QStringLiteral("类型")};
    for (const QString& difficulty : difficulties)
        heading.append(PaperBlueprint::DifficultyCaption(difficulty));
    heading.append(TotalCaption);
    QList<QStringList> rows{heading};
    for (const QString& kind : QuestionKind::Tables(QuestionKind::Order::Bank)) {
        for (const QString& category : blueprint.categories(kind)) {
            // A question no longer in the bank has no category.
            const QString shown = category.isEmpty() ? QStringLiteral("题库中已无") : category;
            // Only the label is replaced for an empty category; the sums are still looked up by
            // the empty one. Two labels plus sumsRow match the heading's width: three difficulties
            // give six cells.
            rows.append(QStringList{QuestionKind::Find(kind)->caption, shown}
                        + sumsRow(blueprint, difficulties, kind, category));
        }
    }
    rows.append(QStringList{TotalCaption, QString()} + sumsRow(blueprint, difficulties, std::nullopt, std::nullopt));
    return rows;
}

void AppendKeyBlueprint(DocxDocument& document, const PaperBlueprint& blueprint)
{
    document.appendText(QStringLiteral("双向细目表\r\n"));
    document.appendTable(KeyBlueprintRows(blueprint));
}

void EndKeyWithBlueprint(PaperDocumentSettings& settings, clsCurrentDb& db, const QString& paper)
{
    // paper is copied into the callback while db is referenced. The assignment replaces an
    // appendToKey set earlier.
    settings.appendToKey = [&db, paper](DocxDocument& document) {
        AppendKeyBlueprint(document, PaperBlueprint::OfPaper(db.database(), paper));
    };
}
