/*
 * Gives tests a ready label job and matching box rows on the demo plant. SetUp reads the server's
 * date into hoje, and both addBox and etiquetaValida take it from there, so either one must be
 * called after SetUp has run. The two agree by default on product 1, order 1, item 11, 10 pieces
 * and weight 20, which lets a test add earlier boxes and then run a job that counts against the
 * same order. Recorded messages are cleared on both sides of a test, so none leak between tests.
 */
#pragma once
// Boxes on the demo plant: a label job whose record describes a valid box of today's order 1
// (item 11, product 10101), and box rows written as earlier labels would have.
#include <gtest/gtest.h>

#include <vector>

#include "database/Korva.h"
#include "labels/JobContext.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "support/PlantFixture.h"

// Number and date formats as the plant's stations run them.
inline platform::FormatSettings formatoPlanta() {
    platform::FormatSettings s;
    s.decimalSeparator = '.';
    s.thousandSeparator = ',';
    s.dateSeparator = '/';
    s.shortDateFormat = "dd/mm/yyyy";
    return s;
}

class BoxesFixture : public PlantFixture {
protected:
    BoxesFixture() : PlantFixture(Plant::Demo) {}

    void SetUp() override {
        PlantFixture::SetUp();
        platform::clearRecordedMessages();
        // datePart drops the time, so rows and record carry the same whole day.
        hoje = database::DataHoraServidor().datePart();
    }
    void TearDown() override {
        PlantFixture::TearDown();
        platform::clearRecordedMessages();
    }

    // A box row written directly, as a caller or an earlier label would have.
    void addBox(int id, const QString& number, int product = 1, int order = 1, int item = 11, int pieces = 10) {
        // Weight, movement type and kind are fixed to the values etiquetaValida uses; a test
        // varies the number, product, order, item and pieces.
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, "
             "data_producao, tipo_movimento, especie_movimento, id_tabela_pcp, id_item_tabela_pcp, producao) "
             "values (:id, :n, :p, 20, :q, :d, 1, 'PRD', :o, :i, 1)",
             {{"id", id}, {"n", number}, {"p", product}, {"q", pieces}, {"d", hoje}, {"o", order}, {"i", item}});
    }

    labels::TEtiqueta etiquetaValida() {
        labels::TEtiqueta e;
        e.geraLoteEntrada = true;
        e.idTabelaPcp = 1;
        e.idItemTabelaPcp = 11;
        e.sequencialProduto = 1;
        e.codigoProduto = "10101";
        e.unidadeMedidaProduto = "KG";
        // Read from the same parameter row that idParametroLote names below, so the lot follows
        // the plant's data.
        e.numeroLote = one("select numero_lote from korva_pcp.parametro_lote where id_parametro_lote = 1").toDouble();
        e.idParametroLote = 1;
        e.numeroCaixa = "0000007712";
        e.qtdPC = 10;
        e.pesoLiquido = 20;
        // Gross is net plus tare: 20 + 0.8 = 20.8. A test that changes one of the three must
        // adjust the others to keep the record consistent.
        e.pesoBruto = 20.8;
        e.tara = 0.8;
        e.tipoMovimento = 1;
        e.especieMovimento = "PRD";
        e.dataProducao = hoje;
        e.dataImpressa = hoje;
        e.dataValidade = platform::DateTime(hoje.days() + 90);
        e.origemProcessoLinha = "D";
        e.idLinhaProducao = 1;
        e.idIdioma = 1;
        e.codigoEmpresa = 1;
        e.nomeTerminal = "ESTEIRA-DEMO";
        e.dataBaseName = "Data_Base";
        return e;
    }

    // Takes the record by value, so a test can alter one field of etiquetaValida() and pass it in
    // without touching other jobs. The validated flag starts true.
    labels::JobContext job(labels::TEtiqueta e) {
        labels::JobContext j(std::move(e));
        j.validouEtq = true;
        j.dataBaseNameThread = "Data_Base";
        return j;
    }
    labels::JobContext job() { return job(etiquetaValida()); }

    static std::vector<platform::RecordedMessage> mensagens() { return platform::recordedMessages(); }

    // Being a member, the guard lives from the fixture's construction to its destruction, which
    // covers SetUp, the test body and TearDown.
    platform::FormatSettingsGuard formato{formatoPlanta()};
    platform::DateTime hoje;
};
