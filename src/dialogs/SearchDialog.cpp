#include "dialogs/SearchDialog.h"

#include <QPushButton>
#include <QShowEvent>
#include <utility>

namespace dialogs {

SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent) {}

QPushButton* SearchDialog::button(const QString& name, const QString& caption, QWidget* parent,
                                  const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void SearchDialog::openModal(const std::function<void()>& prepare) {
    std::exception_ptr error;
    try {
        prepare();
        showError_ = nullptr;
        exec();
        error = std::exchange(showError_, nullptr);
    } catch (...) {
        error = std::current_exception();
    }
    closeSearch();
    if (error) std::rethrow_exception(error);
}

void SearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from minimised: not a new showing
    // Queued: it runs after exec() has entered its loop, so done() can end that loop.
    if (startShowing()) QMetaObject::invokeMethod(this, &SearchDialog::firstSearch, Qt::QueuedConnection);
}

void SearchDialog::firstSearch() {
    if (!isVisible()) return;
    try {
        search();
    } catch (...) {
        showError_ = std::current_exception();
        done(Rejected);
    }
}

}  // namespace dialogs
