#pragma once

#include <QString>

// One match on the play screen, saved step by step as PNG files in `dir`.
void renderMatchScenes(const QString &dir);
