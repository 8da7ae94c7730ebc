#pragma once
// A box source that hands out the readings a test gives it, one per turn, and then waits for the
// stop like a reader with no box in front of it.
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>

#include "station/FonteLeitura.h"
#include "station/FonteTorfresma.h"

class FonteFixa : public station::FonteLeitura {
public:
    explicit FonteFixa(QStringList leituras = {}) : leituras_(std::move(leituras)) {}

    // erro: what the source itself found wrong with the reading (a reader code's length...).
    void adicionar(const QString& leitura, const station::ErroCaixa& erro = {}) {
        std::lock_guard lock(mutex_);
        leituras_.append(leitura);
        erros_.append(erro);
        mudou_.notify_all();
    }

    station::Leitura GetValue(station::ExecucaoLeitura&, std::stop_token parar,
                              const std::function<void()>& sincronizar) override {
        std::unique_lock lock(mutex_);
        mudou_.wait(lock, parar, [this] { return !leituras_.isEmpty(); });
        if (leituras_.isEmpty()) return {};
        if (sincronizar) sincronizar();
        station::Leitura l = station::Leitura::doTexto(leituras_.takeFirst());
        l.erro = erros_.takeFirst();
        return l;
    }

    // The answers in the words a Torfresma controller hears.
    void responder(station::ExecucaoLeitura&, const station::Desfecho& desfecho) override {
        std::lock_guard lock(mutex_);
        respostas.append(station::FonteTorfresma::resposta(desfecho));
    }
    bool lembraLeituraAnterior() const override { return lembra; }
    bool exigeQuantidadePecas() const override { return exigePecas; }

    QStringList respostas;
    bool lembra = false;
    bool exigePecas = false;

private:
    std::mutex mutex_;
    std::condition_variable_any mudou_;
    QStringList leituras_;
    QList<station::ErroCaixa> erros_;
};
