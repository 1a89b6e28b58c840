#pragma once

#include <QString>

#include <stdexcept>

// A failure the program reports to the user: the description is the text a
// window shows as it stands. The standard exception underneath carries the
// same text in UTF-8, for callers that know only std::exception.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& description);
    const QString& description() const { return m_description; }

private:
    QString m_description;
};
