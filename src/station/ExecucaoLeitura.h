#pragma once
// What a running station keeps from its start to its stop: what it sees of the window, the
// supplier of its line, its statements and the few values the plant's rules carry from one box
// to the next. Built on the main thread when the process starts; the reader thread owns it. A
// box's own values live in its Caixa, never here.
#include <QString>

#include "sql/Query.h"
#include "sql/Value.h"
#include "station/ContextoEstacao.h"

namespace station {

struct ExecucaoLeitura {
    explicit ExecucaoLeitura(ContextoEstacao& janela);
    ExecucaoLeitura(const ExecucaoLeitura&) = delete;
    ExecucaoLeitura& operator=(const ExecucaoLeitura&) = delete;

    ContextoEstacao& janela;

    // The thread's statements, one per query of the window (CriarQuerys): opened, re-bound and
    // re-executed box after box. Q_Aux takes a different text for each use.
    sql::Query Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
        Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica, Q_Layout_Ordem, Q_Layout,
        Q_Balanca, Q_ListaBalanca, Q_LinhaProducao, Q_DestinoOP, Q_LoteSeparacao,
        Q_PreEtiquetaQtdAmostra, Q_PreEtiqueta, Q_BuscaOPAtiva, Q_InsereLoteSeparacao,
        Q_AlteraPreEtiqueta;
    // The production parameters of a company; reopened by the order lookup for the box's company.
    sql::Query Q_Parametros;

    QString vEsteira;  // conveyor supplier of the line
    int vImprimiEtiquetaErro = 0;  // the selected line's choice, until a box names its own line

    // Carried from box to box on purpose.
    QString FStringAnterior;  // the last reading taken from the PLC or the Torfresma controller
    QString Origem;  // the origin letter of the last process that had one
    sql::Value utiliza_rendimento;  // read at start, again when empty
    double idioma = 0;  // the run's label language; 0: each item's own

    // Builds the thread's statements from the window's texts.
    void CriarQuerys();
    // Closes the statements at the end of the cycle (the thread holds no cursor in between).
    void LiberaQuerys();
    // Empties the serial scale's mailbox: a weight from before a box is no part of it. The reader's
    // codes stay: one read while the previous box was in hand is the next box.
    void LimparLeitura();
};

// The text of a station statement kept beside this code (":/station/<name>.sql").
QString textoSql(const QString& nome);

}  // namespace station
