#include "ui/distributor.h"

#include "ui/distributor_values.h"

#include <QRegularExpression>

namespace ui {

Distributor builtDistributor() {
    return {
        .name = QString::fromUtf8(kDistributorName),
        .web = QString::fromUtf8(kDistributorUrl),
        .email = QString::fromUtf8(kDistributorEmail),
        .email2 = QString::fromUtf8(kDistributorEmail2),
    };
}

InfoTexts infoTexts(const Distributor &given) {
    // A value of blanks is no value.
    const Distributor d{given.name.trimmed(), given.web.trimmed(), given.email.trimmed(),
                        given.email2.trimmed()};
    InfoTexts texts;
    // On the chalkboard an address reads as people say it: no scheme, no
    // trailing slash.
    texts.web = d.web;
    texts.web.remove(QRegularExpression(QStringLiteral("^[a-zA-Z]+://")));
    while (texts.web.endsWith(u'/'))
        texts.web.chop(1);
    if (texts.web.isEmpty()) texts.web = QStringLiteral("Sito web non indicato");

    if (!d.email.isEmpty() || !d.email2.isEmpty()) {
        const QString &first = d.email.isEmpty() ? d.email2 : d.email;
        const QString &second = d.email.isEmpty() ? QString() : d.email2;
        texts.contact1 = first;
        // One address leaves a line free for whom it reaches.
        texts.contact2 = second.isEmpty() ? d.name : second;
    } else if (!d.name.isEmpty()) {
        texts.contact1 = d.name;
        texts.contact2 = QStringLiteral("Nessun indirizzo indicato.");
    } else {
        texts.contact1 = QStringLiteral("Questa copia non indica chi la distribuisce:");
        texts.contact2 = QStringLiteral("chiedete a chi l'ha installata.");
    }
    return texts;
}

} // namespace ui
