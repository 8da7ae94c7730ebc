#pragma once
// Drives modal windows in tests. The step runs inside a window's modal loop, after the work the
// window queued for its own showing (a search dialog's first search); a window the step leaves
// open is closed and reported, so a test never hangs on exec(). A window that closed itself
// before its turn (a search that confirmed its only row) is not driven, not even when it is
// shown again while the driver lives.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/MessageService.h"

class ModalDriver : public QObject {
public:
    // Drives every dialog shown while the driver lives.
    explicit ModalDriver(std::function<void(QDialog*)> step) : step_(std::move(step)) {
        qApp->installEventFilter(this);
    }
    // Drives the showings of `dialog` only.
    explicit ModalDriver(QDialog& dialog, std::function<void()> step = {})
        : target_(&dialog), step_([step = std::move(step)](QDialog*) {
              if (step) step();
          }) {
        qApp->installEventFilter(this);
    }
    ~ModalDriver() override { qApp->removeEventFilter(this); }

    // How many showings the step ran on.
    int shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || (target_ && dialog != target_)) return false;
        if (event->type() == QEvent::Hide) ++hides_[dialog];
        if (event->type() != QEvent::Show) return false;
        QPointer<QDialog> p(dialog);
        const int showing = hides_.value(dialog);
        // This filter sees the Show event before the window's own handler queues its work, so
        // the step is queued twice to come after that work, inside the modal loop.
        QMetaObject::invokeMethod(
            this,
            [this, p, showing] {
                QMetaObject::invokeMethod(this, [this, p, showing] { drive(p, showing); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void drive(const QPointer<QDialog>& p, int showing) {
        if (!p || !p->isVisible() || hides_.value(p) != showing) return;  // closed since its Show
        ++shown_;
        step_(p);
        if (p && p->isVisible()) {
            ADD_FAILURE() << "window left open: " << p->objectName().toStdString();
            p->reject();
        }
    }

    const QDialog* target_ = nullptr;  // compared only, never used
    std::function<void(QDialog*)> step_;
    int shown_ = 0;
    QHash<const QDialog*, int> hides_;  // per window, to tell one showing from the next
};

// Message windows are shown for the scope (the offscreen platform normally only records them).
struct InteractiveScope {
    InteractiveScope() { platform::setInteractive(true); }
    ~InteractiveScope() { platform::resetInteractive(); }
};
