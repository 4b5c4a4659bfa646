#include "app/Ending.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace weft {

namespace {

constexpr std::array<int, 4> EndingSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

int Pipe[2] = {-1, -1};
volatile sig_atomic_t FirstSignal = 0;

// Async-signal-safe: an assignment and a write that never blocks.
void Note(int Signal) {
    const int Saved = errno;
    if (FirstSignal == 0) {
        FirstSignal = Signal;
    }
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t Written = write(Pipe[1], &Byte, 1);
    errno = Saved;
}

} // namespace

TSignalEnding::TSignalEnding() {
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Pipe[0] = Pipe[1] = -1;
        return;
    }
    struct sigaction Action {};
    Action.sa_handler = Note;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : EndingSignals) {
        sigaction(Signal, &Action, nullptr);
    }
}

// The handlers stay: a signal that comes while the program cleans up is noted, and ends the
// process once it has.
TSignalEnding::~TSignalEnding() {
    delete Notifier;
}

void TSignalEnding::Listen() {
    if (Pipe[0] < 0 || Notifier != nullptr) {
        return;
    }
    // Goes with the application object, before the event loop's machinery it is known to.
    Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    connect(Notifier, &QSocketNotifier::activated, this, &TSignalEnding::ReadPipe);
    // A signal that came before the loop runs waits in the pipe and is read at once.
}

int TSignalEnding::Received() {
    return FirstSignal;
}

void TSignalEnding::ReadPipe() {
    unsigned char Bytes[64];
    bool Any = false;
    while (read(Pipe[0], Bytes, sizeof Bytes) > 0) {
        Any = true;
    }
    if (Any) {
        emit endRequested();
    }
}

void EndBySignal(int Signal) {
    if (Signal == 0) {
        return;
    }
    std::fflush(nullptr);
    if (Signal == SIGQUIT) {
        // Its default action writes a core file; everything has ended cleanly, and a program
        // asked to end leaves no file behind.
        const rlimit NoCore{0, 0};
        setrlimit(RLIMIT_CORE, &NoCore);
    }
    signal(Signal, SIG_DFL);
    sigset_t Only;
    sigemptyset(&Only);
    sigaddset(&Only, Signal);
    sigprocmask(SIG_UNBLOCK, &Only, nullptr);
    raise(Signal);
    // Not reached: the default action of each of these signals ends the process.
    _exit(128 + Signal);
}

} // namespace weft
