#pragma once
// The demo plant in a scratch folder, adopted as "Data_Base", and a label job whose record
// describes a valid box of today's order 1 (item 11, product 10101).
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>
#include <vector>

#include "support/TempDir.h"
#include "database/Korva.h"
#include "labels/JobContext.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"

// Number and date formats as the plant's stations run them.
inline platform::FormatSettings formatoPlanta() {
    platform::FormatSettings s;
    s.decimalSeparator = '.';
    s.thousandSeparator = ',';
    s.dateSeparator = '/';
    s.shortDateFormat = "dd/mm/yyyy";
    return s;
}

// Copies a demo plant, created once per run, to path (same file name, so its schema files attach).
inline bool copiarPlantaDemo(const QString& path) {
    static TempDir modelo;
    static const QString origem = [] {
        const QString p = modelo.path("planta.db");
        plantdb::create(p, true);
        return p;
    }();
    QStringList arquivos{QString()};
    for (const QString& s : plantdb::schemaNames()) arquivos << "." + s;
    for (const QString& sufixo : arquivos)
        if (!QFile::copy(origem + sufixo, path + sufixo)) return false;
    return true;
}

class BoxesFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plantdb::registerHooks(); }

    void SetUp() override {
        ASSERT_TRUE(copiarPlantaDemo(path));
        connection = sql::Connection::open(sql::ConnectOptions::sqliteFile(path));
        database.adopt(connection);
        platform::clearRecordedMessages();
        hoje = database::DataHoraServidor().datePart();
    }
    void TearDown() override {
        database.adopt(nullptr);
        platform::clearRecordedMessages();
    }

    void exec(const QString& s, const std::vector<sql::Param>& p = {}) { connection->execute(s, p); }
    sql::ResultSet query(const QString& s, const std::vector<sql::Param>& p = {}) { return connection->execute(s, p); }
    // First column of the first row; null when there is no row.
    sql::Value one(const QString& s, const std::vector<sql::Param>& p = {}) {
        const sql::ResultSet rs = query(s, p);
        return rs.rows.empty() ? sql::Value() : rs.rows.front().front();
    }
    int count(const QString& s, const std::vector<sql::Param>& p = {}) { return static_cast<int>(one(s, p).toInt()); }

    // A box row written directly, as a caller or an earlier label would have.
    void addBox(int id, const QString& number, int product = 1, int order = 1, int item = 11, int pieces = 10) {
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, "
             "data_producao, tipo_movimento, especie_movimento, id_tabela_pcp, id_item_tabela_pcp, producao) "
             "values (:id, :n, :p, 20, :q, :d, 1, 'PRD', :o, :i, 1)",
             {{"id", id}, {"n", number}, {"p", product}, {"q", pieces}, {"d", hoje}, {"o", order}, {"i", item}});
    }

    TEtiqueta etiquetaValida() {
        TEtiqueta e;
        e.geraLoteEntrada = true;
        e.idTabelaPcp = 1;
        e.idItemTabelaPcp = 11;
        e.sequencialProduto = 1;
        e.codigoProduto = "10101";
        e.unidadeMedidaProduto = "KG";
        e.numeroLote = one("select numero_lote from korva_pcp.parametro_lote where id_parametro_lote = 1").toDouble();
        e.idParametroLote = 1;
        e.numeroCaixa = "0000007712";
        e.qtdPC = 10;
        e.pesoLiquido = 20;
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

    labels::JobContext job(TEtiqueta e) {
        labels::JobContext j(std::move(e));
        j.validouEtq = true;
        j.dataBaseNameThread = "Data_Base";
        return j;
    }
    labels::JobContext job() { return job(etiquetaValida()); }

    static std::vector<platform::RecordedMessage> mensagens() { return platform::recordedMessages(); }

    platform::FormatSettingsGuard formato{formatoPlanta()};
    TempDir tmp;
    QString path = tmp.path("planta.db");
    std::shared_ptr<sql::Connection> connection;
    sql::Database database{"Data_Base"};
    platform::DateTime hoje;
};
