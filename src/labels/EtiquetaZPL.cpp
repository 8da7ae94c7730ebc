// Template labels: the layout's printer-language text for the station's printer resolution,
// one label per row of its data query, with the row's columns in the field markers.
#include "database/Korva.h"
#include "labels/EnviarImpressora.h"
#include "labels/EtiquetasImpressas.h"
#include "labels/ErroImpressao.h"
#include "labels/LayoutImpressao.h"
#include "labels/TParametrosEtiqueta.h"
#include "labels/TextoEtiqueta.h"
#include "platform/DateFormat.h"
#include "platform/PictureMask.h"
#include "sql/Query.h"
#include "sql/SqlText.h"
#include "sql/Tokenizer.h"
#include "platform/AnsiCodec.h"

namespace labels {

using database::HexParaTexto;
using database::EmpresaAtual;
using database::NomeTerminal;
using database::MarcarUsoLayout;
namespace {

// Every statement of template printing runs on the main database.
const QString kBanco = QStringLiteral("Data_Base");

QString resolucaoDaEstacao() {
    sql::Query q(kBanco);
    q.setSql(sql::sqlText(QStringLiteral(":/labels/impressao_resolucao.sql")));
    q.setParam(QStringLiteral("codigo_empresa"), EmpresaAtual().toInt());
    q.setParam(QStringLiteral("estacao"), NomeTerminal());
    q.open();
    const QString codigo = q.eof() ? QString() : q.field(QStringLiteral("RESOLUCAO_IMPRESSORA_ZEBRA")).asString();
    // A station that never set its resolution prints at 203 dpi, like one without parameters,
    // instead of printing nothing while the label counts as printed.
    return codigo.trimmed().isEmpty() ? QStringLiteral("1") : codigo;
}

QString vazio(const QString& campo, const QString& numero) {
    return QStringLiteral("O campo ") + campo + QStringLiteral(" do Layout Etiqueta (") + numero +
           QStringLiteral(") está vazio. Por favor verifique.");
}

// The template of the resolution code; a code that names none prints nothing, so the label is refused.
QString lerModelo(sql::Query& layout, const QString& resolucao, const QString& numero) {
    struct Coluna {
        const char* codigo;
        const char* nome;
        const char* rotulo;
    };
    static const Coluna colunas[] = {
        {"1", "LAYOUT_ETIQUETA", "Código ZPL 203 dpi"},
        {"2", "LAYOUT_ETIQUETA_300dpi", "Código ZPL 300 dpi"},
        {"3", "LAYOUT_ETIQUETA_600dpi", "Código ZPL 600 dpi"},
    };
    for (const Coluna& c : colunas) {
        if (resolucao != QLatin1String(c.codigo)) continue;
        const QString modelo = layout.field(QString::fromLatin1(c.nome)).asString();
        if (modelo.trimmed().isEmpty()) throw ErroImpressao(vazio(QString::fromUtf8(c.rotulo), numero));
        return modelo;
    }
    throw EtiquetaRecusada(QStringLiteral("03-"), QStringLiteral("O Layout Etiqueta (") + numero +
                                                      QStringLiteral(") não tem código ZPL para a resolução de impressora \"") +
                                                      resolucao + QStringLiteral("\". Por favor verifique."));
}

// A column's value as the data layer shows it: numbers and dates in the process's format.
QString textoCampo(const sql::Field& f) {
    const sql::Value& v = f.value();
    switch (v.type()) {
    case sql::DataType::Float: return platform::formatGeneral(v.toDouble());
    case sql::DataType::DateTime: return platform::formatDateTime(QString(), v.toDateTime());
    default: return v.toString();
    }
}

// The columns fill the template's own markers only: a value that holds a marker's text is text.
void preencher(TextoEtiqueta& texto, const sql::Field& f) {
    const QString marcador = QStringLiteral("<<") + f.name() + QStringLiteral(">>");
    // Found by exact letter case; once found, every spelling of the marker is replaced.
    if (texto.contemNoModelo(marcador)) texto.substituir(marcador, textoCampo(f));
    const QString unicode = QStringLiteral("<<UNICODE ") + f.name() + QStringLiteral(">>");
    if (texto.contemNoModelo(unicode))
        texto.substituir(unicode, HexParaTexto(platform::fromAnsi(platform::toAnsi(textoCampo(f)))));
}

}  // namespace

void TParametrosEtiquetaList::ComporEtiquetasZPL(const QString& sqlSubstituta, const QString& resolucao,
                                                 double idLayout, const AoComporEtiqueta& cadaEtiqueta) const {
    const QString numero = numeroLayout(idLayout);
    const QString codigo = resolucao.isEmpty() ? resolucaoDaEstacao() : resolucao;

    sql::Query layout(kBanco);
    layout.setSql(sql::sqlText(QStringLiteral(":/labels/impressao_layout_zpl.sql")));
    layout.setParam(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
    layout.open();
    if (layout.eof())
        throw ErroImpressao(QStringLiteral("Layout Etiqueta (") + numero +
                            QStringLiteral(") não localizado. Por favor verifique."));
    const QString sqlLayout = layout.field(QStringLiteral("SQL")).asString();
    if (sqlLayout.trimmed().isEmpty()) throw ErroImpressao(vazio(QStringLiteral("Comando SQL"), numero));
    const QString modelo = lerModelo(layout, codigo, numero);

    sql::Query dados(kBanco);
    dados.setSql(sqlSubstituta.isEmpty() ? sqlLayout : sqlSubstituta);
    const QStringList nomes = sql::parameterNames(dados.sql());
    for (const QString& nome : nomes) {
        if (!GetParam(nome))
            throw ErroImpressao(QStringLiteral("Parâmetro (") + nome +
                                QStringLiteral(") informado no SQL do Layout de Etiqueta (") + numero +
                                QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (const QString& nome : nomes) {
        const TParametrosEtiqueta* p = GetParam(nome);
        try {
            dados.setParam(nome, p->valorTipado());
        } catch (const std::exception& e) {
            qWarning("ImprimirEtiquetaZPL: parameter %s: %s", qPrintable(nome), e.what());
            throw ErroImpressao(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ") +
                                p->valor.toString() + QStringLiteral(" e tipo de dados ") +
                                QString::number(p->tipoDados));
        }
    }
    dados.open();
    // A query without rows for this box prints nothing: that is no printed label.
    if (dados.eof()) throw EtiquetaRecusada(QStringLiteral("02-"), mensagemSemRegistros(numero, dados));
    for (; !dados.eof(); dados.next()) {
        TextoEtiqueta texto(modelo);
        for (int i = 0; i < dados.fieldCount(); ++i) preencher(texto, dados.field(i));
        // The printer gets the label as UTF-8.
        if (!cadaEtiqueta(texto.zpl(CodificacaoEtiqueta::Utf8), codigo)) return;
    }
}

bool TParametrosEtiquetaList::ImprimirEtiquetaZPL(const QString& porta, const QString& sqlSubstituta,
                                                  const QString& resolucao, double idLayout) const {
    ComporEtiquetasZPL(sqlSubstituta, resolucao, idLayout, [&](const QString& texto, const QString& codigo) {
        EnviarTextoImpressora(texto, porta);
        AnunciarEtiquetaImpressa(texto, codigo);
        MarcarUsoLayout(kBanco, idLayout);
        return true;
    });
    return true;
}

}  // namespace labels
