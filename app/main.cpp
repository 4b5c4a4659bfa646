// Weftwork: a square of cloth, simulated as point masses joined by springs, drawn as a wireframe.
#include "app/DisplayCheck.h"
#include "app/Ending.h"
#include "app/MainForm.h"
#include "app/OneCore.h"
#include "app/RuntimeFolder.h"
#include "app/WindowGone.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own options: QApplication takes them from the command line itself. The parser accepts
// them so that they are no unknown options, and the help lists them apart.
struct TQtOption {
    const char* Name;
    const char* Value; // nullptr for a flag
    const char* Meaning;
};

constexpr TQtOption QtOptions[] = {
    {"platform", "name",
     "The windowing system: wayland or xcb (X11). By default wayland where "
     "WAYLAND_DISPLAY is set, else xcb."},
    {"platformpluginpath", "path", "A folder to look in for platform plugins."},
    {"platformtheme", "name", "The platform theme."},
    {"plugin", "name", "An input plugin to load."},
    {"display", "display", "The X display (xcb only)."},
    {"geometry", "WxH+X+Y", "The window's size and place (xcb only)."},
    {"qwindowgeometry", "WxH+X+Y", "The window's size and place."},
    {"qwindowicon", "icon", "The window's icon."},
    {"qwindowtitle", "title", "The window's title."},
    {"reverse", nullptr, "Lays the window out from right to left."},
    {"session", "session", "The session to restore."},
    {"style", "style", "The widget style, such as fusion."},
    {"stylesheet", "file", "A Qt style sheet for the controls."},
    {"widgetcount", nullptr, "Prints the count of widgets left at the end."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard (xcb only)."},
    {"dograb", nullptr, "Grabs them even under a debugger (xcb only)."},
};

// The help's list of Qt's options, laid out as the parser lays out its own.
QString QtOptionsHelp() {
    constexpr int Column = 30;
    constexpr int Width = 79;
    QString Text = QStringLiteral("\nQt's options, handled by the toolkit:\n");
    for (const TQtOption& Option : QtOptions) {
        QString Line = QStringLiteral("  -%1").arg(QLatin1String(Option.Name));
        if (Option.Value != nullptr) {
            Line += QStringLiteral(" <%1>").arg(QLatin1String(Option.Value));
        }
        Line = Line.leftJustified(Column);
        for (const QString& Word : QString::fromLatin1(Option.Meaning).split(QLatin1Char(' '))) {
            if (Line.size() > Column && Line.size() + 1 + Word.size() > Width) {
                Text += Line + QLatin1Char('\n');
                Line = QString(Column, QLatin1Char(' '));
            }
            Line += (Line.size() > Column ? QStringLiteral(" ") : QString()) + Word;
        }
        Text += Line + QLatin1Char('\n');
    }
    return Text;
}

void Print(std::FILE* Stream, const QString& Text) {
    std::fputs(Text.toLocal8Bit().constData(), Stream);
}

// What the command line asks for.
struct TCommandLine {
    bool Start = false;
    bool OneCore = false;
    QString Platform; // -platform, for the toolkit
    QString Display;  // -display, for the toolkit
    int ExitStatus = -1; // 0 or more: the program has answered and ends with this status
};

// Read before the toolkit starts: --help, --version and a wrong option need no display, and
// --one-core must act before the toolkit starts its threads.
TCommandLine ReadCommandLine(int argc, char* argv[]) {
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral(
        "A square of cloth, simulated as point masses joined by springs and drawn as a "
        "wireframe."));
    // Qt's options are single words after one dash (-platform wayland).
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption Help = Parser.addHelpOption();
    const QCommandLineOption Version = Parser.addVersionOption();
    const QCommandLineOption Start(QStringLiteral("start"),
                                   QStringLiteral("Starts a run as soon as the window opens, as "
                                                  "the Start button does."));
    const QCommandLineOption OneCore(
        QStringLiteral("one-core"),
        QStringLiteral("Keeps the program's threads on the processor core it starts on (start "
                       "it under taskset -c <core> to choose the core). By default the system "
                       "moves them as it sees fit."));
    Parser.addOption(Start);
    Parser.addOption(OneCore);
    for (const TQtOption& Option : QtOptions) {
        QCommandLineOption Accepted(QString::fromLatin1(Option.Name),
                                    QString::fromLatin1(Option.Meaning));
        if (Option.Value != nullptr) {
            Accepted.setValueName(QString::fromLatin1(Option.Value));
        }
        Accepted.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(Accepted);
    }

    QStringList Arguments;
    for (int I = 0; I < argc; ++I) {
        Arguments << QString::fromLocal8Bit(argv[I]);
    }
    TCommandLine Command;
    QString Error;
    if (!Parser.parse(Arguments)) {
        Error = Parser.errorText();
    } else if (!Parser.positionalArguments().isEmpty()) {
        Error = QStringLiteral("Unexpected argument '%1'.").arg(Parser.positionalArguments()[0]);
    } else if (Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object the parser knows no program name.
        QString Text = Parser.helpText() + QtOptionsHelp();
        Text.replace(QStringLiteral("<executable_name>"), QStringLiteral("weftwork"));
        Print(stdout, Text);
        Command.ExitStatus = 0;
    } else if (Parser.isSet(Version)) {
        Print(stdout, QStringLiteral("weftwork %1\n").arg(QStringLiteral(WEFT_VERSION)));
        Command.ExitStatus = 0;
    }
    if (!Error.isEmpty()) {
        Print(stderr,
              QStringLiteral("weftwork: %1\nTry 'weftwork --help' for the options.\n").arg(Error));
        Command.ExitStatus = 2;
    }
    Command.Start = Parser.isSet(Start);
    Command.OneCore = Parser.isSet(OneCore);
    Command.Platform = Parser.value(QStringLiteral("platform"));
    Command.Display = Parser.value(QStringLiteral("display"));
    return Command;
}

