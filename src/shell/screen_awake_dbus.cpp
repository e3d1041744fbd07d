/*
 * Holds off the desktop's screen saver over the session bus. ask sends Inhibit without waiting for
 * it, and the answer's cookie goes into cookie_; release hands the cookie back with UnInhibit.
 * asking_ keeps holding() true while the answer is on its way.
 */
#include "shell/screen_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace shell {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

void ScreenAwake::ask()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
    call << applicationName_ << QStringLiteral("会議の費用を積算中");
    // Set before the call, so that holding() is true at once and a keepAwake(true) in the meantime
    // does not ask a second time.
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError())
            return;
        cookie_ = reply.value();
        if (!wanted_) // the meeting paused while the desktop answered
            release();
    });
}

void ScreenAwake::release()
{
    if (!cookie_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
    call << *cookie_;
    // Cleared before the call, which does not wait for an answer.
    cookie_.reset();
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace shell
