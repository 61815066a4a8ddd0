#include "music/environment.h"

#include "music/library.h"
#include "music/log.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <cstdarg>
#include <cstdio>
#endif

#include <utility>

namespace music::detail {

namespace {

#if defined(Q_OS_LINUX)
void forwardAlsa(const char *file, int line, const char *function, int err, const char *format,
                 ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcMusic, "ALSA %s:%d (%s) %d: %s", file, line, function, err, text);
}
#endif

} // namespace

// Mixers list the stream under the game's name and icon, with the role of a
// game.
void introduceToTheDesktop() {
#if defined(Q_OS_LINUX)
    const std::pair<const char *, const char *> properties[] = {
        // The driver names its connection "FluidSynth"; only an override
        // replaces a name the program gives.
        {"PULSE_PROP_OVERRIDE_application.name", "Tanabrilla"},
        {"PULSE_PROP_application.icon_name", TANABRILLA_APP_ID},
        {"PULSE_PROP_media.role", "game"},
    };
    for (const auto &[name, value] : properties)
        if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
#endif
}

void quietenAlsa() {
#if defined(Q_OS_LINUX)
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    static const auto alsa = Library::load({{QStringLiteral("asound"), 2}});
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(alsa->function("snd_lib_error_set_handler")))
        set(&forwardAlsa);
#endif
}

} // namespace music::detail
