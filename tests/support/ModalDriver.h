#pragma once
// Drives modal windows in tests: as soon as a dialog's modal loop runs, a step is run on it;
// a dialog the step leaves open is closed and reported, so a test never hangs on exec().
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/MessageService.h"

class ModalDriver : public QObject {
public:
    using Step = std::function<void(QDialog*)>;

    explicit ModalDriver(Step step) : step_(std::move(step)) { qApp->installEventFilter(this); }
    ~ModalDriver() override { qApp->removeEventFilter(this); }

    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow()) return false;
        QPointer<QDialog> p(dialog);
        // Queued: it runs inside the dialog's own modal loop.
        QMetaObject::invokeMethod(
            this,
            [this, p] {
                if (!p) return;
                ++shown;
                step_(p);
                if (p && p->isVisible()) {
                    ADD_FAILURE() << "window left open: " << p->objectName().toStdString();
                    p->reject();
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    Step step_;
};

// Message windows are shown for the scope (the offscreen platform normally only records them).
struct InteractiveScope {
    InteractiveScope() { platform::setInteractive(true); }
    ~InteractiveScope() { platform::resetInteractive(); }
};
