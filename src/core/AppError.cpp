/*
 * Keeps one text in two forms, UTF-8 for what() and QString.
 */
#include "AppError.h"

AppError::AppError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description)
{
}
