#pragma once

#include "platform/error.h"

#include <functional>

// The number of the AppError that `action` throws, or 0 when it throws none.
inline int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}
