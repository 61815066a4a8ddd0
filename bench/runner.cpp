// Runs the floor program and the game's probe side by side and prints the
// benchmark table: medians, the floor's figures and the ratios to them.
//
//   tanabrilla_bench [--runs N] [--idle SECONDS]
//
// It expects a display (DISPLAY, QT_QPA_PLATFORM) and, for the sound figures,
// an audio server; scripts/bench provides both. Process start is the moment
// just before the program is spawned, on the clock the programs report in.
#if !defined(__linux__)
#error "The launcher reads Linux's /proc; it is Linux only."
#endif

#include "xwatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The inherited environment. spawnPath appends it after its own entries, and the pulseaudio,
// stress-ng and parec children get it unchanged.
extern char **environ;

namespace {

// Returns CLOCK_MONOTONIC in nanoseconds, for example 2 s and 500000000 ns give 2500000000. The
// children's reported timestamps (paint, sound) and the click time are subtracted from values
// taken here, so they must be on this same clock.
long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The folder this executable lives in, set in main from /proc/self/exe. Every program path is
// built from it, so it must be set before the first spawn.
std::string g_binDir;

using Lines = std::map<std::string, std::vector<long long>>;

// One child whose stdout is a pipe. `spawned` is read just before the spawn and is the zero for
// every start-up time. `pending` holds a partial line between reads. `lines` keeps each key's
// values in the order they arrived.
struct Process {
    pid_t pid = -1;
    int out = -1;
    long long spawned = 0;
    std::string pending;
    Lines lines;
    bool ready = false;
};

// `extraEnv` holds "NAME=value" entries that come before the inherited ones;
// `wrap`, a command that runs the program in its place (taskset, the CPU
// quota's cgroup) and execs it, so that the process is the same.
Process spawnPath(const std::string &path, const std::vector<std::string> &args,
                  const std::vector<std::string> &extraEnv = {},
                  const std::vector<std::string> &wrap = {}) {
    Process p;
    int pipeFds[2];
    // Any failure to set up a child ends the whole bench with status 1 rather than giving a table
    // with holes.
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, and both original descriptors are closed.
    // The duplicated stdout is then the child's only copy of the write end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char *> argv;
    // The wrapper, if any, goes first, so argv[0] is what posix_spawn runs. posix_spawn does not
    // search PATH, so wrappers are given by full path (/usr/bin/taskset, /bin/sh).
    for (const std::string &w : wrap)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> env;
    // The extra "NAME=value" entries go ahead of the inherited environment, so a name set here
    // appears before any inherited entry with the same name.
    for (const std::string &e : extraEnv)
        env.push_back(const_cast<char *>(e.c_str()));
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    // Taken before posix_spawn, so the spawn's own cost is counted in every start-up figure.
    p.spawned = nowNs();
    if (posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end. Otherwise read on `out` would never return 0 after
    // the child exits, and waitReady could not tell an ended child from a quiet one.
    close(pipeFds[1]);
    p.out = pipeFds[0];
    return p;
}

// Resolves a bare program name inside g_binDir. Note the argument order differs from spawnPath:
// wrap comes before env here.
Process spawn(const std::string &program, const std::vector<std::string> &args,
              const std::vector<std::string> &wrap = {},
              const std::vector<std::string> &env = {}) {
    return spawnPath(g_binDir + "/" + program, args, env, wrap);
}

// Reads the program's "key=value" lines until it says "ready".
bool waitReady(Process &p, double seconds) {
    // For example, seconds = 60 sets the deadline 60e9 ns ahead. The first poll then waits at most
    // about 60000 ms, and each later poll waits only for what is left.
    const long long deadline = nowNs() + static_cast<long long>(seconds * 1e9);
    while (!p.ready) {
        const long long left = (deadline - nowNs()) / 1000000;
        // Integer division turns anything under 1 ms left into 0, which ends the wait.
        if (left <= 0) return false;
        pollfd fd{p.out, POLLIN, 0};
        // A timeout or an interrupted poll simply loops, so the remaining time is recomputed
        // against the fixed deadline.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(p.out, buffer, sizeof buffer);
        // End of file or a read error before "ready" means the child ended or closed its stdout,
        // and the wait fails at once.
        if (n <= 0) return false;
        p.pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        // Only complete lines are parsed. A trailing fragment stays in `pending` until the rest
        // arrives.
        while ((end = p.pending.find('\n')) != std::string::npos) {
            const std::string line = p.pending.substr(0, end);
            p.pending.erase(0, end + 1);
            const size_t eq = line.find('=');
            // Once ready is set the outer loop stops and nothing more is ever read from this pipe.
            // Lines already in the same buffer are still parsed, but a child must print all its
            // figures before "ready".
            if (line == "ready") p.ready = true;
            // A line without '=' is stored with value 0, so flags such as "silent" are tested with
            // count(). "paint=123" stores 123 under "paint", and a non-numeric value parses as 0.
            if (eq == std::string::npos) p.lines[line].push_back(0);
            else p.lines[line.substr(0, eq)].push_back(std::atoll(line.c_str() + eq + 1));
        }
    }
    return true;
}

void finish(Process &p) {
    // SIGTERM first, then up to 200 checks 10 ms apart (about 2 s) before SIGKILL. Both paths reap
    // the child and close the pipe, leaving no zombie or open descriptor.
    kill(p.pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(p.pid, nullptr, WNOHANG) == p.pid) {
            close(p.out);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(p.pid, SIGKILL);
    waitpid(p.pid, nullptr, 0);
    close(p.out);
}

// A child that never gets ready is only warned about. It is still returned, so the caller finishes
// it and uses whatever lines did arrive; missing keys end up as "-" in the table.
Process runReady(const std::string &program, const std::vector<std::string> &args,
                 double seconds = 60, const std::vector<std::string> &wrap = {},
                 const std::vector<std::string> &env = {}) {
    Process p = spawn(program, args, wrap, env);
    if (!waitReady(p, seconds))
        std::fprintf(stderr, "warning: %s %s did not get ready\n", program.c_str(),
                     args.empty() ? "" : args[0].c_str());
    return p;
}

// -- /proc ----------------------------------------------------------------------

struct Usage {
    long long cpuNs = 0;      // all threads
    long long wakeAll = 0;    // voluntary context switches, all threads
    long long wakeGui = 0;    // of the main (GUI) thread
};

// Takes the first line that begins with `field` (rfind at position 0 is a prefix test) and parses
// what follows. atoll skips the whitespace, so "VmRSS:\t  12345 kB" gives 12345. A missing file or
// field gives 0.
long long statusField(const std::string &file, const std::string &field) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + field.size());
    return 0;
}

Usage usage(pid_t pid) {
    Usage u;
    clockid_t clock;
    timespec ts{};
    // The process CPU clock covers all threads since the process began. If it cannot be read (the
    // process has gone), cpuNs stays 0.
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &ts) == 0)
        u.cpuNs = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    // Each thread has its own entry under /proc/PID/task. Their voluntary switch counts are
    // summed, and the thread whose id equals the pid is the main thread.
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = opendir(taskDir.c_str())) {
        while (dirent *e = readdir(dir)) {
            // Skips "." and "..".
            if (e->d_name[0] == '.') continue;
            const long long v =
                statusField(taskDir + "/" + e->d_name + "/status", "voluntary_ctxt_switches:");
            u.wakeAll += v;
            if (std::atoll(e->d_name) == pid) u.wakeGui = v;
        }
        closedir(dir);
    }
    return u;
}

