#include "app/ProgramFixture.h"

#include <xcb/xcb.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace weft::test {

std::string ProgramPath;
std::vector<std::string> ProgramArguments;

namespace {

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name),
        nullptr);
    const xcb_atom_t Found = Reply != nullptr ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(Reply);
    return Found;
}

} // namespace

bool SendCloseMessage(const std::string& Window) {
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    bool Sent = false;
    if (xcb_connection_has_error(Connection) == 0) {
        xcb_client_message_event_t Message{};
        Message.response_type = XCB_CLIENT_MESSAGE;
        Message.format = 32;
        Message.window = static_cast<xcb_window_t>(std::stoul(Window));
        Message.type = Atom(Connection, "WM_PROTOCOLS");
        Message.data.data32[0] = Atom(Connection, "WM_DELETE_WINDOW");
        Message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(Connection, 0, Message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&Message));
        // A round trip: the server has passed the message on before this returns.
        std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
        Sent = xcb_connection_has_error(Connection) == 0;
    }
    xcb_disconnect(Connection);
    return Sent;
}

bool WindowSize(const std::string& Id, int& Width, int& Height) {
    const auto Geometry = Shell("xdotool getwindowgeometry --shell " + Id + " 2>/dev/null");
    if (!Geometry) {
        return false;
    }
    std::istringstream Lines(*Geometry);
    for (std::string Line; std::getline(Lines, Line);) {
        if (Line.rfind("WIDTH=", 0) == 0) {
            Width = std::stoi(Line.substr(6));
        } else if (Line.rfind("HEIGHT=", 0) == 0) {
            Height = std::stoi(Line.substr(7));
        }
    }
    return true;
}

std::string RuntimeFolderOf(pid_t Pid) {
    const std::string Fds = "/proc/" + std::to_string(Pid) + "/fd";
    DIR* Folder = opendir(Fds.c_str());
    if (Folder == nullptr) {
        return {};
    }
    std::string Found;
    const std::string Lock = "/weftwork.lock";
    while (const dirent* Entry = readdir(Folder)) {
        char Target[PATH_MAX];
        const ssize_t Length =
            readlink((Fds + "/" + Entry->d_name).c_str(), Target, sizeof Target - 1);
        if (Length > 0) {
            const std::string Path(Target, static_cast<std::size_t>(Length));
            if (Path.size() > Lock.size() &&
                Path.compare(Path.size() - Lock.size(), Lock.size(), Lock) == 0) {
                Found = Path.substr(0, Path.size() - Lock.size());
            }
        }
    }
    closedir(Folder);
    return Found;
}

std::string DescribeStatus(const std::optional<int>& Status) {
    if (!Status) {
        return "still running";
    }
    if (WIFEXITED(*Status)) {
        return "exit status " + std::to_string(WEXITSTATUS(*Status));
    }
    if (WIFSIGNALED(*Status)) {
        return std::string("ended by signal ") + strsignal(WTERMSIG(*Status)) +
               (WCOREDUMP(*Status) ? " (core dumped)" : "");
    }
    return "wait status " + std::to_string(*Status);
}

void XProgramTest::SetUp() {
    ASSERT_FALSE(ProgramPath.empty()) << "usage: <test program> <path of weftwork> [...]";
    Display = StartXvfb(Server, ScreenDepth());
    ASSERT_GT(Server.Pid, 0) << "Xvfb could not be started: is it installed?";
    ASSERT_GE(Display, 0) << "Xvfb reported no display";
    UseXSession(Display);
    unsetenv("XDG_RUNTIME_DIR");
    LogPath = testing::TempDir() + "weftwork-x-" + std::to_string(getpid()) + ".log";
}

void XProgramTest::TearDown() {
    if (App.Running()) {
        if (!Window.empty()) {
            CloseAndExpectEndedWell();
        }
        App.Stop();
    }
    WindowManager.Stop();
    Server.Stop();
    std::remove(LogPath.c_str());
}

