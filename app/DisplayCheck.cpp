#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace weft {

namespace {

using TClock = std::chrono::steady_clock;

// Milliseconds left until End, for poll.
int Left(TClock::time_point End) {
    const auto Rest = std::chrono::duration_cast<std::chrono::milliseconds>(End - TClock::now());
    return Rest.count() > 0 ? static_cast<int>(Rest.count()) : 0;
}

bool WaitFor(int Fd, short Events, TClock::time_point End) {
    pollfd Wait{Fd, Events, 0};
    int Ready = 0;
    do {
        Ready = poll(&Wait, 1, Left(End));
    } while (Ready < 0 && errno == EINTR);
    return Ready > 0 && (Wait.revents & Events) != 0;
}

// Whether the compositor at Socket answers a sync request (the first request every client
// makes) within Wait: a compositor that is gone refuses the connection, a stopped one never
// answers.
bool WaylandAnswers(const std::string& Socket, std::chrono::milliseconds Wait) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Socket.size() >= sizeof Address.sun_path) {
        return false;
    }
    std::memcpy(Address.sun_path, Socket.c_str(), Socket.size() + 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0) {
        return false;
    }
    const TClock::time_point End = TClock::now() + Wait;
    bool Answered = false;
    const bool Connected =
        connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 ||
        ((errno == EINPROGRESS || errno == EAGAIN) && WaitFor(Fd, POLLOUT, End));
    if (Connected) {
        // wl_display (object 1), request 0 (sync), 12 bytes, with the new callback object 2.
        constexpr std::array<std::uint32_t, 3> Sync{1u, 12u << 16, 2u};
        if (send(Fd, Sync.data(), sizeof Sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof Sync) &&
            WaitFor(Fd, POLLIN, End)) {
            char Reply[32];
            Answered = recv(Fd, Reply, sizeof Reply, 0) > 0;
        }
    }
    close(Fd);
    return Answered;
}

std::string WaylandSocket(const std::string& Name) {
    if (!Name.empty() && Name[0] == '/') {
        return Name;
    }
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    return Runtime != nullptr && *Runtime != '\0' ? std::string(Runtime) + "/" + Name
                                                  : std::string();
}

// What an X server told at connection: an error, or its screen's depth and visual class.
struct TXScreen {
    bool Answered = false;
    bool Opened = false;
    int Depth = 0;
    int VisualClass = 0;
};

TXScreen ReadXScreen(const std::string& Name) {
    TXScreen Screen;
    Screen.Answered = true;
    int Number = 0;
    xcb_connection_t* Connection = xcb_connect(Name.empty() ? nullptr : Name.c_str(), &Number);
    if (xcb_connection_has_error(Connection) == 0) {
        xcb_screen_iterator_t Roots = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int I = 0; Roots.rem > 0 && I < Number; ++I) {
            xcb_screen_next(&Roots);
        }
        if (Roots.rem > 0) {
            const xcb_screen_t* Root = Roots.data;
            Screen.Opened = true;
            Screen.Depth = Root->root_depth;
            for (auto Depths = xcb_screen_allowed_depths_iterator(Root); Depths.rem > 0;
                 xcb_depth_next(&Depths)) {
                for (auto Visuals = xcb_depth_visuals_iterator(Depths.data); Visuals.rem > 0;
                     xcb_visualtype_next(&Visuals)) {
                    if (Visuals.data->visual_id == Root->root_visual) {
                        Screen.VisualClass = Visuals.data->_class;
                    }
                }
            }
        }
    }
    xcb_disconnect(Connection);
    return Screen;
}

// The connection waits for the server's answer without end: it is made on a thread of its
// own, which is left behind, blocked, when the server does not answer in Wait.
TXScreen AskXServer(const std::string& Name, std::chrono::milliseconds Wait) {
    struct TShared {
        std::mutex Lock;
        std::condition_variable Done;
        std::optional<TXScreen> Screen;
    };
    auto Shared = std::make_shared<TShared>();
    std::thread([Shared, Name] {
        TXScreen Screen = ReadXScreen(Name);
        const std::lock_guard<std::mutex> Hold(Shared->Lock);
        Shared->Screen = Screen;
        Shared->Done.notify_one();
    }).detach();
    std::unique_lock<std::mutex> Hold(Shared->Lock);
    Shared->Done.wait_for(Hold, Wait, [&] { return Shared->Screen.has_value(); });
    return Shared->Screen.value_or(TXScreen{});
}

const char* VisualClassName(int Class) {
    static constexpr std::array<const char*, 6> Names{"StaticGray",  "GrayScale", "StaticColor",
                                                      "PseudoColor", "TrueColor", "DirectColor"};
    return Class >= 0 && Class < static_cast<int>(Names.size()) ? Names[Class] : "unknown";
}

// Why the X display is of no use, or empty.
std::string XRefusal(const std::string& Shown, const TXScreen& Screen) {
    if (!Screen.Answered) {
        return "the X display " + Shown + " does not answer";
    }
    if (!Screen.Opened) {
        return "the X display " + Shown +
               " cannot be opened: no X server is there, or it does not let the program in";
    }
    if (!DrawableXVisual(Screen.Depth, Screen.VisualClass)) {
        return "the X display " + Shown + " shows its colours as " +
               std::to_string(Screen.Depth) + "-bit " + VisualClassName(Screen.VisualClass) +
               "; the window needs true colour of 15, 16, 24, 30 or 32 bits";
    }
    return {};
}

} // namespace

bool DrawableXVisual(int Depth, int VisualClass) {
    const bool TrueOrDirect = VisualClass == XCB_VISUAL_CLASS_TRUE_COLOR ||
                              VisualClass == XCB_VISUAL_CLASS_DIRECT_COLOR;
    return TrueOrDirect &&
           (Depth == 15 || Depth == 16 || Depth == 24 || Depth == 30 || Depth == 32);
}

TDisplayChoice ChooseDisplay(const std::string& Platform, const std::string& XDisplay,
                             std::chrono::milliseconds Wait) {
    // "wayland-egl:option;xcb" names the first choice before its options.
    const std::string First = Platform.substr(0, Platform.find_first_of(":;"));
    const bool ForcedX = First == "xcb";
    const bool ForcedWayland = First.rfind("wayland", 0) == 0;
    if (!First.empty() && !ForcedX && !ForcedWayland) {
        return {};
    }
    const char* WaylandVariable = std::getenv("WAYLAND_DISPLAY");
    const bool WaylandSet = WaylandVariable != nullptr && *WaylandVariable != '\0';
    const bool TryWayland = ForcedWayland || (!ForcedX && WaylandSet);
    const bool TryX = ForcedX || (!ForcedWayland && !XDisplay.empty());

    std::string Refusal;
    if (TryWayland) {
        const std::string Name = WaylandSet ? WaylandVariable : "wayland-0";
        const std::string Socket = WaylandSocket(Name);
        if (!Socket.empty() && WaylandAnswers(Socket, Wait)) {
            return {"wayland", {}};
        }
        Refusal = "the Wayland display " + Name + " does not answer";
    }
    if (TryX) {
        const std::string Why = XDisplay.empty()
                                    ? std::string("no X display to show the window on: DISPLAY is not set")
                                    : XRefusal(XDisplay, AskXServer(XDisplay, Wait));
        if (Why.empty()) {
            return {"xcb", {}};
        }
        Refusal = Refusal.empty() ? Why : Refusal + ", and " + Why;
    }
    if (!TryWayland && !TryX) {
        Refusal = "no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    return {{}, Refusal};
}

} // namespace weft
