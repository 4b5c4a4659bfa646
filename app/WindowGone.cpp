#include "app/WindowGone.h"

#include <QMetaObject>

#include <xcb/xcb.h>

namespace weft {

bool TWindowGoneFilter::nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) {
    if (Type != "xcb_generic_event_t" || Window == nullptr) {
        return false;
    }
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* Destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(Event);
    if (Window->testAttribute(Qt::WA_WState_Created) &&
        Destroyed->window == static_cast<xcb_window_t>(Window->winId())) {
        // After the event: the close runs in the event loop, as a close of the window manager's.
        QMetaObject::invokeMethod(Window, &QWidget::close, Qt::QueuedConnection);
    }
    return false;
}

} // namespace weft
