#pragma once

#include <QString>

namespace ui {

// Who hands this copy of the game to schools, as the build was told; any of
// it may be empty.
struct Distributor {
    QString name = {};
    QString web = {};    // as given, with or without its scheme
    QString email = {};  // the first contact address
    QString email2 = {}; // the second
};

// The distributor this program was built for.
Distributor builtDistributor();

// The info screen's web line and its two contact lines. Where the build
// named nobody they say so in words, so that no teacher writes to an address
// that nobody reads.
struct InfoTexts {
    QString web;
    QString contact1;
    QString contact2;
};
InfoTexts infoTexts(const Distributor &distributor);

} // namespace ui
