#pragma once

#include <QString>

// The database keeps text as UTF-8 and hands it back as UTF-16. Two kinds of
// characters do not survive that way: a lone surrogate (half of a pair),
// which swallows the character after it, and the noncharacters U+FFFE and
// U+FFFF, which come back as U+FFFD. A text holding one of them would be
// stored as another text than the one typed, so it is refused where it is
// typed or imported.

// True when text comes back from the database exactly as it was stored.
bool IsStorableText(const QString& text);

// The plain message for a text that IsStorableText refuses.
QString UnstorableTextMessage();
