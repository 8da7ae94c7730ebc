#include "labels/LayoutRegistroCampo.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>

#include "database/Korva.h"
#include "labels/CancelarLoteEntrada.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/MontarColunaCampo.h"
#include "labels/ParametrosLayout.h"
#include "labels/RegistroAbate.h"
#include "platform/Exceptions.h"
#include "platform/AnsiCodec.h"

namespace labels {

using database::HexParaTexto;
using database::MarcarUsoLayout;

namespace {

constexpr int kMaximoRenomeacoes = 10;

QString pastaArquivoImpressao() {
    QString pasta = QDir::tempPath();
    if (pasta.isEmpty() || !QDir(pasta).isReadable()) pasta = QStringLiteral("C:/WINDOWS/TEMP");
    pasta += QStringLiteral("/KORVA/");
    QDir().mkpath(pasta);
    return pasta;
}

// The box number names the file; a separator in it must not lead the file elsewhere.
QString nomeSeguro(QString numeroCaixa) {
    numeroCaixa.replace(QLatin1Char('/'), QLatin1Char('_'));
    numeroCaixa.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return numeroCaixa;
}

// "etiqueta_<box>", or with the time appended while a file of that name is left over.
QString arquivoImpressao(const QString& numeroCaixa) {
    const QString base = pastaArquivoImpressao() + QStringLiteral("etiqueta_") + nomeSeguro(numeroCaixa);
    QString nome = base;
    int renomeacoes = 0;
    while (QFile::exists(nome)) {
        if (renomeacoes > kMaximoRenomeacoes) throw platform::SilentAbort();
        ++renomeacoes;
        nome = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
    }
    return nome;
}

void vincular(sql::Query& q, const TParametrosEtiquetaList& lista) {
    for (int i = 0; i < lista.Count(); ++i) {
        const PParametrosEtiqueta p = lista.Get(i);
        q.setParam(p->nome, p->valorTipado());
    }
}

QString semRegistros(const QString& numero, const sql::Query& dados) {
    QString texto = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + numero +
                    QStringLiteral(") ! Parametros: ");
    const QStringList nomes = dados.paramNames();
    for (const QString& nome : nomes)
        texto += nome + QStringLiteral(" = ") + dados.param(nome).toString() + QLatin1Char('\r');
    return texto + QStringLiteral("Total parametros: ") + QString::number(nomes.size());
}

}  // namespace

// Each row starts a fresh line, so a second row never continues the first row's last line.
QStringList montarLinhas(sql::Query& etiqueta, const std::vector<int>& registros) {
    QStringList linhas;
    for (; !etiqueta.eof(); etiqueta.next()) {
        QString pendente;
        int anterior = registros.empty() ? 0 : registros.front();
        for (int c = 0; c < etiqueta.fieldCount(); ++c) {
            const int registro = c < static_cast<int>(registros.size()) ? registros[c] : anterior;
            const QString valor = etiqueta.field(c).asString();
            if (registro != anterior) {
                linhas << pendente.trimmed();
                pendente = valor;
            } else {
                pendente += valor;
            }
            anterior = registro;
        }
        linhas << pendente.trimmed();
    }
    return linhas;
}

bool ImprimirLayoutRegistroCampo(JobContext& job, const CabecalhoLayout& cabecalho) {
    const QString numero = numeroLayout(cabecalho.idLayoutExp);
    const TEtiqueta& etq = job.etiqueta;
    bool resultado = false;
    bool completo = false;  // the label text was built
    QString arquivo;
    try {
        arquivo = arquivoImpressao(etq.numeroCaixa);
        if (cabecalho.ativo == 0) {
            job.exibirMensagem(QStringLiteral("O Layout Informado(") + numero +
                                   QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                               20);
            throw platform::SilentAbort();
        }
        sql::Query dados(job.dataBaseNameThread);
        const QString textoDados =
            etq.sqlFixaImpressao.trimmed().isEmpty() ? cabecalho.sql : etq.sqlFixaImpressao.trimmed();
        dados.setSql(textoDados);
        TParametrosEtiquetaList parametros;
        AdicionarParametrosEtiqueta(job, textoDados, TipoLayout::RegistroCampo, parametros);
        vincular(dados, parametros);
        dados.open();

        QString selecao;
        std::vector<int> registros;  // the register of each select-list column
        for (const CampoLayout& campo : lerCamposLayout(job.dataBaseNameThread, cabecalho.idLayoutExp)) {
            const QString expressao = MontarColunaCampo(campo, dados, job.Impressaodll);
            if (expressao.isEmpty()) continue;
            selecao += (selecao.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", \r")) + expressao;
            registros.push_back(campo.ordemRegistro);
        }
        sql::Query etiqueta(job.dataBaseNameThread);
        etiqueta.setSql(selecao.isEmpty() ? QStringLiteral("SELECT NULL LINHA FROM (") + textoDados + QStringLiteral(")")
                                          : selecao + QStringLiteral("   FROM (") + textoDados + QStringLiteral(")"));
        for (const QString& nome : dados.paramNames()) etiqueta.setParam(nome, dados.param(nome));
        etiqueta.open();
        if (etiqueta.eof()) {
            const QString mensagem = semRegistros(numero, dados);
            CancelarLoteEntrada(job, QStringLiteral("02-") + mensagem);
            job.exibirMensagem(mensagem, 20);
        } else {
            QFile saida(arquivo);
            if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw ErroImpressao(QStringLiteral("Não foi possível criar o arquivo ") + arquivo);
            etiqueta.first();
            if (!job.Impressaodll) {
                for (const QString& linha : montarLinhas(etiqueta, registros)) {
                    if (saida.write(platform::toAnsi(linha) + "\r\n") < 0)
                        throw ErroImpressao(QStringLiteral("Falha ao gravar o arquivo ") + arquivo);
                }
                saida.close();
                completo = true;
                resultado = true;
            } else {
                QString texto;
                for (; !etiqueta.eof(); etiqueta.next()) {
                    for (int c = 0; c < etiqueta.fieldCount(); ++c) {
                        const sql::Field f = etiqueta.field(c);
                        texto += f.name().contains(QStringLiteral("UNICODE"))
                                     ? HexParaTexto(platform::fromAnsi(platform::toAnsi(f.asString())))
                                     : f.asString();
                    }
                }
                saida.close();
                completo = true;
                try {
                    EnviarTextoImpressora(texto, etq.portaImpressora);
                    resultado = true;
                } catch (const ErroImpressao& e) {
                    qWarning() << "label not sent:" << e.mensagem();
                    resultado = false;
                }
            }
        }
    } catch (const std::exception& e) {
        resultado = false;
        completo = false;
        const QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r") +
                                 numero + QStringLiteral(" - ") + cabecalho.descricao + QStringLiteral("!\r\r") +
                                 textoDoErro(e);
        job.exibirMensagem(mensagem, 9);
        CancelarLoteEntrada(job, QStringLiteral("03-") + mensagem);
    }
    // Closing steps, whatever happened above.
    if (cabecalho.idLayoutExp != 0) MarcarUsoLayout(job.dataBaseNameThread, cabecalho.idLayoutExp);
    if (etq.setaImpressaoClassificacaoFinalRastreabilidade && !etq.cracha.trimmed().isEmpty())
        MarcarRegistroAbate(job, job.etiqueta);
    if (completo && !job.Impressaodll) {
        const int retorno = etq.usaSpoolImpressora ? EnviarArquivoSpool(job, arquivo, QString())
                                                   : EnviarArquivoPorta(job, arquivo, etq.portaImpressora);
        resultado = retorno == 0;
        if (!resultado) CancelarLoteEntrada(job, QStringLiteral("04-Falha na impressão"));
    }
    if (!arquivo.isEmpty() && QFile::exists(arquivo)) QFile::remove(arquivo);
    job.Impressaodll = false;
    return resultado;
}

}  // namespace labels
