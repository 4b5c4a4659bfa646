// Other programs for the end-to-end tests: started with the test's environment, ended with the
// test, shell commands whose output the test reads, and a wait for their answers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace weft::test {

// A child process that is ended (TERM, then waited for) when this goes out of scope.
class TChild {
public:
    TChild() = default;
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild() { Stop(); }

    void Adopt(pid_t Child) {
        Stop();
        Pid = Child;
    }
    void Stop() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            int Status = 0;
            waitpid(Pid, &Status, 0);
            Last = Status;
            Pid = -1;
        }
    }
    bool Running() {
        if (Pid <= 0) {
            return false;
        }
        int Status = 0;
        const pid_t Ended = waitpid(Pid, &Status, WNOHANG);
        if (Ended == Pid) {
            Pid = -1;
            Last = Status;
        }
        return Ended == 0;
    }
    // Waits for the child to end, for at most Limit: its wait status, or none while it runs.
    std::optional<int> WaitForEnd(std::chrono::milliseconds Limit) {
        const auto End = std::chrono::steady_clock::now() + Limit;
        while (Running() && std::chrono::steady_clock::now() < End) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (Pid > 0) {
            return std::nullopt;
        }
        return Last;
    }
    pid_t Pid = -1;
    std::optional<int> Last; // the wait status of the child that ended last
};

inline pid_t Spawn(const std::vector<std::string>& Args,
                   const posix_spawn_file_actions_t* Actions = nullptr) {
    std::vector<char*> Argv;
    for (const std::string& A : Args) {
        Argv.push_back(const_cast<char*>(A.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t Pid = -1;
    if (posix_spawnp(&Pid, Argv[0], Actions, nullptr, Argv.data(), environ) != 0) {
        return -1;
    }
    return Pid;
}

// Spawn, with the child's standard output and error going to the file at Log.
inline pid_t SpawnLogged(const std::vector<std::string>& Args, const std::string& Log) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    const pid_t Pid = Spawn(Args, &Actions);
    posix_spawn_file_actions_destroy(&Actions);
    return Pid;
}

inline std::string ReadWhole(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Output of a shell command, and whether it succeeded.
inline std::optional<std::string> Shell(const std::string& Command) {
    FILE* Pipe = popen(Command.c_str(), "r");
    if (Pipe == nullptr) {
        return std::nullopt;
    }
    std::string Out;
    std::array<char, 4096> Chunk{};
    std::size_t Read = 0;
    while ((Read = fread(Chunk.data(), 1, Chunk.size(), Pipe)) > 0) {
        Out.append(Chunk.data(), Read);
    }
    return pclose(Pipe) == 0 ? std::optional<std::string>(Out) : std::nullopt;
}

// Polls until Done holds, for at most ten seconds: a loaded machine may be slow to answer.
template <typename TDone> bool Eventually(TDone Done) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < End) {
        if (Done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Starts Xvfb on a display it picks itself and tells on a pipe, with a screen of Depth bits: the
// display's number, or -1 when it could not be started or told none.
inline int StartXvfb(TChild& Server, int Depth = 24) {
    int Fds[2];
    if (pipe(Fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addclose(&Actions, Fds[0]);
    Server.Adopt(Spawn({"Xvfb", "-displayfd", std::to_string(Fds[1]), "-screen", "0",
                        "1024x768x" + std::to_string(Depth),
                        "-nolisten", "tcp"},
                       &Actions));
    posix_spawn_file_actions_destroy(&Actions);
    close(Fds[1]);
    std::string Number;
    pollfd Wait{Fds[0], POLLIN, 0};
    char C = 0;
    while (Server.Pid > 0 && poll(&Wait, 1, 20000) > 0 && read(Fds[0], &C, 1) == 1 && C != '\n') {
        Number += C;
    }
    close(Fds[0]);
    return Number.empty() ? -1 : std::stoi(Number);
}

// The programs started from now on run as in an X session on Display: the program chooses X by
// itself, with no Wayland display and no platform forced on it.
inline void UseXSession(int Display) {
    // Appended, not added: GCC 12 warns falsely about ":" + a number's text inlined here.
    std::string Name(1, ':');
    Name += std::to_string(Display);
    setenv("DISPLAY", Name.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
}

} // namespace weft::test