namespace {

// Whether a window manager has said on the root window that it runs (as EWMH asks).
bool WindowManagerRuns() {
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    bool Runs = false;
    if (xcb_connection_has_error(Connection) == 0) {
        const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
        xcb_get_property_reply_t* Reply = xcb_get_property_reply(
            Connection,
            xcb_get_property(Connection, 0, Root, Atom(Connection, "_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        Runs = Reply != nullptr && xcb_get_property_value_length(Reply) == 4;
        std::free(Reply);
    }
    xcb_disconnect(Connection);
    return Runs;
}

} // namespace

void XProgramTest::StartWindowManager() {
    WindowManager.Adopt(SpawnLogged({"openbox", "--sm-disable"}, "/dev/null"));
    ASSERT_GT(WindowManager.Pid, 0) << "openbox could not be started: is it installed?";
    ASSERT_TRUE(Eventually(WindowManagerRuns)) << "openbox did not take the display";
}

void XProgramTest::OpenWindow(const std::vector<std::string>& Arguments) {
    std::vector<std::string> Command{ProgramPath};
    Command.insert(Command.end(), Arguments.begin(), Arguments.end());
    App.Adopt(SpawnLogged(Command, LogPath));
    ASSERT_GT(App.Pid, 0);
    Window.clear();
    // A sanitizer build on a loaded machine may take a while.
    // Its own window, of those of its name: another program may have one open.
    if (const auto Found = Shell("timeout 60 xdotool search --sync --all --onlyvisible --pid " +
                                 std::to_string(App.Pid) + " --name '^Weftwork$'")) {
        std::istringstream(*Found) >> Window;
    }
    ASSERT_FALSE(Window.empty()) << "the window did not appear:\n" << Printed();
    RuntimeFolder = RuntimeFolderOf(App.Pid);
}

void XProgramTest::CloseWindow() {
    ASSERT_TRUE(SendCloseMessage(Window));
}

void XProgramTest::ExpectEndedWell(int Status, std::chrono::milliseconds Limit) {
    const std::optional<int> Ended = App.WaitForEnd(Limit);
    EXPECT_EQ(DescribeStatus(Status), DescribeStatus(Ended)) << Printed();
    if (!Ended) {
        App.Stop();
    }
    EXPECT_TRUE(RuntimeFolder.empty() || !std::filesystem::exists(RuntimeFolder))
        << RuntimeFolder << " is left behind";
    Window.clear();
}

void XProgramTest::CloseAndExpectEndedWell() {
    CloseWindow();
    ExpectEndedWell(0);
}

std::string XProgramTest::Printed() const {
    return ReadWhole(LogPath);
}

bool XProgramTest::MainWindowShown() const {
    return Shell("xdotool search --onlyvisible --name '^Weftwork$' >/dev/null 2>&1").has_value();
}

std::string XProgramTest::ColourDialog(int& Width, int& Height) const {
    std::string Found;
    for (int Try = 0; Try < 50 && Found.empty(); ++Try) {
        if (const auto Ids =
                Shell("xdotool search --onlyvisible --name '^Select Color$' 2>/dev/null")) {
            std::istringstream(*Ids) >> Found;
        }
        if (Found.empty()) {
            Wait(100);
        }
    }
    if (!Found.empty() && !WindowSize(Found, Width, Height)) {
        Found.clear();
    }
    return Found;
}

bool XProgramTest::ColourDialogShown() const {
    return Shell("xdotool search --onlyvisible --name '^Select Color$' >/dev/null 2>&1")
        .has_value();
}

std::string XProgramTest::ClickInDialog(const std::string& Dialog, int Width, int Height,
                                        TDialogPlace Place) {
    return " mousemove --window " + Dialog + " " +
           std::to_string(static_cast<int>(Place.X * Width)) + " " +
           std::to_string(static_cast<int>(Place.Y * Height)) + " click 1";
}

void XProgramTest::Wait(int Milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void XProgramTest::Xdotool(const std::string& Command) {
    ASSERT_TRUE(Shell("xdotool " + Command)) << "xdotool " << Command;
}

void XProgramTest::ClickAt(int X, int Y) {
    Xdotool("mousemove --sync --window " + Window + " " + std::to_string(X) + " " +
            std::to_string(Y) + " click 1");
}

} // namespace weft::test

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        weft::test::ProgramPath = argv[1];
        weft::test::ProgramArguments.assign(argv + 2, argv + argc);
    }
    return RUN_ALL_TESTS();
}
