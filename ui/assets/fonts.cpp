#include "ui/assets/fonts.h"

#include "toolkit/tooltip.h"
#include "ui/assets/drawing.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <string>
#include <string_view>

#if defined(TANABRILLA_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace assets {
namespace {

// Tahoma comes without its bold file: the free one is barely heavier than the
// regular face, and the bold that Qt draws from the regular one reads better
// from a child's chair.
constexpr std::array<std::string_view, 3> kFontFiles{
    "LiberationMono-Regular.ttf",
    "LiberationMono-Bold.ttf",
    "tahoma.ttf",
};

// The layouts name Windows fonts; each maps to a metric-compatible bundled
// family so that texts fill their boxes as the layouts expect.
struct FontAlias {
    const char *layoutName;
    const char *bundledFamily;
};
// The bundled face of dialogs.
constexpr char kDialogFamily[] = "Tahoma";
constexpr std::array<FontAlias, 2> kFontAliases{{
    {"Courier New", "Liberation Mono"},
    // The free MS Sans Serif is a traced bitmap font that breaks up when
    // scaled; Tahoma is the face that took its place in dialogs.
    {"MS Sans Serif", kDialogFamily},
}};

// The screens show the bundled fonts only, and reading the list of the
// system's fonts costs more than anything else before the first frame, the
// more so the more fonts a machine has: where Qt takes its fonts from
// fontconfig, it is handed a configuration without the system's fonts,
// before it first asks for one. The system's rules for drawing text
// (hinting, smoothing, the bold drawn from a regular face) still apply, so
// that the text looks as it does on the rest of the desktop.
bool showOnlyBundledFonts() {
#if defined(TANABRILLA_FONTCONFIG)
    FcConfig *config = FcConfigCreate();
    if (!config) return false;
    const QString root = qEnvironmentVariableIsEmpty("FONTCONFIG_PATH")
                             ? QStringLiteral("/etc/fonts")
                             : qEnvironmentVariable("FONTCONFIG_PATH");
    // Files 10 to 19 hold the choices for drawing; 90-synthetic the slanted
    // and bold faces drawn from the regular one.
    const QStringList rules =
        QDir(root + QStringLiteral("/conf.d"))
            .entryList({QStringLiteral("1?-*.conf"), QStringLiteral("90-synthetic.conf")},
                       QDir::Files, QDir::Name);
    for (const QString &rule : rules)
        FcConfigParseAndLoad(
            config,
            reinterpret_cast<const FcChar8 *>(
                QFile::encodeName(root + QStringLiteral("/conf.d/") + rule).constData()),
            FcFalse);
    // Kept for the life of the process: older fontconfig releases do not
    // take a reference of their own.
    return FcConfigSetCurrent(config);
#else
    return false;
#endif
}

} // namespace

QStringList loadBundledFonts() {
    // The fonts, their stand-ins and fontconfig's set-up belong to the
    // application, not to one pictures service: done once for the
    // application object, which keeps the families.
    constexpr char kLoaded[] = "tanabrillaBundledFonts";
    QCoreApplication *application = QCoreApplication::instance();
    if (application) {
        const QVariant loaded = application->property(kLoaded);
        if (loaded.isValid()) return loaded.toStringList();
    }
    QStringList families;
    const bool onlyBundled = showOnlyBundledFonts();
    for (std::string_view file : kFontFiles) {
        const int fontId = QFontDatabase::addApplicationFont(
            resourcePath(std::string("fonts/") + std::string(file)));
        for (const QString &family : QFontDatabase::applicationFontFamilies(fontId)) {
            if (!families.contains(family)) families.append(family);
        }
    }
    for (const FontAlias &alias : kFontAliases)
        QFont::insertSubstitution(QString::fromLatin1(alias.layoutName),
                                  QString::fromLatin1(alias.bundledFamily));
    if (onlyBundled) {
        // Tool tips and whatever else takes the desktop's font would fall
        // back to the first bundled family, a typewriter face: they get the
        // dialog face the screens use, at the desktop's size.
        QFont font = QGuiApplication::font();
        font.setFamilies({QString::fromLatin1(kDialogFamily)});
        QGuiApplication::setFont(font);
    }
    // The era's tool tips: the dialog face at 8.25 points, grown with the zoom.
    tk::setToolTipFace({kDialogFamily, 8.25, false});
    if (application) application->setProperty(kLoaded, families);
    return families;
}

} // namespace assets
