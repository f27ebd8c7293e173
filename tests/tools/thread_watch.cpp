// Watches the main thread of the program while a script times a step, so that a step that took too long
// can be told apart: the program held back by a busy machine (its thread, or the X server's, ready to
// run but waiting for a CPU) from the program blocked (its thread asleep somewhere else than the wait of
// its event loop: a sleep, a close that waits for the line, a lock). A script that finds the program
// held back runs its step again; one that finds it blocked fails.
//
// It samples /proc/<pid>/task/<pid>/stat and .../syscall every 10 ms and reads each watched thread's
// schedstat (time on a CPU, time ready but waiting for one) at its start and at its end, which comes with
// SIGTERM or SIGINT, with the program's end, or after the seconds given. Then it prints one line:
//   elapsed_ms=E cpu_ms=C wait_ms=W other_wait_ms=O blocked_ms=B blocked_in=N
// C and W are the program's main thread's, O the run-queue wait of the other threads named (the X
// server's), B the sampled time the main thread slept outside its event loop's wait, N the system call it
// slept in longest there (-1 when none). Usage: thread_watch [--seconds S] <pid> [<pid>...]

#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};

void stop(int) { g_stop = true; }

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

std::string readLine(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "re");
    if (!file)
        return {};
    char buffer[512];
    const char *line = std::fgets(buffer, sizeof buffer, file);
    std::fclose(file);
    return line ? std::string(line) : std::string();
}

struct SchedStat
{
    bool valid = false;
    long long cpuNs = 0;
    long long waitNs = 0;
};

SchedStat schedStat(long pid)
{
    const std::string text = readLine("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    SchedStat stat;
    stat.valid = std::sscanf(text.c_str(), "%lld %lld", &stat.cpuNs, &stat.waitNs) == 2;
    return stat;
}

// The system calls in which a Qt program's event loop waits for its next event.
bool eventLoopWait(long call)
{
    switch (call) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
#ifdef SYS_epoll_pwait2
    case SYS_epoll_pwait2:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
        return true;
    default:
        return false;
    }
}

struct Sample
{
    bool alive = false;
    bool asleep = false; // S, D or stopped, not running or ready to run
    long call = -1;      // the system call it is in, -1 when running or unknown
};

Sample sample(long pid)
{
    const std::string base = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    const std::string stat = readLine(base + "/stat");
    Sample s;
    // The state follows the command name in parentheses, which may itself hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return s;
    s.alive = stat[close + 2] != 'Z' && stat[close + 2] != 'X';
    const char state = stat[close + 2];
    s.asleep = state == 'S' || state == 'D' || state == 't' || state == 'T';
    const std::string call = readLine(base + "/syscall");
    char *end = nullptr;
    const long number = std::strtol(call.c_str(), &end, 10);
    if (end != call.c_str())
        s.call = number;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 600;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--seconds") == 0) {
        seconds = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: thread_watch [--seconds S] <pid> [<pid>...]\n");
        return 3;
    }
    std::vector<long> pids;
    for (int i = first; i < argc; ++i)
        pids.push_back(std::strtol(argv[i], nullptr, 10));

    struct sigaction action{};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const long long start = nowNs();
    const long long until = start + static_cast<long long>(seconds * 1e9);
    std::vector<SchedStat> begun, last;
    for (const long pid : pids) {
        begun.push_back(schedStat(pid));
        last.push_back(begun.back());
    }
    long long blockedNs = 0;
    std::map<long, long long> blockedIn;
    long long previous = start;
    Sample state = sample(pids[0]);
    while (!g_stop && state.alive) {
        const timespec pause{0, 10 * 1000 * 1000};
        // A signal cuts the pause short; the loop then ends.
        nanosleep(&pause, nullptr);
        const long long now = nowNs();
        // The time since the last sample goes to the state seen then.
        if (state.asleep && !eventLoopWait(state.call)) {
            blockedNs += now - previous;
            blockedIn[state.call] += now - previous;
        }
        previous = now;
        for (std::size_t i = 0; i < pids.size(); ++i)
            if (const SchedStat s = schedStat(pids[i]); s.valid)
                last[i] = s;
        if (now >= until)
            break;
        state = sample(pids[0]);
    }
    const long long elapsed = nowNs() - start;
    long long otherWait = 0;
    for (std::size_t i = 1; i < pids.size(); ++i)
        if (begun[i].valid)
            otherWait += last[i].waitNs - begun[i].waitNs;
    long longestCall = -1;
    long long longest = 0;
    for (const auto &[call, ns] : blockedIn)
        if (ns > longest) {
            longest = ns;
            longestCall = call;
        }
    const SchedStat &a = begun[0];
    const SchedStat &b = last[0];
    std::printf("elapsed_ms=%lld cpu_ms=%lld wait_ms=%lld other_wait_ms=%lld blocked_ms=%lld blocked_in=%ld\n",
                elapsed / 1000000, a.valid ? (b.cpuNs - a.cpuNs) / 1000000 : -1,
                a.valid ? (b.waitNs - a.waitNs) / 1000000 : -1, otherWait / 1000000, blockedNs / 1000000,
                longestCall);
    return 0;
}
