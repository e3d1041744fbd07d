#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace shell {

// Keeps the screen awake while a meeting is metered: a projector that goes
// dark in the middle of a meeting is the last thing the chair needs. Asks
// the desktop through the freedesktop ScreenSaver interface on the session
// bus (Inhibit / UnInhibit); where there is no such service, or no session
// bus, it does nothing.
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    explicit ScreenAwake(QString applicationName, QObject* parent = nullptr);
    ~ScreenAwake() override;

    void keepAwake(bool awake);
    // Whether the screen is to stay awake now, whether or not a desktop service listens.
    bool wanted() const { return wanted_; }
    // The desktop holds an inhibition of ours (or one is being asked for).
    bool holding() const { return cookie_.has_value() || asking_; }

private:
    void ask();
    void release();

    QString applicationName_;
    bool wanted_ = false;
    bool asking_ = false;
    std::optional<quint32> cookie_;
};

} // namespace shell
