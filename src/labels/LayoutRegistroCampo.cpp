#include "labels/LayoutRegistroCampo.h"

#include <QDebug>
#include <QFile>

#include "database/Korva.h"
#include "labels/ArquivoImpressao.h"
#include "labels/CancelarLoteEntrada.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/EtiquetasImpressas.h"
#include "labels/ErroImpressao.h"
#include "labels/MontarColunaCampo.h"
#include "labels/ParametrosLayout.h"
#include "labels/RegistroAbate.h"
#include "labels/TextoEtiqueta.h"
#include "platform/Exceptions.h"
#include "platform/AnsiCodec.h"

namespace labels {

using database::HexParaTexto;
using database::MarcarUsoLayout;

namespace {

bool ehValor(const std::vector<bool>& valores, int coluna) {
    return coluna < static_cast<int>(valores.size()) && valores[static_cast<size_t>(coluna)];
}

void vincular(sql::Query& q, const TParametrosEtiquetaList& lista) {
    for (int i = 0; i < lista.Count(); ++i) {
        const PParametrosEtiqueta p = lista.Get(i);
        q.setParam(p->nome, p->valorTipado());
    }
}

// The label's data query with the job's parameters bound, and the label query built on it from
// the layout's fields (one select-list column per field, with the register each belongs to).
struct ConsultaEtiqueta {
    sql::Query dados;
    sql::Query etiqueta;
    std::vector<int> registros;
    std::vector<bool> valores;  // per column: a data column's value, not the layout's constant
};

QString textoLayoutInativo(const QString& numero) {
    return QStringLiteral("O Layout Informado(") + numero + QStringLiteral(") encontra-se inativo! Por favor, verifique!");
}

void exigirLayoutAtivo(JobContext& job, const CabecalhoLayout& cabecalho, const QString& numero) {
    if (cabecalho.ativo != 0) return;
    job.exibirMensagem(textoLayoutInativo(numero), 20);
    throw platform::SilentAbort();
}

// A fixed query of the label's own replaces the layout's.
ConsultaEtiqueta consultarEtiqueta(JobContext& job, const CabecalhoLayout& cabecalho) {
    const TEtiqueta& etq = job.etiqueta;
    ConsultaEtiqueta c{sql::Query(job.dataBaseNameThread), sql::Query(job.dataBaseNameThread), {}, {}};
    const QString textoDados =
        etq.sqlFixaImpressao.trimmed().isEmpty() ? cabecalho.sql : etq.sqlFixaImpressao.trimmed();
    c.dados.setSql(textoDados);
    TParametrosEtiquetaList parametros;
    AdicionarParametrosEtiqueta(job, textoDados, TipoLayout::RegistroCampo, parametros);
    vincular(c.dados, parametros);
    c.dados.open();

    QString selecao;
    for (const CampoLayout& campo : lerCamposLayout(job.dataBaseNameThread, cabecalho.idLayoutExp)) {
        const QString expressao = MontarColunaCampo(campo, c.dados, job.Impressaodll);
        if (expressao.isEmpty()) continue;
        selecao += (selecao.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", \r")) + expressao;
        c.registros.push_back(campo.ordemRegistro);
        c.valores.push_back(campo.variavel());
    }
    c.etiqueta.setSql(selecao.isEmpty()
                          ? QStringLiteral("SELECT NULL LINHA FROM (") + textoDados + QStringLiteral(")")
                          : selecao + QStringLiteral("   FROM (") + textoDados + QStringLiteral(")"));
    for (const QString& nome : c.dados.paramNames()) c.etiqueta.setParam(nome, c.dados.param(nome));
    c.etiqueta.open();
    return c;
}

// No row for this box: the box is cancelled and the operator sees the parameters used.
void recusarSemRegistros(JobContext& job, const QString& numero, const sql::Query& dados) {
    const QString mensagem = mensagemSemRegistros(numero, dados);
    CancelarLoteEntrada(job, QStringLiteral("02-") + mensagem);
    job.exibirMensagem(mensagem, 20);
}

// The label's lines in the printer's code page, each ended by CR LF.
QByteArray bytesDoArquivo(ConsultaEtiqueta& c) {
    c.etiqueta.first();
    return platform::toAnsi(textoDoArquivo(c.etiqueta, c.registros, c.valores).zpl(CodificacaoEtiqueta::Ansi));
}

void gravarArquivoEtiqueta(ConsultaEtiqueta& c, QFile& saida) {
    if (saida.write(bytesDoArquivo(c)) < 0)
        throw ErroImpressao(QStringLiteral("Falha ao gravar o arquivo ") + saida.fileName());
    saida.close();
}

// A layout with Unicode fields goes to the printer as one text, its hex fields decoded.
QString textoUnicode(ConsultaEtiqueta& c) {
    c.etiqueta.first();
    TextoEtiqueta texto;
    for (; !c.etiqueta.eof(); c.etiqueta.next()) {
        for (int i = 0; i < c.etiqueta.fieldCount(); ++i) {
            const sql::Field f = c.etiqueta.field(i);
            const QString valor = f.name().contains(QStringLiteral("UNICODE"))
                                      ? HexParaTexto(platform::fromAnsi(platform::toAnsi(f.asString())))
                                      : f.asString();
            if (ehValor(c.valores, i))
                texto.valor(valor);
            else
                texto.literal(valor);
        }
    }
    // Sent as UTF-8.
    return texto.zpl(CodificacaoEtiqueta::Utf8);
}

// The print file stays empty on this route.
QString montarTextoEtiqueta(ConsultaEtiqueta& c, QFile& saida) {
    QString texto = textoUnicode(c);
    saida.close();
    return texto;
}

// A printer that cannot take the text is a failed label like a failed print file: shown, and
// the box cancelled.
bool enviarTextoEtiqueta(JobContext& job, const QString& texto) {
    try {
        EnviarTextoImpressora(texto, job.etiqueta.portaImpressora);
        return true;
    } catch (const ErroImpressao& e) {
        qWarning() << "label not sent:" << e.mensagem();
        job.exibirMensagem(e.mensagem(), 20);
        CancelarLoteEntrada(job, QStringLiteral("04-Falha na impressão"));
        return false;
    }
}

void recusarPorErro(JobContext& job, const CabecalhoLayout& cabecalho, const QString& numero,
                    const std::exception& e) {
    const QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
                             numero + QStringLiteral(" - ") + cabecalho.descricao + QStringLiteral("!\r\r") +
                             textoDoErro(e);
    job.exibirMensagem(mensagem, 9);
    CancelarLoteEntrada(job, QStringLiteral("03-") + mensagem);
}

// The slaughter register says the carcass's label was printed, so only a printed label marks it.
void marcarRegistroAbate(JobContext& job) {
    const TEtiqueta& etq = job.etiqueta;
    if (etq.setaImpressaoClassificacaoFinalRastreabilidade && !etq.cracha.trimmed().isEmpty())
        MarcarRegistroAbate(job, job.etiqueta);
}

// Through the spooler or straight to the port; a failed send cancels the box.
bool enviarArquivoEtiqueta(JobContext& job, const QString& arquivo) {
    const TEtiqueta& etq = job.etiqueta;
    const int retorno = etq.usaSpoolImpressora ? EnviarArquivoSpool(job, arquivo, QString())
                                               : EnviarArquivoPorta(job, arquivo, etq.portaImpressora);
    if (retorno == 0) return true;
    CancelarLoteEntrada(job, QStringLiteral("04-Falha na impressão"));
    return false;
}

// What the printer received, for whoever shows the last label (a layout of its own has no
// resolution: it is shown at 203 dpi).
void anunciarArquivo(const QString& arquivo) {
    if (!HaOuvintesDeEtiquetas()) return;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) AnunciarEtiquetaImpressa(platform::fromAnsi(f.readAll()), {});
}