double memoryMiB(pid_t pid, const char *field) {
    // /proc status reports kB, so 20480 kB gives 20.0 MiB. A missing field reads as 0.
    return statusField("/proc/" + std::to_string(pid) + "/status", field) / 1024.0;
}

// -- A slow machine -------------------------------------------------------------
//
// A quarter of one core: a cgroup of the bench's own whose CPU quota is
// 25 ms in every 100 ms, through whichever controller the machine has.
struct Quota {
    std::string folder; // the cgroup; empty: none could be made
    std::string how;    // which controller, for the table
    // The shell writes its own pid ($$) into the cgroup, then exec "$@" replaces itself with the
    // program under the same pid. The program runs inside the quota from its first instruction,
    // and the pid the bench measures is the program's. "sh" fills $0, so the program path and its
    // arguments become $@. If the write fails, && skips the exec and the program never runs.
    std::vector<std::string> wrap() const {
        if (folder.empty()) return {};
        return {"/bin/sh", "-c", "echo $$ > '" + folder + "/cgroup.procs' && exec \"$@\"", "sh"};
    }
};

bool writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    // The flush pushes the text to the kernel. A refused write to a cgroup file shows as a failed
    // stream, so the result is false.
    return static_cast<bool>(out);
}

Quota quarterCore() {
    // The pid in the name keeps two benches running at once from sharing a cgroup.
    const std::string name = "tanabrilla-bench-" + std::to_string(getpid());
    struct stat st {};
    // cgroup v2: the unified hierarchy at its usual place, with the cpu
    // controller handed down to its children.
    if (stat("/sys/fs/cgroup/cgroup.controllers", &st) == 0) {
        // The result is ignored. If the cpu controller is already enabled, or cannot be, the
        // cpu.max write below is what decides.
        writeFile("/sys/fs/cgroup/cgroup.subtree_control", "+cpu");
        const std::string folder = "/sys/fs/cgroup/" + name;
        if (mkdir(folder.c_str(), 0755) == 0) {
            // cpu.max takes "quota period" in microseconds, so 25000 of every 100000 is 25 % of
            // one core.
            if (writeFile(folder + "/cpu.max", "25000 100000"))
                return {folder, "cgroup v2 cpu.max 25000 100000"};
            // A cgroup that could not be limited is removed, so an unlimited one is never handed
            // out.
            rmdir(folder.c_str());
        }
    }
    // Also reached when the v2 attempt fails: the v1 cpu hierarchy is tried next.
    const std::string folder = "/sys/fs/cgroup/cpu/" + name;
    if (mkdir(folder.c_str(), 0755) == 0) {
        // The period is written before the quota, so the 25000 µs quota applies to a 100000 µs
        // period.
        if (writeFile(folder + "/cpu.cfs_period_us", "100000") &&
            writeFile(folder + "/cpu.cfs_quota_us", "25000"))
            return {folder, "cgroup v1 cpu.cfs_quota_us 25000 of 100000"};
        rmdir(folder.c_str());
    }
    std::fprintf(stderr, "No CPU quota: neither cgroup v2's cpu.max nor v1's cpu.cfs_quota_us "
                         "could be written (the bench needs root and a cpu controller); the "
                         "quarter-core rows are skipped.\n");
    // The empty folder makes wrap() return nothing and makes every quarter-core row be skipped.
    return {};
}

void removeQuota(const Quota &q) {
    // Removing a cgroup succeeds only once no process is left in it. main calls this last, after
    // the wrapped children have been reaped.
    if (!q.folder.empty()) rmdir(q.folder.c_str());
}

// Pins the program to CPU 1, then execs it, so the pid stays the program's.
const std::vector<std::string> kOneCore{"/usr/bin/taskset", "-c", "1"};

// -- Figures ------------------------------------------------------------------

