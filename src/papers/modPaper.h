#pragma once

#include <QString>

class clsCurrentDb;

// Removes the paper with its answers, in one transaction: answers left
// behind would attach themselves to a later paper of the same name.
void DeletePaper(clsCurrentDb& db, const QString& paper);
