#pragma once

#include "modWordRpt.h"

class PaperVariant;
class clsCurrentDb;

// A variant of a paper as the writer writes it: the content's questions of
// each kind in the variant's order, each choice question's options in the
// variant's order with its answer letter following its option, and the
// variant's letter after the paper's name ("期末考试(B卷)"), which the title
// line and the footer show. The orders are the ones the exam window shows
// the variant's students (PaperVariant), so a printed variant B and the
// screen of a student of B are one paper.
PaperContent VariantContent(const PaperContent& content, const PaperVariant& variant);

// The name a variant is written under: the paper's name and the variant's
// letter ("期末考试(B卷)").
QString VariantPaperName(const QString& paper, const QString& letter);

// The paper's content (ReadPaperContent) as its variant of the letter writes
// it, or as stored for an empty letter. A letter the paper has no variant
// of is an AppError.
PaperContent ReadVariantContent(clsCurrentDb& db, const QString& paper, const QString& letter);
