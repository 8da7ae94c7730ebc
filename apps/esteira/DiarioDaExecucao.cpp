#include "DiarioDaExecucao.h"

#include "sql/Connection.h"

namespace esteira {

namespace {

const QString kCaixaGerada = QStringLiteral("Gerado Lote Entrada");

}  // namespace

QString ResumoCaixas::json(double msPorCaixa) const {
    QString falhasJson;
    for (const auto& [codigo, n] : falhas) {
        if (!falhasJson.isEmpty()) falhasJson += ',';
        falhasJson += QStringLiteral("\"%1\":%2").arg(codigo).arg(n);
    }
    return QStringLiteral("{\"boxes\":%1,\"good\":%2,\"failed\":{%3},\"labels\":%4,\"ms_per_box\":%5}")
        .arg(caixas)
        .arg(boas)
        .arg(falhasJson)
        .arg(boas)
        .arg(QString::number(msPorCaixa, 'f', 1));
}

ResumoCaixas DiarioDaExecucao::ler(sql::Connection& c) {
    const sql::ResultSet rs = c.execute(
        QStringLiteral("select id_producao_automatica, mensagem_erro, id_lote_entrada, id_pre_etiqueta, string_plc "
                       "  from korva_pcp.producao_automatica "
                       " where id_producao_automatica > :desde order by id_producao_automatica"),
        {{QStringLiteral("desde"), ultimo_}});
    for (const auto& linha : rs.rows) {
        ultimo_ = linha[0].toDouble();
        const QString m = linha[1].toString().trimmed();
        if (m == kCaixaGerada) {
            ++gravadas_;
        } else if (m.startsWith(QLatin1String("ERROR_"))) {
            const QString codigo = m.left(10);
            ++falhas_[codigo];
            // A PLC that went away names no box: the one it held is still to be read.
            const bool plc = codigo == QLatin1String("ERROR_9996") || codigo == QLatin1String("ERROR_9997");
            if (plc && linha[3].isNull() && linha[4].toString().isEmpty()) ++paradasPlc_;
        }
    }
    ResumoCaixas r;
    r.falhas = falhas_;
    r.boas = gravadas_;
    r.caixas = r.boas;
    for (const auto& [codigo, n] : r.falhas) r.caixas += n;
    r.paradasPlc = paradasPlc_;
    return r;
}

}  // namespace esteira
