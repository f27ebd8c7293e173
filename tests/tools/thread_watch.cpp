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
// C is the program's main thread's time on a CPU, W the run-queue wait of all the program's threads (the
// one that reads the X connection among them), O that of all the threads of the other processes named
// (the X server), B the sampled time the main thread slept outside its event loop's wait, N the system
// call it slept in longest there (-1 when none). Where the system call cannot be read (a kernel that
// keeps it from a process that is not the program's tracer), no sleep counts as blocked.
// Usage: thread_watch [--seconds S] <pid> [<pid>...]

#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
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

SchedStat schedStat(long pid, long tid)
{
    const std::string text = readLine("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
    SchedStat stat;
    stat.valid = std::sscanf(text.c_str(), "%lld %lld", &stat.cpuNs, &stat.waitNs) == 2;
    return stat;
}

// The run-queue wait of every thread of the processes, from each thread's first reading to its last; a
// thread that came or went meanwhile counts for the time it was seen.
class RunQueueWait
{
public:
    void read(long pid)
    {
        const std::string folder = "/proc/" + std::to_string(pid) + "/task";
        DIR *tasks = opendir(folder.c_str());
        if (!tasks)
            return;
        while (const dirent *entry = readdir(tasks)) {
            const long tid = std::strtol(entry->d_name, nullptr, 10);
            if (tid <= 0)
                continue;
            const SchedStat s = schedStat(pid, tid);
            if (!s.valid)
                continue;
            auto [at, added] = m_threads.try_emplace(tid, s.waitNs, s.waitNs);
            if (!added)
                at->second.second = s.waitNs;
        }
        closedir(tasks);
    }
    long long totalNs() const
    {
        long long total = 0;
        for (const auto &[tid, span] : m_threads)
            total += span.second - span.first;
        return total;
    }

private:
    std::map<long, std::pair<long long, long long>> m_threads;
};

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
    bool known = false;  // the system call it sleeps in could be read
    long call = -1;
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
    // Read after the state: a thread that woke between the two says "running", and is taken as running.
    const std::string call = readLine(base + "/syscall");
    if (call.rfind("running", 0) == 0) {
        s.asleep = false;
        return s;
    }
    char *end = nullptr;
    const long number = std::strtol(call.c_str(), &end, 10);
    s.known = end != call.c_str();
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
    const SchedStat begun = schedStat(pids[0], pids[0]);
    SchedStat last = begun;
    RunQueueWait program, others;
    const auto readWaits = [&] {
        program.read(pids[0]);
        for (std::size_t i = 1; i < pids.size(); ++i)
            others.read(pids[i]);
    };
    readWaits();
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
        if (state.asleep && state.known && !eventLoopWait(state.call)) {
            blockedNs += now - previous;
            blockedIn[state.call] += now - previous;
        }
        previous = now;
        if (const SchedStat s = schedStat(pids[0], pids[0]); s.valid)
            last = s;
        readWaits();
        if (now >= until)
            break;
        state = sample(pids[0]);
    }
    const long long elapsed = nowNs() - start;
    long longestCall = -1;
    long long longest = 0;
    for (const auto &[call, ns] : blockedIn)
        if (ns > longest) {
            longest = ns;
            longestCall = call;
        }
    std::printf("elapsed_ms=%lld cpu_ms=%lld wait_ms=%lld other_wait_ms=%lld blocked_ms=%lld blocked_in=%ld\n",
                elapsed / 1000000, begun.valid ? (last.cpuNs - begun.cpuNs) / 1000000 : -1,
                program.totalNs() / 1000000, others.totalNs() / 1000000, blockedNs / 1000000, longestCall);
    return 0;
}
