#pragma once

#include "platform/services/ScreenDimming.h"

#include <QMutex>
#include <QString>
#include <optional>

namespace platform {

// Inhibits the desktop's screen saver through the session bus ("org.freedesktop.ScreenSaver"
// Inhibit / UnInhibit). Where the desktop offers no such service the switch is only logged.
class DBusScreenDimming : public ScreenDimming {
public:
    static constexpr const char *Service = "org.freedesktop.ScreenSaver";
    static constexpr const char *Path = "/org/freedesktop/ScreenSaver";
    static constexpr const char *Interface = "org.freedesktop.ScreenSaver";

    // `service` is the bus name of the screen saver (tests use a name of their own, so that
    // test processes sharing one session bus never reach each other's fake).
    explicit DBusScreenDimming(QString service = QString::fromLatin1(Service));
    // Releases an inhibition still held.
    ~DBusScreenDimming() override;

    void setIdleTimerDisabled(bool disabled) override;
    bool isIdleTimerDisabled() const override;

    // The screen saver's cookie while it holds our inhibition.
    std::optional<uint> inhibitCookie() const;

private:
    void releaseLocked();

    const QString m_service;
    mutable QMutex m_mutex;
    bool m_disabled = false;
    std::optional<uint> m_cookie;
};

} // namespace platform
