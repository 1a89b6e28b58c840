#pragma once

#include "core/AppError.h"

// A file that cannot be read or written as a table of rows, or rows that
// cannot be imported. The description is the text the user is shown; it
// names the file concerned.
class ExchangeError : public AppError
{
public:
    using AppError::AppError;
};
