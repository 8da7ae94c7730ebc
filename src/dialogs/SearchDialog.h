#pragma once
// What the search dialogs share around their modal loop: the first search runs once the loop is
// up, so that a search finding one row can confirm it and close the dialog at once; an error in
// that search closes the dialog and reaches the caller of the opening, as an error of the showing.
#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

class QPushButton;

namespace dialogs {

class SearchDialog : public QDialog {
    Q_OBJECT
protected:
    explicit SearchDialog(QWidget* parent);

    // A named button that does not make itself the default one when it takes the focus: each
    // dialog says which button Enter presses.
    static QPushButton* button(const QString& name, const QString& caption, QWidget* parent,
                               const QString& hint = {});

    // prepare(), then the dialog modally. closeSearch() runs on every way out; an error of
    // prepare, of the loop or of the first search is rethrown after it.
    void openModal(const std::function<void()>& prepare);

    // A new showing: focus and filters as the dialog starts them. False when no search runs on
    // showing.
    virtual bool startShowing() = 0;
    // The dialog's own search, as its search button runs it.
    virtual void search() = 0;
    // Releases the search's rows after a showing.
    virtual void closeSearch() = 0;

    void showEvent(QShowEvent* event) override;

private:
    void firstSearch();

    std::exception_ptr showError_;
};

}  // namespace dialogs
