#pragma once
// The demo plant in a scratch folder for a benchmark, adopted as the station's database, with
// order items that never fill up nor run out of raw material, and what a reader thread sees of
// its window: line `linha` selected, the demo workstation, mailboxes, labels at a port file.
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "station/ContextoEstacao.h"

struct PlantaBench {
    QTemporaryDir pasta;
    std::shared_ptr<sql::Connection> conexao;
    std::unique_ptr<sql::Database> banco;
    station::CaixasCorreio correio;
    std::atomic<bool> erroThread{false};
    station::ContextoEstacao janela;

    explicit PlantaBench(int linha = 1) {
        plantdb::registerHooks();
        const QString arquivo = pasta.filePath("planta.db");
        plantdb::create(arquivo, true);
        conexao = sql::Connection::open(sql::ConnectOptions::sqliteFile(arquivo));
        banco = std::make_unique<sql::Database>(QStringLiteral("Data_Base"));
        banco->adopt(conexao);
        conexao->execute("update korva_pcp.item_tabela_pcp set quantidade_produzir = 1000000000", {});
        // Three pieces a head: the plans' raw material outlasts a 10,000-box run.
        conexao->execute("update korva_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 3", {});
        selecionar(linha);
        janela.estacao = QStringLiteral("ESTEIRA-DEMO");
        janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", pasta.filePath("etiqueta.prn"));
        janela.correio = &correio;
        janela.vErroThread = &erroThread;
    }
    ~PlantaBench() { banco->adopt(nullptr); }

    // The line's row as the window holds it (read again after the line was changed).
    void selecionar(int linha) {
        sql::Query q;
        q.setSql("select * from korva_pcp.linha_producao where id_linha_producao = :id");
        q.setParam("id", linha);
        q.open();
        janela.linha = station::RegistroConsulta::daConsulta(q);
    }
};
