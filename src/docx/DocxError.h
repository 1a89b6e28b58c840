#pragma once

#include "core/AppError.h"

// A document that cannot be read, merged or converted. The description is
// the text the user is shown; it names the file concerned.
class DocxError : public AppError
{
public:
    using AppError::AppError;
};
