#include "labels/LayoutImpressao.h"

#include <cmath>
#include <optional>

#include "labels/CancelarLoteEntrada.h"
#include "labels/EtiquetasProntas.h"
#include "labels/ErroImpressao.h"
#include "labels/LayoutRegistroCampo.h"
#include "labels/ParametrosLayout.h"
#include "labels/TParametrosEtiqueta.h"
#include "platform/Exceptions.h"
#include "platform/PictureMask.h"
#include "sql/Query.h"
#include "sql/SqlText.h"

namespace labels {
namespace {

std::optional<CabecalhoLayout> lerCabecalho(const QString& database, double idLayout) {
    sql::Query q(database);
    q.setSql(sql::sqlText(QStringLiteral(":/labels/layout_cabecalho.sql")));
    q.setParam(QStringLiteral("ID_LAYOUT"), idLayout);
    q.open();
    if (q.eof()) return std::nullopt;
    CabecalhoLayout c;
    c.idLayoutExp = q.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
    c.descricao = q.field(QStringLiteral("DESCRICAO")).asString();
    c.prefixo = q.field(QStringLiteral("PREFIXO")).asString();
    c.extensao = q.field(QStringLiteral("EXTENSAO")).asString();
    c.tipo = q.field(QStringLiteral("TIPO")).asString();
    c.idIdioma = q.field(QStringLiteral("ID_IDIOMA")).value();
    c.sql = q.field(QStringLiteral("SQL")).asString();
    c.ativo = static_cast<int>(q.field(QStringLiteral("ATIVO")).asFloat());
    c.novoLayout = static_cast<int>(q.field(QStringLiteral("NOVO_LAYOUT")).asFloat());
    return c;
}

TParametrosEtiquetaList parametrosDoModelo(JobContext& job, const CabecalhoLayout& cabecalho) {
    TParametrosEtiquetaList parametros;
    AdicionarParametrosEtiqueta(job, cabecalho.sql, TipoLayout::Modelo, parametros);
    AdicionarParametrosAdicionais(job.etiqueta, parametros);
    return parametros;
}

QString consultaFixa(const JobContext& job) {
    const QString& fixa = job.etiqueta.sqlFixaImpressao;
    return fixa.trimmed().isEmpty() ? QString() : fixa;
}

bool imprimirModelo(JobContext& job, const CabecalhoLayout& cabecalho, double idLayout) {
    // Lookup errors while collecting end the job; only printing errors are shown here.
    const TParametrosEtiquetaList parametros = parametrosDoModelo(job, cabecalho);
    try {
        return parametros.ImprimirEtiquetaZPL(job.etiqueta.portaImpressora, consultaFixa(job), QString(), idLayout);
    } catch (const platform::SilentAbort&) {
        throw;
    } catch (const EtiquetaRecusada& e) {
        // Nothing could be printed for this box, so it does not stay in stock without a label.
        job.exibirMensagem(e.mensagem(), 20);
        CancelarLoteEntrada(job, e.motivo());
        return false;
    } catch (const std::exception& e) {
        // The box record stays: the operator can print its label again.
        if (const auto* impressao = dynamic_cast<const ErroImpressao*>(&e)) job.motivoImpressora = impressao->motivo();
        job.exibirMensagem(textoDoErro(e), 20);
        return false;
    }
}

}  // namespace

EtiquetasProntas ComporEtiquetas(JobContext& job) {
    const double idLayout = job.etiqueta.idLayoutImpressao;
    const auto cabecalho = lerCabecalho(job.dataBaseNameThread, idLayout);
    if (!cabecalho)
        throw ErroImpressao(QStringLiteral("Verifique a existência do Layout Informado(") + numeroLayout(idLayout) +
                            QStringLiteral(")!"));
    EtiquetasProntas prontas;
    prontas.idLayout = cabecalho->idLayoutExp;
    if (cabecalho->novoLayout != 1) {
        prontas.etiquetas.push_back({ComporLayoutRegistroCampo(job, *cabecalho), QString()});
        // Filling the fields tells whether the label goes as one Unicode text.
        prontas.rota = job.Impressaodll ? EtiquetasProntas::Rota::Texto : EtiquetasProntas::Rota::Arquivo;
        return prontas;
    }
    prontas.idLayout = idLayout;
    parametrosDoModelo(job, *cabecalho)
        .ComporEtiquetasZPL(consultaFixa(job), QString(), idLayout, [&](const QString& texto, const QString& codigo) {
            prontas.etiquetas.push_back({texto, codigo});
            return true;
        });
    return prontas;
}

EtiquetaComposta ComporLayout(JobContext& job) {
    EtiquetasProntas prontas = ComporEtiquetas(job);
    return prontas.etiquetas.empty() ? EtiquetaComposta{} : std::move(prontas.etiquetas.front());
}

QString numeroLayout(double idLayout) { return platform::formatGeneral(idLayout); }

QString mensagemSemRegistros(const QString& numero, const sql::Query& dados) {
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + numero +
                    QStringLiteral(") ! Parametros: ");
    const QStringList nomes = dados.paramNames();
    for (const QString& nome : nomes)
        texto += nome + QStringLiteral(" = ") + dados.param(nome).toString() + QLatin1Char('\r');
    return texto + QStringLiteral("Total parametros: ") + QString::number(nomes.size());
}

bool ImprimirLayout(JobContext& job, bool secundario) {
    const TEtiqueta& e = job.etiqueta;
    if (secundario && std::trunc(e.idLayoutImpressaoSecundaria) <= 0) return true;
    const double idLayout = secundario ? e.idLayoutImpressaoSecundaria : e.idLayoutImpressao;
    if (!secundario && e.prontas) {
        job.etiquetaImpressa = ImprimirEtiquetasProntas(job, *e.prontas);
        return job.etiquetaImpressa;
    }

    const auto cabecalho = lerCabecalho(job.dataBaseNameThread, idLayout);
    if (!cabecalho) {
        job.exibirMensagem(QStringLiteral("Verifique a existência do Layout Informado(") + numeroLayout(idLayout) +
                               QStringLiteral(")!"),
                           20);
        throw platform::SilentAbort();
    }
    const bool impresso = cabecalho->novoLayout == 1 ? imprimirModelo(job, *cabecalho, idLayout)
                                                     : ImprimirLayoutRegistroCampo(job, *cabecalho);
    job.etiquetaImpressa = impresso;
    return impresso;
}

}  // namespace labels
