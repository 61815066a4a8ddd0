#include "app/program.h"

#include "app/startup.h"
#include "toolkit/form.h"

#include <QCoreApplication>

namespace app {

Program::Program(const CommandLine &commandLine, music::Engine::Output output)
    // The engine loads once the window shows (see startUp()).
    : m_sound(music::Engine::Options().withOutput(output).withStart(music::Engine::Start::Later)),
      m_initialised((initialise(m_pictures), true)),
      m_school(QSettings::SystemScope, QCoreApplication::organizationName(),
               QCoreApplication::applicationName()),
      m_preferences(m_settings, m_school),
      m_music(m_sound, m_preferences.musicStart(commandLine), &m_preferences) {
    m_screens.stage().addKey(Qt::Key_M, [this](tk::Form &front) { m_music.toggle(front); });
    startUp(m_screens, commandLine, &m_preferences);
    // Silent from the start: the sign says why, for a teacher who did not
    // turn it off.
    if (!m_music.isOn())
        if (tk::Form *front = m_screens.stage().shown()) m_music.tellState(*front);
}

} // namespace app
