#include "station/VerificarPerifericos.h"

#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "sql/Query.h"
#include "station/FonteLeitorSerial.h"

namespace station {

namespace {

bool temLinhaDoFornecedor(const QString& fornecedor) {
    sql::Query q;
    q.setSql(textoSql(QStringLiteral("valida_todas_linhas")));
    q.setParam("fornecedor", fornecedor);
    q.open();
    return !q.eof();
}

}  // namespace

std::shared_ptr<FonteLeitura> VerificarPerifericos(EstadoLeitura& t, QObject* dono) {
    t.Q_LinhaProducao.close();
    t.Q_LinhaProducao.setParam("id_linha_producao", t.janela.linha.real("ID_LINHA_PRODUCAO"));
    t.Q_LinhaProducao.open();
    if (t.janela.linha.texto("DESCRICAO") == QLatin1String("TODAS")) {
        if (temLinhaDoFornecedor(QStringLiteral("Aplipack")))
            t.vEsteira = QStringLiteral("Aplipack");
        else if (temLinhaDoFornecedor(QStringLiteral("Torfresma")))
            t.vEsteira = QStringLiteral("Torfresma");
    }
    if (t.vEsteira == QLatin1String("Aplipack") || t.vEsteira == QLatin1String("Torfresma") ||
        t.vEsteira == QLatin1String("Asuan")) {
        // The conveyor controllers and the PLC are not served by this station yet.
        platform::showWarning(QStringLiteral("A esteira \"%1\" ainda não é atendida por esta estação.").arg(t.vEsteira));
        throw platform::SilentAbort();
    }
    return FonteLeitorSerial::configurar(t, dono);
}

}  // namespace station
