// The window destroyed by another X client (as `xdotool windowclose` or a session's clean-up
// does): the toolkit takes no notice, and the program would run on without a window. Taken as a
// close.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace weft {

class TWindowGoneFilter : public QAbstractNativeEventFilter {
public:
    explicit TWindowGoneFilter(QWidget& Window) : Window(&Window) {}
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;

private:
    QPointer<QWidget> Window;
};

} // namespace weft