double median(std::vector<double> v) {
    // The vector is taken by value, so sorting leaves the caller's order alone. An empty vector
    // gives NaN, which prints as "-" and fails every "<=" goal.
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Even counts average the two middle values: {3, 1, 2, 10} sorts to 1, 2, 3, 10 and gives 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nanoseconds to milliseconds: 1500000 gives 1.5.
std::vector<double> ms(const std::vector<long long> &ns) {
    std::vector<double> out;
    for (long long v : ns)
        out.push_back(v / 1e6);
    return out;
}

std::string fmt(double v, int decimals = 1) {
    if (std::isnan(v)) return "-";
    char buffer[64];
    // The precision comes from the argument, so fmt(2.345, 2) gives "2.35" or "2.34" depending on
    // binary rounding, and fmt(x, 0) gives a whole number.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

struct Row {
    std::string what, floor, game, ratio, goal, met;
};
std::vector<Row> g_rows;

void row(const std::string &what, const std::string &floor, const std::string &game,
         const std::string &ratio, const std::string &goal, int met /* 1, 0, -1: none */) {
    // `met` is often a bool comparison, which converts to 1 or 0. A comparison with NaN is false,
    // so a missing figure shows "NO", never "yes".
    g_rows.push_back({what, floor, game, ratio, goal, met < 0 ? "" : met ? "yes" : "NO"});
    // Also echoes each figure to stderr as it is produced, while stdout gets only the final table.
    std::fprintf(stderr, "  %s: %s (floor %s)\n", what.c_str(), game.c_str(), floor.c_str());
}

std::string ratio(double game, double floor) {
    // Gives "-" when the floor is not positive or either side is NaN. For example, 150 over 120
    // gives "1.25x".
    return floor > 0 && !std::isnan(game) ? fmt(game / floor, 2) + "x" : "-";
}

void printTable(int runs, int idleSeconds) {
    std::printf("\nMedians of %d runs (idle windows of %d s); times in ms unless stated.\n\n",
                runs, idleSeconds);
    std::printf("| measure | floor | Tanabrilla | ratio | goal | met |\n");
    // Markdown alignment markers: the three numeric columns are right-aligned.
    std::printf("|---|---:|---:|---:|---|---|\n");
    for (const Row &r : g_rows)
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.what.c_str(), r.floor.c_str(),
                    r.game.c_str(), r.ratio.c_str(), r.goal.c_str(), r.met.c_str());
    std::fflush(stdout);
}

// The size of the SoundFont the game takes, in its order of preference.
double soundFontMiB() {
    for (const char *path : {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/default-GM.sf2"}) {
        struct stat st{};
        if (stat(path, &st) == 0) return st.st_size / (1024.0 * 1024.0);
    }
    return 0;
}

// One entry per idle round in each vector, so the medians are taken over rounds.
struct Idle {
    std::vector<double> cpuPercent, wakeAll, wakeGui, rss, peak;
};

// Starts one program per scenario at once, lets them settle, and takes what
// they use over `seconds` from the outside, so that measuring wakes nothing.
void idleRound(const std::vector<std::pair<std::string, std::string>> &who, int seconds,
               std::map<std::string, Idle> &out) {
    // The programs are made ready one after another, then all run together through the same
    // window.
    std::vector<Process> ps;
    for (const auto &[program, scenario] : who)
        ps.push_back(runReady(program, scenario.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{scenario}));
    // The one-second settle keeps start-up work out of the window.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<Usage> before;
    const long long t0 = nowNs();
    for (Process &p : ps)
        before.push_back(usage(p.pid));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long t1 = nowNs();
    for (size_t i = 0; i < ps.size(); ++i) {
        const Usage after = usage(ps[i].pid);
        // The key is program, a space, then scenario. The floor has an empty scenario, so its key
        // ends in a space, and main looks it up as floorProgram + " ".
        Idle &idle = out[who[i].first + " " + who[i].second];
        // CPU time over wall time, as a percentage of one core: 50 ms of CPU in a 10 s window
        // gives 0.5.
        idle.cpuPercent.push_back(100.0 * (after.cpuNs - before[i].cpuNs) / (t1 - t0));
        idle.wakeAll.push_back(after.wakeAll - before[i].wakeAll);
        idle.wakeGui.push_back(after.wakeGui - before[i].wakeGui);
        // Memory is read at the end of the window, before finish, while the process still exists.
        idle.rss.push_back(memoryMiB(ps[i].pid, "VmRSS:"));
        idle.peak.push_back(memoryMiB(ps[i].pid, "VmHWM:"));
    }
    for (Process &p : ps)
        finish(p);
}

// -- The executable, from outside ---------------------------------------------
//
// The game's own executable, as a user starts it, beside the floor program:
// start-up to the first complete frame as the X server sees it, resident
// memory and CPU with the title tune playing, and the time from a click on
// the way out to the end of the process.

struct Outside {
    // Millisecond start-up and frame-CPU times, resident MiB, CPU percentages and millisecond exit
    // times. `lost` counts runs with no frame seen or no exit within 5 s.
    std::vector<double> start, frameCpu, rss, cpu, exit;
    int lost = 0;
};

struct Target {
    std::string path;
    int clickX, clickY; // where the way out is, in the window
};

// `frozen`: a sound server stopped (SIGSTOP) just before the click, or
// before the program starts if `frozenFirst`, and let go once the program
// has ended.
// `startOnly`: the first frame and the CPU spent up to it, nothing more.
void outsideRun(bench::XWatch &x, const Target &t, const std::vector<std::string> &env,
                double cpuSeconds, Outside &out, pid_t frozen = -1, bool frozenFirst = false,
                const std::vector<std::string> &wrap = {}, bool startOnly = false) {
    // With frozenFirst the server is stopped before the spawn, so the program starts against a
    // server that does not answer.
    if (frozen > 0 && frozenFirst) kill(frozen, SIGSTOP);
    x.expect();
    Process p = spawnPath(t.path, {}, env, wrap);
    // A frame with `at` equal to 0 means none was seen, and the run is counted as lost.
    const bench::XWatch::Frame frame = x.firstFrame(p.pid, 30);
    // Every thread's, read as soon as the frame is seen: what the frame cost.
    const long long cpuAtFrame = usage(p.pid).cpuNs;
    if (!frame.at) {
        ++out.lost;
        finish(p);
        return;
    }
    // Frame time minus spawn time, in ms. Both are on the monotonic clock.
    out.start.push_back((frame.at - p.spawned) / 1e6);
    out.frameCpu.push_back(cpuAtFrame / 1e6);
    if (startOnly) {
        finish(p);
        return;
    }
    // Long enough for the title tune to be well under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Only cases with a CPU window measure it, so `cpu` stays empty for the others, and their
    // medians print as "-".
    if (cpuSeconds > 0) {
        const Usage before = usage(p.pid);
        const long long t0 = nowNs();
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(cpuSeconds * 1000)));
        const Usage after = usage(p.pid);
        // For example, 150 ms of CPU over a 5 s window gives 3, which is exactly the 3 % goal.
        out.cpu.push_back(100.0 * (after.cpuNs - before.cpuNs) / (nowNs() - t0));
    }
    out.rss.push_back(memoryMiB(p.pid, "VmRSS:"));
    // A pidfd becomes readable when the process exits. It is opened before the click, so an exit
    // that follows at once cannot be missed.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, p.pid, 0));
    // Freezing the server at the click. With frozenFirst it is already stopped, and a second
    // SIGSTOP changes nothing.
    if (frozen > 0) kill(frozen, SIGSTOP);
    // `up` is on nowNs's clock, and the exit time is measured from it.
    const long long up = x.click(frame.window, t.clickX, t.clickY);
    pollfd fd{pidfd, POLLIN, 0};
    // Waits at most 5000 ms. If the pidfd could not be opened, or the wait timed out, the run is
    // lost and the process is ended by force.
    if (pidfd >= 0 && poll(&fd, 1, 5000) == 1) {
        out.exit.push_back((nowNs() - up) / 1e6);
        waitpid(p.pid, nullptr, 0);
        close(p.out);
    } else {
        ++out.lost;
        finish(p);
    }
    // The server is resumed only after the program has ended or been killed, so the next run finds
    // it running.
    if (frozen > 0) kill(frozen, SIGCONT);
    if (pidfd >= 0) close(pidfd);
}

