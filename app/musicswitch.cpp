/*
 * Holds the music's on/off state and volume and turns them into the engine's level. A toggle is
 * kept through Preferences when given, then shown as a sign and announced.
 */
#include "app/musicswitch.h"

#include "toolkit/accessible.h"
#include "toolkit/form.h"
#include "toolkit/sign.h"
#include "ui/layout.h"
#include "ui/spoken.h"

#include <algorithm>

namespace app {

double levelOf(int volume) {
    // The volume is clamped to 0 to 100 and squared: 50 gives 0.25, and 150 counts as 100, giving
    // 1.
    const double fraction = std::clamp(volume, 0, 100) / 100.0;
    return fraction * fraction;
}

MusicSwitch::MusicSwitch(music::Engine &engine, const MusicStart &start, Preferences *preferences)
    : m_engine(engine), m_preferences(preferences), m_on(start.on), m_volume(start.volume),
      m_locked(start.locked) {
    // Applied at once, so the engine starts at the level the start state asks for.
    apply();
}

void MusicSwitch::toggle(tk::Form &front) {
    // A locked switch changes nothing and shows no sign.
    if (m_locked) return;
    m_on = !m_on;
    apply();
    if (m_preferences) m_preferences->rememberMusic(m_on);
    tellState(front);
}

void MusicSwitch::tellState(tk::Form &front) {
    const QString said = ui::musicText(m_on);
    // The small info screen has text in its top corner; its lower one has
    // only the blackboard's tray.
    tk::showSign(front, said, ui::kSignLook,
                 front.isWindow() ? Qt::BottomLeftCorner : Qt::TopLeftCorner);
    tk::announce(&front, said);
}

// Off sets level 0 whatever the volume; the volume itself is kept for turning the music back on.
void MusicSwitch::apply() { m_engine.setLevel(m_on ? levelOf(m_volume) : 0.0); }

} // namespace app
