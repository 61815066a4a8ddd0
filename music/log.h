#pragma once

// The sound engine's lines in the program's log: silent unless asked for,
// but for the few that say why there is no music or what became of it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMusic)
