#pragma once

#include <QString>

// The filter clause of the open overview; empty while it shows all rows.
inline QString strFilter;