// A sound server of the bench's own with a null sink, on a socket in
// `folder`, for the rows that freeze it; -1 if none starts.
pid_t ownSoundServer(const std::string &folder) {
    const std::string socket = folder + "/native";
    // A socket of its own inside `folder`, open to anonymous clients, so a child can reach this
    // server through PULSE_SERVER alone.
    const std::string load = "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket;
    const char *args[] = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                          "--use-pid-file=no", "--log-level=error", "--load=module-null-sink",
                          load.c_str(), nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH for pulseaudio. "-n" skips the default startup script, so only
    // the null sink and this socket are loaded.
    if (posix_spawnp(&pid, "pulseaudio", nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        return -1;
    // Waits up to 100 × 50 ms, about 5 s, for the socket to appear. The pid is returned even if it
    // never does.
    for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return pid;
}

// A copy of the executable in a folder of its own with `soundFont` beside
// it, which the game takes before any installed one.
std::string besideCopy(const std::string &executable, const std::string &soundFont,
                       std::string &folder) {
    char name[] = "/tmp/tanabrilla-bench-XXXXXX";
    // mkdtemp replaces the Xs in place, so `name` becomes the folder actually created.
    if (!mkdtemp(name)) return {};
    folder = name;
    const std::string copy = folder + "/tanabrilla";
    {
        std::ifstream in(executable, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        // A byte-for-byte copy. The inner block closes both streams before chmod and symlink touch
        // the file.
        out << in.rdbuf();
    }
    chmod(copy.c_str(), 0755);
    // The SoundFont is linked, not copied, under the fixed name tanabrilla.sf2 beside the copy.
    if (symlink(soundFont.c_str(), (folder + "/tanabrilla.sf2").c_str()) != 0) return {};
    return copy;
}

void outsideRows(int runs, const Quota &quota) {
    bench::XWatch x;
    // The floor program is clicked at its own coordinates, the game below at its own.
    const Target floor{g_binDir + "/tanabrilla_bench_floor", 396, 283};
    // The title screen's "TORNA A CASA" hare.
    const std::string game = g_binDir + "/../tanabrilla";
    // Laid out by scripts/bench as the package installs it: bin/ and
    // share/tanabrilla/pictures.
    const std::string packaged = g_binDir + "/../packaged/bin/tanabrilla";
    struct Font {
        std::string name, path;
    };
    // The first font entry has an empty path, which means the game executable itself. A second
    // entry, a copy with FluidR3 beside it, is added only when that file exists.
    std::vector<Font> fonts{{"TimGM6mb", ""}};
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    std::string copyFolder;
    struct stat st {};
    if (stat(fluid.c_str(), &st) == 0)
        fonts.push_back({"FluidR3", besideCopy(game, fluid, copyFolder)});

    // Points the game at a socket path that does not exist, so it finds no sound server.
    const std::vector<std::string> noServer{"PULSE_SERVER=unix:/nonexistent/tanabrilla-bench"};
    char frozenFolder[] = "/tmp/tanabrilla-bench-pulse-XXXXXX";
    // With no folder made, or no server started, `server` is -1, and every frozen case is skipped.
    const pid_t server = mkdtemp(frozenFolder) ? ownSoundServer(frozenFolder) : -1;
    const std::vector<std::string> ownServer{"PULSE_SERVER=unix:" + std::string(frozenFolder) +
                                             "/native"};
    // Filled by position: what, env, cpu, load, frozen, frozenFirst, wrap, startOnly, firstStart,
    // packaged. For example, {"…one core, first start", {}, 0, false, false, false, kOneCore,
    // true, true} sets wrap to kOneCore and both startOnly and firstStart. Only the first case has
    // a CPU window (5 s), so only it yields the CPU % row.
    struct Case {
        std::string what;
        std::vector<std::string> env;
        double cpu;
        bool load;
        bool frozen = false;      // the server stopped at the click
        bool frozenFirst = false; // or before the program starts
        std::vector<std::string> wrap = {};
        bool startOnly = false; // the start-up rows alone
        bool firstStart = false; // the pictures not yet kept from an earlier start
        bool packaged = false; // the game as its package lays it out, with the pictures it brings
    };
    const std::vector<Case> cases{
        {"null sink", {}, 5.0, false},
        {"null sink, first start: no pictures kept", {}, 0, false, false, false, {}, true, true},
        {"null sink, one core (taskset -c 1)", {}, 0, false, false, false, kOneCore, true},
        {"null sink, one core, first start", {}, 0, false, false, false, kOneCore, true, true},
        // A profile wiped at every logout: nothing kept, the package's pictures.
        {"null sink, wiped profile, the package's pictures", {}, 0, false, false, false, {}, true,
         true, true},
        {"null sink, one core, wiped profile, the package's pictures", {}, 0, false, false, false,
         kOneCore, true, true, true},
        {"null sink, a quarter of one core (" + quota.how + ")", {}, 0, false, false, false,
         quota.wrap(), true},
        {"null sink, a quarter of one core, first start", {}, 0, false, false, false,
         quota.wrap(), true, true},
        {"no sound server", noServer, 0, false},
        {"null sink, CPU busy (stress-ng --cpu 2)", {}, 0, true},
        {"sound server frozen (SIGSTOP) at the click", ownServer, 0, false, true},
        {"sound server frozen (SIGSTOP) before the start", ownServer, 0, false, true, true},
    };
    for (const Case &c : cases) {
        if (c.frozen && server <= 0) continue;
        // Quarter-core cases are recognised by the word in their label, and skipped when no quota
        // could be made.
        if (c.what.find("quarter") != std::string::npos && quota.folder.empty()) continue;
        for (const Font &font : fonts) {
            // Busy, frozen and start-only cases run with the first font alone. FluidR3 therefore
            // applies only to the plain null-sink and no-server cases.
            if ((c.load || c.frozen || c.startOnly) && font.name != "TimGM6mb") continue;
            std::fprintf(stderr, "executable, %s, %s...\n", c.what.c_str(), font.name.c_str());
            pid_t stress = -1;
            if (c.load) {
                // Two stress-ng CPU workers run through every run of this case, with one second to
                // spin up first.
                char *args[] = {const_cast<char *>("stress-ng"), const_cast<char *>("--cpu"),
                                const_cast<char *>("2"), const_cast<char *>("--quiet"), nullptr};
                if (posix_spawnp(&stress, "stress-ng", nullptr, nullptr, args, environ) != 0)
                    stress = -1;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            if (c.packaged && access(packaged.c_str(), X_OK) != 0) continue;
            // The packaged layout wins over the font copy, and an empty font path means the game
            // itself.
            const Target t{c.packaged ? packaged : font.path.empty() ? game : font.path, 54, 516};
            Outside f, g;
            // The run at i = -1 is a warm-up. Its figures go to scratch and are dropped.
            for (int i = -1; i < runs; ++i) {
                Outside scratchF, scratchG;
                const pid_t frozen = c.frozen ? server : -1;
                std::vector<std::string> gameEnv = c.env;
                // Each first-start run gets a fresh, empty cache folder, and only the game sees
                // it; the floor gets the case's plain environment.
                char emptyCache[] = "/tmp/tanabrilla-bench-cache-XXXXXX";
                if (c.firstStart && mkdtemp(emptyCache))
                    gameEnv.push_back(std::string("XDG_CACHE_HOME=") + emptyCache);
                // Floor and game alternate within each run under the same conditions, including
                // wrapper and freezing, so drift over time touches both alike.
                outsideRun(x, floor, c.env, c.cpu, i < 0 ? scratchF : f, frozen, c.frozenFirst,
                           c.wrap, c.startOnly);
                outsideRun(x, t, gameEnv, c.cpu, i < 0 ? scratchG : g, frozen, c.frozenFirst,
                           c.wrap, c.startOnly);
                if (c.firstStart) std::filesystem::remove_all(emptyCache);
            }
            // The load is stopped only after every run of this font, then reaped.
            if (stress > 0) {
                kill(stress, SIGTERM);
                waitpid(stress, nullptr, 0);
            }
            if (f.lost || g.lost)
                std::fprintf(stderr, "warning: %d floor and %d game runs lost\n", f.lost, g.lost);
            const std::string tag = " (" + c.what + ", " + font.name + ")";
            const double fs = median(f.start), gs = median(g.start);
            const bool quarter = c.what.find("quarter") != std::string::npos;
            // The quarter-core start-up may be up to 1.5 times the floor's, the rest up to 1.25
            // times. For example, 240 against 200 gives 1.2, which is met.
            if (!c.load && !c.frozen)
                row("executable: spawn to first complete frame" + tag, fmt(fs), fmt(gs),
                    ratio(gs, fs), quarter ? "ratio <= 1.5" : "ratio <= 1.25",
                    gs / fs <= (quarter ? 1.5 : 1.25));
            if (!c.load && !c.frozen) {
                const double fc = median(f.frameCpu), gc = median(g.frameCpu);
                row("executable: CPU time of all threads, spawn to first complete frame" + tag,
                    fmt(fc), fmt(gc), ratio(gc, fc), "ratio <= 1.3", gc / fc <= 1.3);
            }
            // Start-only cases measured nothing after the frame, so they end with the two start-up
            // rows.
            if (c.startOnly) continue;
            if (!c.load && !c.frozen) {
                const double fr = median(f.rss), gr = median(g.rss);
                // Judged in absolute terms: the game may use at most 30 MiB more than the floor.
                row("executable: resident memory, title tune playing (MiB)" + tag, fmt(fr),
                    fmt(gr) + " (+" + fmt(gr - fr) + ")", ratio(gr, fr), "<= floor + 30",
                    gr - fr <= 30);
            }
            if (c.cpu > 0)
                row("executable: CPU % of one core, title tune playing" + tag,
                    fmt(median(f.cpu), 2), fmt(median(g.cpu), 2), "-", "<= 3 %",
                    median(g.cpu) <= 3);
            // Every case that gets this far gives an exit row. Its median is judged against 100
            // ms, and the game's worst run is shown beside it.
            const double fe = median(f.exit), ge = median(g.exit);
            row(std::string("exit: click on the way out to process end") +
                    (c.frozenFirst ? "" : ", title tune playing") + tag,
                fmt(fe),
                fmt(ge) + " (max " +
                    fmt(g.exit.empty() ? NAN : *std::max_element(g.exit.begin(), g.exit.end())) +
                    ")",
                ratio(ge, fe), "<= 100 ms", ge <= 100);
        }
    }
    if (server > 0) {
        // SIGKILL also ends a stopped process, so the server is reaped even if a run left it
        // frozen.
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    // Removes the socket and then the now-empty folder. The font copy's two files go before its
    // folder for the same reason.
    unlink((std::string(frozenFolder) + "/native").c_str());
    rmdir(frozenFolder);
    if (!copyFolder.empty()) {
        unlink((copyFolder + "/tanabrilla").c_str());
        unlink((copyFolder + "/tanabrilla.sf2").c_str());
        rmdir(copyFolder.c_str());
    }
}

// The title tune as the sound server mixed it: `seconds` of the null sink's
// monitor, recorded with parec from the spawn of the game's executable on,
// from the tune's first sound.
// A stretch of digital silence of 10 ms or more after the tune has begun is
// a gap: the tune's own rests still ring with reverberation, and a stream
// that runs dry is filled with zeros by the server.
struct Gaps {
    // -1 means no usable recording, which said() prints as "not recorded" and which fails the
    // goal.
    int count = -1; // -1: nothing recorded
    double longestMs = 0;
};

Gaps titleTuneGaps(const std::vector<std::string> &wrap, int seconds) {
    // The pid in the file name keeps concurrent benches apart.
    const std::string file = "/tmp/tanabrilla-bench-monitor-" + std::to_string(getpid()) + ".raw";
    // A first start, the worst case: the pictures are drawn and kept
    // while the tune plays.
    char emptyCache[] = "/tmp/tanabrilla-bench-cache-XXXXXX";
    if (!mkdtemp(emptyCache)) return {};
    // The game's stdout pipe is never read here. The process is just left to run and play.
    Process game = spawnPath(g_binDir + "/../tanabrilla", {},
                             {std::string("XDG_CACHE_HOME=") + emptyCache}, wrap);
    pid_t recorder = -1;
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // parec's stdout is opened straight onto the file: raw signed 16-bit little-endian, 44100
        // Hz, stereo, read from the default sink's monitor.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char *args[] = {"parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                              "--rate=44100", "--channels=2", "--latency-msec=20", nullptr};
        if (posix_spawnp(&recorder, "parec", &actions, nullptr, const_cast<char **>(args),
                         environ) != 0)
            recorder = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Its start on a slow core, and the synthesizer's loading, come first.
    std::this_thread::sleep_for(std::chrono::seconds(seconds + 5));
    if (recorder > 0) {
        // The recorder is stopped before the game, so the game's own shutdown is not in the file.
        kill(recorder, SIGTERM);
        waitpid(recorder, nullptr, 0);
    }
    finish(game);
    std::filesystem::remove_all(emptyCache);
    Gaps gaps;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // Opened at the end, tellg is the file size. If the file could not be opened, tellg is -1 and
    // the max makes it 0 bytes.
    const auto bytes = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
    std::remove(file.c_str());
    // Without a recorder, count stays -1 even if a file was read.
    if (recorder <= 0) return gaps;
    // Samples are interleaved left and right, so one frame is two samples.
    const size_t frames = samples.size() / 2;
    // For a 30 s window this needs at least 30 × 44100 = 1323000 frames.
    if (frames < size_t(seconds) * 44100) {
        std::fprintf(stderr, "warning: the monitor gave %.1f s of sound, not %d\n", frames / 44100.0,
                     seconds);
        return gaps;
    }
    std::vector<bool> silent(frames);
    for (size_t i = 0; i < frames; ++i)
        silent[i] = samples[2 * i] == 0 && samples[2 * i + 1] == 0;
    // The first frame with any sound marks the tune's start. Leading silence is not a gap.
    size_t first = 0;
    while (first < frames && silent[first]) ++first;
    // A tune that never began, or began too late to be heard for as long,
    // is no answer either.
    if (frames - first < size_t(seconds) * 44100) {
        std::fprintf(stderr, "warning: the title tune sounded for %.1f s of the %d\n",
                     (frames - first) / 44100.0, seconds);
        return gaps;
    }
    // The window is exactly `seconds` long from the tune's first sound. Silence running past its
    // end is cut off there.
    const size_t last = first + size_t(seconds) * 44100;
    gaps.count = 0;
    size_t run = 0;
    for (size_t i = first; i < last; ++i) {
        // 441 frames at 44100 Hz is 10 ms. A gap is counted once, when its run reaches 441, so a
        // 50 ms gap counts as one.
        run = silent[i] ? run + 1 : 0;
        if (run == 441) ++gaps.count;
        // Runs are converted at 44.1 frames per ms: 2205 silent frames is 50 ms.
        gaps.longestMs = std::max(gaps.longestMs, run / 44.1);
    }
    return gaps;
}

std::string said(const Gaps &g) {
    // For example, 2 gaps with the longest at 14.5 ms print as "2 (14.5)".
    return g.count < 0 ? "not recorded" : std::to_string(g.count) + " (" + fmt(g.longestMs) + ")";
}

} // namespace

int main(int argc, char **argv) {
    int runs = 10;
    int idleSeconds = 10;
    bool outsideOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--outside")) outsideOnly = true;
        if (i + 1 >= argc) continue;
        // A value that is not a number reads as 0 and is raised to 1, as is anything smaller.
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--idle")) idleSeconds = std::max(1, std::atoi(argv[i + 1]));
    }
    {
        char self[PATH_MAX] = {};
        // readlink does not add a terminator. The zeroed buffer and the size minus one leave one
        // in place.
        if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) return 1;
        g_binDir = self;
        // Cuts from the last '/' on, leaving the folder that holds this executable.
        g_binDir.erase(g_binDir.rfind('/'));
    }
    const std::string floorProgram = "tanabrilla_bench_floor";
    const std::string probe = "tanabrilla_bench_probe";

    // The quota is made first, so the outside rows and the tune recording can use it.
    const Quota quota = quarterCore();
    // Half as many runs, but at least 5: 10 gives 5, 20 gives 10.
    outsideRows(std::max(5, runs / 2), quota);
    if (!quota.folder.empty()) {
        std::fprintf(stderr, "title tune, 30 s of the null sink's monitor...\n");
        // The unwrapped recording is the baseline: all cores, same 30 s window.
        const Gaps both = titleTuneGaps({}, 30);
        const Gaps quarter = titleTuneGaps(quota.wrap(), 30);
        // Met only if the quarter-core recording exists and has no more gaps than the baseline. A
        // missing baseline (-1) can never be matched.
        row("title tune on a quarter of one core: silent stretches >= 10 ms in 30 s of the null "
            "sink's monitor (floor column: both cores; longest in ms)",
            said(both), said(quarter), "-",
            "none more than on both cores", quarter.count >= 0 && quarter.count <= both.count);
    }
    // With --outside, the quota is removed and only the rows gathered so far are printed.
    if (outsideOnly) {
        removeQuota(quota);
        printTable(runs, idleSeconds);
        return 0;
    }

    // -- Start-up: floor and game alternately, after one warm-up run of each.
    std::fprintf(stderr, "start-up...\n");
    std::vector<double> floorStart, gameStart, gameSound, floorCpu, gameCpu, firstStartCpu;
    int silentRuns = 0;
    // i = -1 is a warm-up round whose figures are dropped. Each round runs the floor, the probe
    // with its kept pictures, and the probe with an empty cache.
    for (int i = -1; i < runs; ++i) {
        Process f = runReady(floorProgram, {});
        finish(f);
        Process g = runReady(probe, {"title"});
        finish(g);
        // The same with no pictures kept from an earlier start.
        char emptyCache[] = "/tmp/tanabrilla-bench-cache-XXXXXX";
        // If no empty cache can be made, the whole round is dropped, including the floor's and the
        // kept-picture run's figures.
        if (!mkdtemp(emptyCache)) continue;
        Process first = runReady(probe, {"title"}, 60, {},
                                 {std::string("XDG_CACHE_HOME=") + emptyCache});
        finish(first);
        std::filesystem::remove_all(emptyCache);
        if (i < 0) continue;
        // Only the first frame_cpu value of each process is used, converted from ns to ms.
        for (const auto &[p, cpu] : {std::pair{&f, &floorCpu}, std::pair{&g, &gameCpu},
                                     std::pair{&first, &firstStartCpu}})
            if (!p->lines["frame_cpu"].empty()) cpu->push_back(p->lines["frame_cpu"][0] / 1e6);
        // The reported paint time minus the spawn time, in ms. Both are on the monotonic clock.
        if (!f.lines["paint"].empty()) floorStart.push_back((f.lines["paint"][0] - f.spawned) / 1e6);
        if (!g.lines["paint"].empty()) gameStart.push_back((g.lines["paint"][0] - g.spawned) / 1e6);
        if (!g.lines["sound"].empty()) gameSound.push_back((g.lines["sound"][0] - g.spawned) / 1e6);
        // Counts the runs whose probe reported "silent", whatever value it carried.
        if (g.lines.count("silent")) ++silentRuns;
    }
    const double fs = median(floorStart), gs = median(gameStart);
    row("start-up: process start to first complete paint", fmt(fs), fmt(gs), ratio(gs, fs),
        "ratio <= 1.25", gs / fs <= 1.25);
    for (const auto &[cpu, what] :
         {std::pair{&gameCpu, "pictures kept by an earlier start"},
          std::pair{&firstStartCpu, "first start, no pictures kept"}}) {
        const double fc = median(floorCpu), gc = median(*cpu);
        row(std::string("start-up: CPU time of all threads to the first complete frame, as the "
                        "program reads it (") +
                what + ")",
            fmt(fc), fmt(gc), ratio(gc, fc), "ratio <= 1.3", gc / fc <= 1.3);
    }
    // The first-sound time is compared with the floor's paint time only as a ratio. It has no
    // goal.
    row(silentRuns ? "start-up: title tune (SILENT in " + std::to_string(silentRuns) + " runs)"
                   : "start-up: process start to the title tune's first sound",
        "-", fmt(median(gameSound)), ratio(median(gameSound), fs), "", -1);

    // -- Repaints and the switch.
    std::fprintf(stderr, "switch and clicks...\n");
    // One repaint run of the floor gives the baseline for every switch and click-to-paint row.
    Process rep = runReady(floorProgram, {"repaint"});
    finish(rep);
    const double floorRepaint = median(ms(rep.lines["repaint"]));
    std::vector<double> cold;
    // Every switch from fresh processes counts as a first switch in its process.
    for (int i = 0; i < runs; ++i) {
        Process p = runReady(probe, {"play"});
        finish(p);
        for (double v : ms(p.lines["switch"]))
            cold.push_back(v);
    }
    Process warmRun = runReady(probe, {"switches"});
    finish(warmRun);
    std::vector<double> warm = ms(warmRun.lines["switch"]);
    // In the repeated-switch run the first switch is a first-in-process one, so it is dropped to
    // keep the rows apart.
    if (!warm.empty()) warm.erase(warm.begin()); // the first is a cold one
    row("screen switch, first in the process: title clicked to play screen painted",
        fmt(floorRepaint), fmt(median(cold)), ratio(median(cold), floorRepaint), "<= 20 ms",
        median(cold) <= 20);
    row("screen switch, later ones", fmt(floorRepaint), fmt(median(warm)),
        ratio(median(warm), floorRepaint), "<= 20 ms", median(warm) <= 20);

    Lines clicks;
    // At least two click runs, or a quarter of the runs, each allowed 120 s. Every key's values
    // are pooled across runs.
    for (int i = 0; i < std::max(2, runs / 4); ++i) {
        Process p = runReady(probe, {"clicks"}, 120);
        finish(p);
        for (auto &[k, v] : p.lines)
            clicks[k].insert(clicks[k].end(), v.begin(), v.end());
    }
    // Rows whose `goal` is false get no goal and no met column.
    const struct {
        const char *key, *what;
        bool goal;
    } paints[] = {
        {"reveal_paint", "click to paint: cell reveal (" , true},
        {"answer_paint", "click to paint: right answer, last digit (", true},
        {"box_paint", "click to paint: player box, turn tune switched (", false},
        {"deal_paint", "click to paint: \"carote\" (", false},
    };
    for (const auto &pt : paints) {
        const double m = median(ms(clicks[pt.key]));
        row(std::string(pt.what) + std::to_string(clicks[pt.key].size()) + " clicks)",
            fmt(floorRepaint, 2), fmt(m, 2), ratio(m, floorRepaint), pt.goal ? "<= 16 ms" : "",
            pt.goal ? m <= 16 : -1);
    }

    // -- Deal.
    std::fprintf(stderr, "deal...\n");
    Lines deal;
    for (int i = 0; i < 3; ++i) {
        Process p = runReady(probe, {"deal"});
        finish(p);
        for (auto &[k, v] : p.lines)
            deal[k].insert(deal[k].end(), v.begin(), v.end());
    }
    std::vector<double> handlerUs;
    for (long long v : deal["handler"])
        handlerUs.push_back(v / 1e3);
    row("deal: \"carote\" handler with its widget updates (us)", "-", fmt(median(handlerUs)), "-",
        "<= 1000 us", median(handlerUs) <= 1000);
    for (const char *table : {"columns", "rows", "carrots"}) {
        std::vector<double> us, attempts;
        for (long long v : deal[std::string("draw_") + table])
            us.push_back(v / 1e3);
        // Attempts arrive as thousandths of a mean, so 1250 reads as 1.25.
        for (long long v : deal[std::string("attempts_milli_") + table])
            attempts.push_back(v / 1e3);
        row(std::string("deal: pure draw of the ") + table + " (us; mean attempts)", "-",
            fmt(median(us), 2) + "; " + fmt(median(attempts), 2), "-", "", -1);
    }

    // -- Audio latency.
    std::fprintf(stderr, "audio latency...\n");
    // Allowed 180 s to get ready.
    Process lat = runReady(probe, {"latency"}, 180);
    finish(lat);
    // Every "latency_timeout" line is one play that was never heard, and their number is reported.
    if (lat.lines.count("latency_timeout"))
        std::fprintf(stderr, "warning: %zu plays were never heard\n",
                     lat.lines["latency_timeout"].size());
    for (const auto &[key, what] : {std::pair{"latency_title", "title tune"},
                                    std::pair{"latency_right", "right-answer tune"}}) {
        const double m = median(ms(lat.lines[key]));
        row(std::string("audio latency: open + play to first sound out of the synth, from a closed "
                        "output, ") +
                what + " (" + std::to_string(lat.lines[key].size()) + " plays)",
            "-", fmt(m), "-", "<= 30 ms", m <= 30);
    }
    {
        const std::vector<double> open = ms(lat.lines["latency_open"]);
        // The worst open-output latency is judged, not the median: the goal holds only if the
        // maximum is at most 30 ms.
        const double worst = open.empty() ? NAN : *std::max_element(open.begin(), open.end());
        row("audio latency: play to the tune's first block, output open (title tune playing), "
            "right-answer tune (" +
                std::to_string(open.size()) + " plays; median, max)",
            "-", fmt(median(open)) + ", max " + fmt(worst), "-", "max <= 30 ms", worst <= 30);
    }

    if (!quota.folder.empty()) {
        std::fprintf(stderr, "audio latency on a quarter of one core...\n");
        // The same latency scenario inside the quota, allowed 300 s.
        Process slow = runReady(probe, {"latency"}, 300, quota.wrap());
        finish(slow);
        const double closed = median(ms(slow.lines["latency_right"]));
        const std::vector<double> open = ms(slow.lines["latency_open"]);
        const double worst = open.empty() ? NAN : *std::max_element(open.begin(), open.end());
        row("audio latency on a quarter of one core: right-answer tune from a closed output; "
            "over the title tune (median, max)",
            "-", fmt(closed) + "; " + fmt(median(open)) + ", max " + fmt(worst), "-",
            "<= 30 ms", closed <= 30 && worst <= 30);
    }

    // -- Idle, memory, and a tune playing.
    std::fprintf(stderr, "idle (%d rounds of %d s)...\n", runs, idleSeconds);
    std::map<std::string, Idle> idle;
    // These five run together in each round. The tune scenario runs in rounds of its own after
    // them.
    const std::vector<std::pair<std::string, std::string>> quiet{
        {floorProgram, ""}, {probe, "title-quiet"}, {probe, "play"},
        {probe, "form3"},   {probe, "form4"},
    };
    for (int i = 0; i < runs; ++i)
        idleRound(quiet, idleSeconds, idle);
    for (int i = 0; i < runs; ++i)
        idleRound({{probe, "title"}}, idleSeconds, idle);

    // The floor's key carries a trailing space from its empty scenario.
    const Idle &fl = idle[floorProgram + " "];
    const Idle &tune = idle[probe + " title"];
    // The memory allowance is the floor plus the SoundFont's size plus 15 MiB. For example, a
    // floor of 40 and a SoundFont of 6 give 61.
    const double sf = soundFontMiB();
    const double floorPeak = median(fl.peak), floorRss = median(fl.rss);
    row("memory: peak RSS, title screen with its tune (MiB)", fmt(floorPeak), fmt(median(tune.peak)),
        ratio(median(tune.peak), floorPeak), "<= floor + " + fmt(sf) + " + 15 = " + fmt(floorPeak + sf + 15),
        median(tune.peak) <= floorPeak + sf + 15);
    row("memory: steady RSS, title screen with its tune (MiB)", fmt(floorRss), fmt(median(tune.rss)),
        ratio(median(tune.rss), floorRss), "<= floor + " + fmt(sf) + " + 15 = " + fmt(floorRss + sf + 15),
        median(tune.rss) <= floorRss + sf + 15);
    // Scales counts from an idle window to 10 s: a 20 s window gives 0.5, so 8 wake-ups read as 4.
    const double perWindow = 10.0 / idleSeconds;
    for (const auto &[scenario, name] :
         {std::pair{"title-quiet", "title screen"}, std::pair{"play", "play screen"},
          std::pair{"form3", "instructions screen"}, std::pair{"form4", "info screen"}}) {
        const Idle &s = idle[probe + " " + scenario];
        row("idle, no tune, " + std::string(name) + ": CPU % of one core", fmt(median(fl.cpuPercent), 3),
            fmt(median(s.cpuPercent), 3), ratio(median(s.cpuPercent), median(fl.cpuPercent)), "", -1);
        // Met only if the median wake-ups of the main thread come to fewer than one per 10 s.
        const double gui = median(s.wakeGui) * perWindow, all = median(s.wakeAll) * perWindow;
        row("idle, no tune, " + std::string(name) + ": wake-ups per 10 s, GUI thread / all threads",
            fmt(median(fl.wakeGui) * perWindow, 0) + " / " + fmt(median(fl.wakeAll) * perWindow, 0),
            fmt(gui, 0) + " / " + fmt(all, 0), "-", "no timer of ours wakes it", gui < 1);
    }
    row("title tune playing: CPU % of one core", fmt(median(fl.cpuPercent), 3),
        fmt(median(tune.cpuPercent), 2), "-", "<= 3 %", median(tune.cpuPercent) <= 3);
    row("title tune playing: wake-ups per 10 s, GUI thread / all threads",
        fmt(median(fl.wakeGui) * perWindow, 0) + " / " + fmt(median(fl.wakeAll) * perWindow, 0),
        fmt(median(tune.wakeGui) * perWindow, 0) + " / " + fmt(median(tune.wakeAll) * perWindow, 0),
        "-", "", -1);

    // Last, after every wrapped child has been reaped, so the cgroup can be removed.
    removeQuota(quota);
    printTable(runs, idleSeconds);
    return 0;
}
