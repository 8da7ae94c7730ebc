#pragma once
// The reader thread's cycle on the demo plant with a source that hands out fixed readings: turns
// run on a worker thread while the test's thread serves the label job, and the journal, the list
// and the answers a controller would get can be read back.
#include <QColor>
#include <future>
#include <memory>

#include "station/ErroCaixa.h"
#include "station/ListaCaixas.h"
#include "station/TThreadLeitura.h"
#include "support/EstacaoFixture.h"
#include "support/FonteFixa.h"
#include "support/WorkerLoop.h"

// A reading as a controller sends it: product, pre-label, "R10", pieces, "%", weight.
inline QString leitura(qint64 produto, qint64 preEtiqueta, int pecas, const QString& peso) {
    return QString::number(produto).rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0') +
           "R10" + QString::number(pecas).rightJustified(2, '0') + "%" + peso;
}

class CicloTest : public EstacaoFixture {
protected:
    void SetUp() override {
        EstacaoFixture::SetUp();
        janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", porta);
        fonte = std::make_shared<FonteFixa>();
        thread = std::make_unique<station::TThreadLeitura>(janela, fonte, station::SeparacaoLote::sorteioComSemente(7));
    }

    // One turn of the cycle on a worker thread, with the main thread serving the label job.
    void turno(const QString& l, const station::ErroCaixa& erroDaFonte = {}) {
        fonte->adicionar(l, erroDaFonte);
        runOnWorker([&] { thread->turno(); });
    }

    struct Linha {
        QString mensagem;
        sql::Value preEtiqueta, loteEntrada, linha;
        QString stringPlc;
        double id = 0;
    };
    Linha ultimaLinha() {
        const sql::ResultSet rs = plant.query(
            "select mensagem_erro, id_pre_etiqueta, id_lote_entrada, id_linha_producao, string_plc, "
            "id_producao_automatica from korva_pcp.producao_automatica order by id_producao_automatica desc");
        if (rs.rows.empty()) return {};
        const auto& r = rs.rows.front();
        return {r[0].toString(), r[1], r[2], r[3], r[4].toString(), r[5].toDouble()};
    }
    int linhasDiario() { return plant.count("select count(*) from korva_pcp.producao_automatica"); }

    // The background the operator's list gives the newest row with this message; invalid: none.
    QColor corNaLista(const QString& mensagem) {
        sql::Query mainTable;
        mainTable.setSql(station::textoSql("main_table"));
        mainTable.setParam("data_criacao", platform::DateTime::now().datePart());
        mainTable.setParam("id_linha_producao", 1);
        mainTable.open();
        station::ListaCaixas lista;
        lista.carregar(mainTable);
        for (int r = 0; r < lista.rowCount(); ++r)
            if (lista.valor(r, "mensagem").toString() == mensagem)
                return lista.data(lista.index(r, 0), Qt::BackgroundRole).value<QColor>();
        ADD_FAILURE() << "no row with " << mensagem.toStdString() << " in the list";
        return {};
    }

    // Starts the thread; the returned future is ready once its cycle has ended.
    std::future<void> iniciar() {
        auto fim = std::make_shared<std::promise<void>>();
        thread->setOnFinished([fim] { fim->set_value(); });
        thread->start();
        return fim->get_future();
    }

    QString porta = plant.tmp.path("etiqueta.prn");
    std::shared_ptr<FonteFixa> fonte;
    std::unique_ptr<station::TThreadLeitura> thread;
};

