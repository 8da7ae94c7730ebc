/*
 * Reloads the selected line's row, settles a supplier name and a controller address, and lets the
 * name pick which of three sources is configured. The name lives in t.vEsteira, which the
 * constructor of TThreadLeitura fills before calling in here.
 */
#include "station/VerificarPerifericos.h"

#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "sql/Query.h"
#include "station/FonteAplipack.h"
#include "station/FonteLeitorSerial.h"
#include "station/FonteTorfresma.h"
#include "station/RegistroConsulta.h"

namespace station {

namespace {

// The user's first active line of a conveyor supplier (the "TODAS" choice); none: empty row.
RegistroConsulta primeiraLinhaDoFornecedor(const QString& fornecedor) {
    sql::Query q;
    q.setSql(textoSql(QStringLiteral("valida_todas_linhas")));
    q.setParam("fornecedor", fornecedor);
    q.open();
    // The row has to outlive q, which is destroyed on return.
    return RegistroConsulta::daConsulta(q);
}

}  // namespace

std::shared_ptr<FonteLeitura> VerificarPerifericos(ExecucaoLeitura& t, QObject* dono) {
    // Left open on return: lerCaixa reads the process type and warehouse through this query.
    t.Q_LinhaProducao.close();
    t.Q_LinhaProducao.setParam("id_linha_producao", t.janela.linha.real("ID_LINHA_PRODUCAO"));
    t.Q_LinhaProducao.open();
    // The controller's address: the selected line's, or for "TODAS" the first line of the supplier.
    RegistroConsulta endereco = RegistroConsulta::daConsulta(t.Q_LinhaProducao);
    if (t.janela.linha.texto("DESCRICAO") == QLatin1String("TODAS")) {
        const RegistroConsulta aplipack = primeiraLinhaDoFornecedor(QStringLiteral("Aplipack"));
        const RegistroConsulta torfresma = primeiraLinhaDoFornecedor(QStringLiteral("Torfresma"));
        // Aplipack wins when both have lines; with neither, supplier and address stay as they
        // were.
        if (!aplipack.vazio()) {
            // Name and address change together, so the dispatch below matches the host it passes.
            t.vEsteira = QStringLiteral("Aplipack");
            endereco = aplipack;
        } else if (!torfresma.vazio()) {
            t.vEsteira = QStringLiteral("Torfresma");
            endereco = torfresma;
        }
    }
    const QString host = endereco.texto("HOST_AUTOMATIZACAO");
    const int porta = static_cast<int>(endereco.real("PORT_AUTOMATIZACAO"));
    if (t.vEsteira == QLatin1String("Aplipack")) return FonteAplipack::configurar(t, dono, host, porta);
    if (t.vEsteira == QLatin1String("Torfresma")) return FonteTorfresma::configurar(t, dono, host, porta);
    // Any other supplier name, even an empty one, ends here, and host and port go unused.
    return FonteLeitorSerial::configurar(t, dono);
}

}  // namespace station
