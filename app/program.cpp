#include "app/program.h"

#include "app/startup.h"

namespace app {

Program::Program(const CommandLine &commandLine, music::Engine::Output output)
    // The engine loads once the window shows (see startUp()).
    : m_sound(output, {}, music::Engine::Start::Later), m_initialised((initialise(), true)) {
    startUp(m_screens, commandLine, &m_settings);
}

} // namespace app