// Where the window goes: the platform asked for on the command line or in the environment, the
// X display likewise; the choice is handed to the toolkit, which then loads no other platform.
// Gives false, having said why in one line, where the window cannot be shown.
bool ChooseDisplayFor(const TCommandLine& Command) {
    const char* PlatformVariable = std::getenv("QT_QPA_PLATFORM");
    const char* DisplayVariable = std::getenv("DISPLAY");
    const std::string Platform = !Command.Platform.isEmpty() ? Command.Platform.toStdString()
                                 : PlatformVariable != nullptr ? PlatformVariable
                                                               : "";
    const std::string XDisplay = !Command.Display.isEmpty() ? Command.Display.toStdString()
                                 : DisplayVariable != nullptr ? DisplayVariable
                                                              : "";
    const weft::TDisplayChoice Choice = weft::ChooseDisplay(Platform, XDisplay);
    if (!Choice.Refusal.empty()) {
        std::fprintf(stderr, "weftwork: %s.\n", Choice.Refusal.c_str());
        return false;
    }
    if (!Choice.Platform.empty() && Command.Platform.isEmpty()) {
        setenv("QT_QPA_PLATFORM", Choice.Platform.c_str(), 1);
    }
    return true;
}

// The program keeps nothing between runs: the toolkit's colour dialog would read and write its
// custom colours in the user's settings of all the toolkit's programs (QtProject.conf). Its
// settings are sent where no file can be (below /dev/null, not a folder), so that they are read
// from nowhere, written nowhere and live in memory for the run.
void KeepNoSettings() {
    for (const QSettings::Scope Scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, Scope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, Scope, QStringLiteral("/dev/null"));
    }
}

// From the start of the toolkit to its end, with the runtime folder made and removed around it.
int RunWindow(int argc, char* argv[], const TCommandLine& Command, weft::TSignalEnding& Ending) {
    // Outlives the application object, which may keep things in it until its end.
    const weft::TRuntimeFolder RuntimeFolder;
    if (!ChooseDisplayFor(Command)) {
        return 1;
    }
    // Asked to end while the display was looked at (a wait of up to seconds): no window opens.
    if (weft::TSignalEnding::Received() != 0) {
        return 0;
    }
    KeepNoSettings();
    QApplication Application(argc, argv);
    // The program ends when its window closes, and then only: not when the last window that
    // the toolkit counts has gone, which a dialog opening in the same moment would put off.
    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the window to its desktop entry: its icon and name in the desktop's task list.
    QGuiApplication::setDesktopFileName(QStringLiteral("weftwork"));
    weft::TMainForm Form;
    QObject::connect(&Form, &weft::TMainForm::closed, &Application,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&Ending, &weft::TSignalEnding::endRequested, &Form, &QWidget::close);
    weft::TWindowGoneFilter WindowGone(Form);
    Application.installNativeEventFilter(&WindowGone);
    Ending.Listen();
    Form.show();
    if (Command.Start) {
        Form.Button1Click();
    }
    return Application.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    const TCommandLine Command = ReadCommandLine(argc, argv);
    if (Command.ExitStatus >= 0) {
        return Command.ExitStatus;
    }
    if (Command.OneCore) {
        // Before the toolkit starts its threads, so that they stay on the same core.
        weft::KeepOnOneCore();
    }
    int Status = 0;
    {
        // Before anything that needs cleaning up.
        weft::TSignalEnding Ending;
        Status = RunWindow(argc, argv, Command, Ending);
    }
    // A signal asked for the end: everything has ended as after a close, and the process ends
    // as the signal's default would have ended it.
    weft::EndBySignal(weft::TSignalEnding::Received());
    return Status;
}
