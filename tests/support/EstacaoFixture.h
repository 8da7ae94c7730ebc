#pragma once
// The reader thread's run on the demo plant, without a window: the selected line's row, the
// station's peripheral row, mailboxes, and a log and a queue that the test can read. The demo
// workstation is "ESTEIRA-DEMO"; line 1 reads a serial reader and scale.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "station/ContextoEstacao.h"
#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"
#include "support/PlantFixture.h"

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class EstacaoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plantdb::registerHooks(); }
    void SetUp() override {
        janela.linha = linhaDoPlanta(linhaSelecionada());
        janela.estacao = QStringLiteral("ESTEIRA-DEMO");
        sql::Query pp;
        pp.setSql("select porta_impressora_1, porta_impressora_2 from korva_pcp.parametro_balanca "
                  "where estacao = 'ESTEIRA-DEMO' and codigo_empresa = 1");
        pp.open();
        janela.parametrosProducao = station::RegistroConsulta::daConsulta(pp);
        janela.correio = &correio;
        janela.vErroThread = &erroThread;
        janela.Monitoragem = [this](const QString& s) {
            std::lock_guard lock(mutex_);
            log_.append(s);
        };
        janela.naJanela = [this](std::function<void()> fn) {
            std::lock_guard lock(mutex_);
            fila_.push_back(std::move(fn));
        };
        janela.mostrarStatus = [this](const QString& s) {
            std::lock_guard lock(mutex_);
            status_.append(s);
        };
        janela.atualizarLista = [this] {
            std::lock_guard lock(mutex_);
            ++atualizacoes_;
        };
        janela.ImpressaoErro = [this](int, const QString& numero, double, double idLayout) {
            std::lock_guard lock(mutex_);
            etiquetasErro_.append(numero);
            layoutsErro_.append(idLayout);
            return true;
        };
        t = std::make_unique<station::ExecucaoLeitura>(janela);
        t->CriarQuerys();
        t->Q_Parametros.setParam("codigo_empresa", 1);
        t->Q_Parametros.open();
    }

    // The line the window has selected; a test fixture may choose another.
    virtual int linhaSelecionada() const { return 1; }

    // The row of a line as the window's line list holds it.
    static station::RegistroConsulta linhaDoPlanta(int id) {
        sql::Query q;
        q.setSql("select * from korva_pcp.linha_producao where id_linha_producao = :id");
        q.setParam("id", id);
        q.open();
        return station::RegistroConsulta::daConsulta(q);
    }

    // Runs what the thread handed to the window so far, in order.
    void rodarFila() {
        std::vector<std::function<void()>> fila;
        {
            std::lock_guard lock(mutex_);
            fila.swap(fila_);
        }
        for (auto& fn : fila) fn();
    }
    // The station journal's messages, oldest first.
    QStringList mensagens() {
        QStringList m;
        for (const auto& row : plant.query("select mensagem_erro from korva_pcp.producao_automatica "
                                           "order by id_producao_automatica").rows)
            m << row[0].toString();
        return m;
    }
    QStringList log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    QStringList etiquetasErro() const {
        std::lock_guard lock(mutex_);
        return etiquetasErro_;
    }

    PlantDatabase plant{Plant::Demo};
    station::CaixasCorreio correio;
    std::atomic<bool> erroThread{false};
    station::ContextoEstacao janela;
    std::unique_ptr<station::ExecucaoLeitura> t;
    station::Caixa caixa;  // the box under test; a new one per test

    mutable std::mutex mutex_;
    QStringList log_, status_, etiquetasErro_;
    QList<double> layoutsErro_;
    int atualizacoes_ = 0;
    std::vector<std::function<void()>> fila_;
};
