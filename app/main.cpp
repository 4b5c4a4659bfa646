// Weftwork: a square of cloth, simulated as point masses joined by springs, drawn as a wireframe.
#include "app/MainForm.h"
#include "app/OneCore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

// Qt's own options: QApplication takes them from the command line itself. The parser accepts
// them so that they are no unknown options, and the help lists them apart.
struct TQtOption {
    const char* Name;
    const char* Value; // nullptr for a flag
    const char* Meaning;
};

constexpr TQtOption QtOptions[] = {
    {"platform", "name", "The windowing system: wayland or xcb (X11). By default wayland where "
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

} // namespace

int main(int argc, char* argv[]) {
    // The command line is read before the toolkit starts: --help, --version and a wrong option
    // need no display, and --one-core must act before the toolkit starts its threads.
    QCoreApplication::setApplicationName(QStringLiteral("Weftwork"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WEFT_VERSION));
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
        QCommandLineOption Qt(QString::fromLatin1(Option.Name), QString::fromLatin1(Option.Meaning));
        if (Option.Value != nullptr) {
            Qt.setValueName(QString::fromLatin1(Option.Value));
        }
        Qt.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(Qt);
    }

    QStringList Arguments;
    for (int I = 0; I < argc; ++I) {
        Arguments << QString::fromLocal8Bit(argv[I]);
    }
    const bool Parsed = Parser.parse(Arguments);
    if (Parsed && (Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all")))) {
        // Without an application object the parser knows no program name.
        QString Text = Parser.helpText() + QtOptionsHelp();
        Text.replace(QStringLiteral("<executable_name>"), QStringLiteral("weftwork"));
        Print(stdout, Text);
        return 0;
    }
    if (Parsed && Parser.isSet(Version)) {
        Print(stdout, QStringLiteral("weftwork %1\n").arg(QStringLiteral(WEFT_VERSION)));
        return 0;
    }
    QString Error = Parsed ? QString() : Parser.errorText();
    if (Parsed && !Parser.positionalArguments().isEmpty()) {
        Error = QStringLiteral("Unexpected argument '%1'.").arg(Parser.positionalArguments().first());
    }
    if (!Error.isEmpty()) {
        Print(stderr, QStringLiteral("weftwork: %1\nTry 'weftwork --help' for the options.\n")
                          .arg(Error));
        return 2;
    }

    if (Parser.isSet(OneCore)) {
        // Before the toolkit starts its threads, so that they stay on the same core.
        weft::KeepOnOneCore();
    }
    QApplication Application(argc, argv);
    // Ties the window to its desktop entry: its icon and name in the desktop's task list.
    QGuiApplication::setDesktopFileName(QStringLiteral("weftwork"));
    weft::TMainForm Form;
    Form.show();
    if (Parser.isSet(Start)) {
        Form.Button1Click();
    }
    return Application.exec();
}
