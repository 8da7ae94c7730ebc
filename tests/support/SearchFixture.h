#pragma once
// A plant database with a small table of items to search, and a way to drive modal dialogs.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "support/PlantFixture.h"
#include "platform/MessageService.h"

// Runs `drive` inside a modal dialog's event loop after the dialog's own queued work (its first
// search) has run; a dialog still open afterwards is cancelled, so no test can hang on exec().
class SearchDialogDriver {
public:
    explicit SearchDialogDriver(QDialog& dialog, std::function<void()> drive = {})
        : state_(std::make_shared<State>()) {
        state_->drive = std::move(drive);
        QPointer<QDialog> target(&dialog);
        auto state = state_;
        QMetaObject::invokeMethod(
            &dialog,
            [target, state] {
                // Queued again: behind whatever showing the dialog has queued for itself.
                QMetaObject::invokeMethod(
                    target,
                    [target, state] {
                        if (!state->armed || !target || !target->isVisible()) return;
                        state->ran = true;
                        if (state->drive) state->drive();
                        if (target && target->isVisible()) target->reject();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    ~SearchDialogDriver() { state_->armed = false; }
    SearchDialogDriver(const SearchDialogDriver&) = delete;
    SearchDialogDriver& operator=(const SearchDialogDriver&) = delete;

    // The dialog was still open when its first search had run.
    bool ran() const { return state_->ran; }

private:
    struct State {
        std::function<void()> drive;
        bool armed = true;
        bool ran = false;
    };
    std::shared_ptr<State> state_;
};

class SearchFixture : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        platform::setInteractive(false);
        platform::clearRecordedMessages();
        exec("create table pesquisa_item (codigo integer, descricao varchar(60), ativo integer, sel integer)");
        const struct {
            int codigo;
            const char* descricao;  // nullptr: null
            int ativo;
        } items[] = {
            {1, "Picanha", 1},
            {2, "Alcatra", 1},
            {3, "Costela O'Brien", 1},
            {4, "Fraldinha 50% gordura", 0},
            {5, "Acém", 0},
            {6, "maminha", 1},
            {7, nullptr, 1},
        };
        for (const auto& i : items)
            exec("insert into pesquisa_item (codigo, descricao, ativo, sel) values (:c, :d, :a, 0)",
                 {{"c", i.codigo}, {"d", i.descricao ? sql::Value(QString::fromUtf8(i.descricao)) : sql::Value()},
                  {"a", i.ativo}});
    }
    void TearDown() override {
        platform::resetInteractive();
        platform::clearRecordedMessages();
    }
};