// The print file never outlives the label, and the next label starts on the file route.
void descartarArquivo(JobContext& job, const QString& arquivo) {
    if (!arquivo.isEmpty() && QFile::exists(arquivo)) QFile::remove(arquivo);
    job.Impressaodll = false;
}

}  // namespace

// Each row starts a fresh line, so a second row never continues the first row's last line.
TextoEtiqueta textoDoArquivo(sql::Query& etiqueta, const std::vector<int>& registros,
                             const std::vector<bool>& valores) {
    TextoEtiqueta arquivo;
    for (; !etiqueta.eof(); etiqueta.next()) {
        TextoEtiqueta pendente;
        auto fecharLinha = [&] {
            pendente.aparar();
            arquivo.juntar(pendente);
            arquivo.literal(QStringLiteral("\r\n"));
            pendente = TextoEtiqueta();
        };
        int anterior = registros.empty() ? 0 : registros.front();
        for (int c = 0; c < etiqueta.fieldCount(); ++c) {
            const int registro = c < static_cast<int>(registros.size()) ? registros[c] : anterior;
            if (registro != anterior) fecharLinha();
            const QString valor = etiqueta.field(c).asString();
            if (ehValor(valores, c))
                pendente.valor(valor);
            else
                pendente.literal(valor);
            anterior = registro;
        }
        fecharLinha();
    }
    return arquivo;
}

