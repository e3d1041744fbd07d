#pragma once

#include <QCloseEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

// A window that is discarded by its close box: it reports the close so that
// its owner forgets it at once, and is deleted when control returns to the
// event loop.
class DiscardedOnClose : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        emit discarded();
    }
};

// The one instance of a secondary window that holds no state of its own.
// A write creates it hidden (get()); a show request creates it if needed and
// shows it, modeless; its close box discards it with everything written into
// it, and the next write creates it again as new.
template <typename Window>
class LazyWindow {
public:
    using Factory = std::function<std::unique_ptr<Window>()>;

    explicit LazyWindow(Factory factory) : factory_(std::move(factory)) {}
    ~LazyWindow() = default;
    LazyWindow(const LazyWindow&) = delete;
    LazyWindow& operator=(const LazyWindow&) = delete;

    bool exists() const { return window_ != nullptr; }
    Window* ifExists() const { return window_.get(); }

    Window& get()
    {
        if (!window_) {
            window_ = factory_();
            QObject::connect(window_.get(), &DiscardedOnClose::discarded, window_.get(), [this] { discard(); });
        }
        return *window_;
    }

    // Shows it, modeless, and brings it to the front; with activate, it also
    // takes the keyboard, as a dialog the user is to type into does.
    Window& show(bool activate = true)
    {
        Window& w = get();
        if (w.isMinimized())
            w.showNormal();
        else
            w.show();
        w.raise();
        if (activate)
            w.activateWindow();
        return w;
    }

    void discard()
    {
        if (window_) {
            window_->hide();
            window_.release()->deleteLater();
        }
    }

private:
    Factory factory_;
    std::unique_ptr<Window> window_;
};

} // namespace ui
