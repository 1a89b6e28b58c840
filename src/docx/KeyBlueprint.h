#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class clsCurrentDb;
class DocxDocument;
class PaperBlueprint;
struct PaperDocumentSettings;

// The table at the end of a paper's answer key that shows what the paper
// covers: its questions and their marks by kind, category and difficulty.

// The table's rows: a heading row (题型, 类型, each difficulty, 合计), a row
// for each kind and category of the paper, each cell "N题 M分" (empty where
// there is no question), and a 合计 row.
QList<QStringList> KeyBlueprintRows(const PaperBlueprint& blueprint);

// Appends the caption and the table of the blueprint.
void AppendKeyBlueprint(DocxDocument& document, const PaperBlueprint& blueprint);

// Makes a key written with settings end with the blueprint of the stored
// paper, read from db when the key is written (db is held by reference, so
// it outlives the writing).
void EndKeyWithBlueprint(PaperDocumentSettings& settings, clsCurrentDb& db, const QString& paper);
