/*
 * Times, from outside a program, the first moment every pixel of one of its new windows has been
 * reported drawn, and sends it mouse clicks, over a single X connection using the DAMAGE and XTEST
 * extensions. The constructor listens for windows created anywhere under the root. expect() drains
 * queued events and drops tracked windows, so it goes before the child is started. firstFrame()
 * then polls: each created window gets a damage object and a one-byte-per-pixel map, and damage
 * rectangles mark pixels in it. Once a map is full and the window's _NET_WM_PID matches, the time
 * that event was dequeued is returned.
 */
#pragma once

// Watching a program from outside, through the X server alone: when the
// first complete frame of its window reaches the server, and clicks given
// as a mouse would give them. Nothing of the program is linked or loaded.

#if !defined(__linux__)
#error "The watcher reads Linux's monotonic clock; it is Linux only."
#endif

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace bench {

class XWatch {
public:
    XWatch() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) fail("no X server");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_conn, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present)
            fail("the X server lacks DAMAGE or XTEST");
        // Extension event codes start at a base the server assigns, so the DAMAGE notify type is
        // computed here; firstFrame compares event types against it.
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The DAMAGE protocol expects its version to be negotiated before other DAMAGE requests;
        // the reply itself is not needed.
        free(xcb_damage_query_version_reply(m_conn, xcb_damage_query_version(m_conn, 1, 1),
                                            nullptr));
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, 11, "_NET_WM_PID"), nullptr);
        m_pidAtom = atom ? atom->atom : XCB_NONE;
        free(atom);
        // Substructure notification on the root reports each top-level window as it is created,
        // before anything can be drawn into it.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
    }

    ~XWatch() { xcb_disconnect(m_conn); }
    XWatch(const XWatch &) = delete;
    XWatch &operator=(const XWatch &) = delete;

    // Forgets every window seen so far: call just before spawning.
    void expect() {
        // Discards events still queued from earlier windows so they cannot count towards the next
        // firstFrame.
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn))
            free(e);
        for (auto &[window, w] : m_windows)
            xcb_damage_destroy(m_conn, w.damage);
        m_windows.clear();
    }

    struct Frame {
        long long at = 0; // CLOCK_MONOTONIC ns; 0: none within the time
        xcb_window_t window = XCB_NONE;
    };

    // The first moment every pixel of a window of `pid` has been drawn.
    // Windows are caught as they are created, before anything can be drawn
    // into them; the window manager's frames belong to another process.
    Frame firstFrame(pid_t pid, double seconds) {
        // For example, 2.5 seconds becomes a deadline 2,500,000,000 ns from now.
        const long long deadline = now() + static_cast<long long>(seconds * 1e9);
        while (now() < deadline) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_conn);
            if (!e) {
                if (xcb_connection_has_error(m_conn)) fail("lost the X server");
                timespec pause{0, 200000};
                nanosleep(&pause, nullptr);
                continue;
            }
            // Taken as soon as the event is dequeued, so the property round trip in ownerOf does
            // not add to the reported moment.
            const long long at = now();
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> hold(e, &free);
            // The top bit marks events sent with SendEvent; masking it lets those match the same
            // types.
            const int type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e);
                track(c->window, c->width, c->height);
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                auto *c = reinterpret_cast<xcb_configure_notify_event_t *>(e);
                auto it = m_windows.find(c->window);
                // Only a change of size resets the map, because resize clears every marked pixel;
                // a plain move keeps the progress.
                if (it != m_windows.end() &&
                    (it->second.w != c->width || it->second.h != c->height))
                    it->second.resize(c->width, c->height);
            } else if (type == m_damageEvent) {
                auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(e);
                auto it = m_windows.find(d->drawable);
                if (it == m_windows.end()) continue;
                Window &w = it->second;
                w.cover(d->area.x, d->area.y, d->area.width, d->area.height);
                // Ownership is asked only once a window is complete, so most damage events need no
                // round trip.
                if (w.complete() && ownerOf(d->drawable) == pid) return {at, d->drawable};
            }
        }
        // A Frame with at 0 tells the caller no matching frame arrived in time.
        return {};
    }

    // A left click at (x, y) of `window`'s client area; returns the moment
    // the button went up, which is when a click takes effect.
    long long click(xcb_window_t window, int x, int y) {
        // XTEST motion is given in root coordinates, so the client-area point is translated first.
        xcb_translate_coordinates_reply_t *to = xcb_translate_coordinates_reply(
            m_conn, xcb_translate_coordinates(m_conn, window, m_root, x, y), nullptr);
        if (!to) return 0;
        const int rx = to->dst_x, ry = to->dst_y;
        free(to);
        xcb_test_fake_input(m_conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, rx, ry, 0);
        xcb_test_fake_input(m_conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // This round trip makes the server handle the press before the pause, so the 30 ms hold
        // starts from a press already delivered.
        sync();
        timespec pause{0, 30000000}; // a child's click is not instant either
        nanosleep(&pause, nullptr);
        // Read before the release is sent, so the returned moment does not include the flush.
        const long long up = now();
        xcb_test_fake_input(m_conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_conn);
        return up;
    }

    static long long now() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // For example, 3 s and 500 ns give 3,000,000,500.
        return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    }

private:
    struct Window {
        xcb_damage_damage_t damage = 0;
        int w = 0, h = 0;
        std::vector<unsigned char> drawn;
        long covered = 0;
        pid_t owner = 0;

        void resize(int width, int height) {
            w = width;
            h = height;
            drawn.assign(static_cast<size_t>(w) * h, 0);
            covered = 0;
        }
        void cover(int x, int y, int width, int height) {
            // Clamps the rectangle to the window; with x = -10, width 30 and w = 100, only columns
            // 0 to 19 are marked.
            for (int j = std::max(0, y); j < std::min(h, y + height); ++j)
                for (int i = std::max(0, x); i < std::min(w, x + width); ++i) {
                    unsigned char &p = drawn[static_cast<size_t>(j) * w + i];
                    // A pixel counts only the first time it is marked, so overlapping rectangles
                    // never overcount.
                    covered += !p;
                    p = 1;
                }
        }
        // Zero- and one-pixel windows never count as complete; an 800 x 600 window is complete
        // when covered reaches 480000.
        bool complete() const { return w > 1 && h > 1 && covered == static_cast<long>(w) * h; }
    };

    void track(xcb_window_t window, int width, int height) {
        Window w;
        w.damage = xcb_generate_id(m_conn);
        // Raw rectangles report every drawn area, not only the first change, so cover sees all of
        // them.
        xcb_damage_create(m_conn, w.damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Structure notification on the window itself brings the ConfigureNotify events that
        // resize the map.
        xcb_change_window_attributes(m_conn, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
        w.resize(width, height);
        m_windows[window] = std::move(w);
    }

    pid_t ownerOf(xcb_window_t window) {
        Window &w = m_windows[window];
        if (w.owner) return w.owner;
        // Asks for one 32-bit CARDINAL; if the property is missing, owner stays 0 and the next
        // call asks again.
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        if (p && xcb_get_property_value_length(p) == 4)
            w.owner = static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(p)));
        free(p);
        return w.owner;
    }

    // Waiting for any reply guarantees the server has processed every earlier request on this
    // connection.
    void sync() { free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

    [[noreturn]] static void fail(const char *why) {
        std::fprintf(stderr, "watcher: %s\n", why);
        std::exit(1);
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    int m_damageEvent = 0;
    std::map<xcb_window_t, Window> m_windows;
};

} // namespace bench
