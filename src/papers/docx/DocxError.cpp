/*
 * Keeps the description as a QString beside the UTF-8 what() text.
 */
#include "DocxError.h"

DocxError::DocxError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}
