// The ways the program ends besides the window's close: the signals by which a shell, a session
// or a service manager asks a program to end (TERM, INT, HUP, QUIT), each taken as a close.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

namespace weft {

// The handlers only note the signal and write its number down a pipe; the event loop reads it
// and asks for the close, so that the window, the run and the runtime folder end as after a
// close. Made before anything that needs cleaning up, so that no signal finds it unguarded.
class TSignalEnding : public QObject {
    Q_OBJECT

public:
    TSignalEnding();
    ~TSignalEnding() override;
    TSignalEnding(const TSignalEnding&) = delete;
    TSignalEnding& operator=(const TSignalEnding&) = delete;

    // Starts reading the pipe in the event loop; needs the application object.
    void Listen();

    // The first signal received, or 0.
    static int Received();

signals:
    void endRequested();

private:
    void ReadPipe();

    QPointer<QSocketNotifier> Notifier;
};

// Ends the process by Signal as if its handler had never been set (the status the shell
// expects, 128 + the signal's number), once everything is cleaned up; returns only for 0. A
// program that has ended cleanly leaves no core file behind, after SIGQUIT neither.
void EndBySignal(int Signal);

} // namespace weft
