/*
 * Scans the UTF-16 units once and refuses at the first bad one; empty text passes.
 */
#include "StorableText.h"

bool IsStorableText(const QString& text)
{
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.isLowSurrogate())
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= length || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half just matched, which the check above would otherwise refuse.
            ++i;
        }
    }
    return true;
}

QString UnstorableTextMessage()
{
    return QStringLiteral("文本中含有无法保存的字符,请删除后再试。");
}
