#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace app {

// One game per user on one display. A child who double-clicks the menu entry
// starts two, exactly on top of each other, both playing the title tune; the
// second start brings the first to the front instead, and ends.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Whether another game already runs here.
    bool anotherRuns() const { return !m_first; }
    // From the second start: asks the running game to come to the front.
    // True when it heard.
    bool wakeTheOther();
    // From the first: `toFront` is called each time a later start asks.
    void listen(std::function<void()> toFront);

private:
    QString m_name; // the running game's socket, or pipe on Windows
    QLockFile m_lock;
    bool m_first = false;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace app
