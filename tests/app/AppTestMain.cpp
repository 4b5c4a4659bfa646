// The window's tests need one application object for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

QtMessageHandler DefaultHandler = nullptr;

// The offscreen platform cannot pass the window's smallest size on to a window manager, and
// says so at every window; the tests check the size themselves.
void QuietHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message.contains(QLatin1String("does not support propagateSizeHints"))) {
        return;
    }
    DefaultHandler(Type, Context, Message);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register them) needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    DefaultHandler = qInstallMessageHandler(QuietHandler);
    QApplication Application(argc, argv);
    return RUN_ALL_TESTS();
}