QStringList montarLinhas(sql::Query& etiqueta, const std::vector<int>& registros, const std::vector<bool>& valores) {
    QStringList linhas = textoDoArquivo(etiqueta, registros, valores)
                             .zpl(CodificacaoEtiqueta::Ansi)
                             .split(QStringLiteral("\r\n"));
    linhas.removeLast();  // after the last line end
    return linhas;
}

bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho) {
    const QString numero = numeroLayout(cabecalho.idLayoutExp);
    enum class Pronto { Nada, Arquivo, Texto } pronto = Pronto::Nada;  // what waits to be sent
    QFile saida;
    QString texto;
    try {
        CriarArquivoImpressao(job.etiqueta.numeroCaixa, saida);
        exigirLayoutAtivo(job, cabecalho, numero);
        ConsultaEtiqueta consulta = consultarEtiqueta(job, cabecalho);
        if (consulta.etiqueta.eof()) {
            recusarSemRegistros(job, numero, consulta.dados);
        } else if (!job.Impressaodll) {
            gravarArquivoEtiqueta(consulta, saida);
            pronto = Pronto::Arquivo;
        } else {
            texto = montarTextoEtiqueta(consulta, saida);
            pronto = Pronto::Texto;
        }
    } catch (const std::exception& e) {
        pronto = Pronto::Nada;
        recusarPorErro(job, cabecalho, numero, e);
    }
    // The layout's use is stamped whatever happened above.
    if (cabecalho.idLayoutExp != 0) MarcarUsoLayout(job.dataBaseNameThread, cabecalho.idLayoutExp);
    saida.close();
    const QString arquivo = saida.fileName();
    bool resultado = false;
    if (pronto == Pronto::Arquivo) {
        resultado = enviarArquivoEtiqueta(job, arquivo);
        if (resultado) anunciarArquivo(arquivo);
    }
    if (pronto == Pronto::Texto) {
        resultado = enviarTextoEtiqueta(job, texto);
        if (resultado) AnunciarEtiquetaImpressa(texto, {});
    }
    descartarArquivo(job, arquivo);
    if (resultado) marcarRegistroAbate(job);
    return resultado;
}

QString ComporLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho) {
    const QString numero = numeroLayout(cabecalho.idLayoutExp);
    if (cabecalho.ativo == 0) throw ErroImpressao(textoLayoutInativo(numero));
    ConsultaEtiqueta consulta = consultarEtiqueta(job, cabecalho);
    if (consulta.etiqueta.eof()) throw ErroImpressao(mensagemSemRegistros(numero, consulta.dados));
    // Read back from the printer's code page, as the printer gets it.
    return job.Impressaodll ? textoUnicode(consulta) : platform::fromAnsi(bytesDoArquivo(consulta));
}

}  // namespace labels
