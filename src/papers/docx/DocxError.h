#pragma once

#include <QString>

#include <stdexcept>

// A document that cannot be read, merged or converted. The description is
// the text the user is shown; it names the file concerned.
class DocxError : public std::runtime_error
{
public:
    explicit DocxError(const QString& description);
    const QString& description() const { return m_description; }

private:
    QString m_description;
};
