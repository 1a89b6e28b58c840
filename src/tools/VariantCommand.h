#pragma once

#include <QStringList>

// examdb set-variants DB PAPER N [--seed S]: hands the paper out in N
// variants (A, B, ...; 1 to 26, 1 meaning none), ordered by the seed S (a
// whole number from 0 to 2^63 - 1). Without --seed the paper keeps the seed
// it has, and one is drawn when it has none. Prints the variants and the
// seed, which writes the same variants again.
int SetVariantsCommand(const QStringList& arguments);
