#pragma once

#include "app/screenflow.h"
#include "toolkit/random.h"
#include "toolkit/stage.h"

#include <QPointer>

namespace game {
class Form1;
}
namespace assets {
class Pictures;
}
namespace music {
class Players;
}
namespace tk {
class Form;
}

namespace app {

class Form2;
class Form3;
class Form4;

// The program's four screens, each existing at most once. Addressing a
// screen through its accessor loads it if it is not loaded, which runs its
// load step, just as showing it would; a screen that is unloading counts as
// gone. The screens report what was pressed; the moves between them are
// carried out here, as the screen flow's table says.
class Screens {
public:
    // The screens' tune players are among `players`, and their pictures come
    // from `pictures`; both outlive them.
    Screens(music::Players &players, assets::Pictures &pictures);
    Screens(const Screens &) = delete;
    Screens &operator=(const Screens &) = delete;
    // Destroys the screens still loaded without running any of their steps:
    // by then the program has ended.
    ~Screens();

    game::Form1 *form1();         // play screen
    Form2 *form2();               // title screen
    Form3 *form3();               // instructions
    Form4 *form4();               // info screen
    tk::Form *form(Screen which); // any of them, by its name

    // The screen if it is loaded, without loading it.
    tk::Form *ifLoaded(Screen which) const;
    bool isLoaded(Screen which) const { return ifLoaded(which) != nullptr; }

    // The program's start: the title screen, loaded and shown on the stage,
    // which opens as asked.
    void startUp(const tk::StageStart &start = {});

    // The one window of the title, play and instructions screens.
    tk::Stage &stage() { return m_stage; }

    // What every tune player of every screen shares.
    music::Players &players() { return m_players; }
    // What draws every screen's pictures and cursors.
    assets::Pictures &pictures() { return m_pictures; }

    // Ends the program: every window disappears at once and no further
    // handler of any screen runs.
    void endProgram();
    bool ended() const { return m_ended; }

private:
    // The move a press on a screen makes, as the table has it.
    void pressed(Screen from, Press press);
    void silence(Silenced tunes);
    void restartTitleTune();
    // The screen's object, even while it unloads: a press comes from it.
    tk::Form *existing(Screen which) const;

    // A close through a window frame unloads the screen; when it was the last
    // one loaded, the program ends there rather than idling with no window.
    void unloadEndingIfLast(tk::Form &form);
    void routeFrameClose(tk::Form &form); // makes the frame's close do the above
    bool anyLoaded() const;

    music::Players &m_players;
    assets::Pictures &m_pictures;
    // Declared first, so it outlives every screen it shows.
    tk::Stage m_stage;
    QPointer<game::Form1> m_form1;
    QPointer<Form2> m_form2;
    QPointer<Form3> m_form3;
    QPointer<Form4> m_form4;
    // The generator the play screen deals from, for the whole run: the game
    // draws every deal from a single stream, whichever play screen it is.
    tk::Random m_random;
    bool m_ended = false;
};

} // namespace app
