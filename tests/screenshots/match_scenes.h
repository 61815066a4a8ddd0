#pragma once

#include <QString>

namespace assets {
class Pictures;
}

// One match on the play screen, drawn from `pictures`, saved step by step as
// PNG files in `dir`.
void renderMatchScenes(const QString &dir, assets::Pictures &pictures);
