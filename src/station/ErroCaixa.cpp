/*
 * Renders an error code and its details as the operator's text, and reads the code back from such
 * a text. One table holds the wording; texto looks the code up and either appends the details
 * after a separator or fills them into numbered places. com and Erro0022 only collect details, so
 * wording and layout are decided when texto runs.
 */
#include "station/ErroCaixa.h"

#include <map>

#include "platform/PictureMask.h"

namespace station {

namespace {

// How a code's text takes its detail: appended after a separator, or filled into the text.
struct Texto {
    // Starts with "ERROR_" and four digits, the positions CodigoDaMensagem reads back.
    QString base;
    QString separador;  // before the detail; empty when the detail is filled into %1, %2
};

// Built once, on the first call, and shared read-only afterwards. A new code needs a separator or
// %1 places here if its details are to show in the text.
const std::map<int, Texto>& tabela() {
    static const std::map<int, Texto> t{
        {1, {QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança"), {}}},
        {2, {QStringLiteral("ERROR_0002: Não leitura de peso na balança"), {}}},
        {4, {QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"), {}}},
        {5, {QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"), {}}},
        {6, {QStringLiteral("ERROR_0006: Código sem ordem de produção"), {}}},
        {8, {QStringLiteral("ERROR_0008: Peso abaixo do permitido"), {}}},
        {9, {QStringLiteral("ERROR_0009: Peso acima do permitido"), {}}},
        {10, {QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"), {}}},
        {11, {QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido"), {}}},
        {12, {QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido"), {}}},
        {14, {QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"), {}}},
        {15, {QStringLiteral("ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos"), {}}},
        {16, {QStringLiteral("ERROR_0016: Item já concluído!"), {}}},
        {17,
         {QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em "
                         "relação a matéria prima que entrou na produção!"),
          {}}},
        {18, {QStringLiteral("ERROR_0018: Coleta de amostra não realizada!"), {}}},
        {19, {QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos."),
              QStringLiteral(": ")}},
        {20, {QStringLiteral("ERROR_0020: Caixa selecionada para amostra."), {}}},
        {21, {QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!"), {}}},
        {22, {QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( %1 ), falta pesar %2 Kg, é necessário "
                             "concluir a mesma!"),
              {}}},
        {23, {QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack"), {}}},
        {24, {QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma"), {}}},
        {25, {QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma"), {}}},
        {26, {QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma"), {}}},
        {27, {QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma"), {}}},
        {9992, {QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira"), {}}},
        {9993, {QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente"), {}}},
        {9994, {QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros"), {}}},
        {9995, {QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada"), {}}},
        {9996,
         {QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada"), {}}},
        {9997, {QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada"), {}}},
        {9999, {QStringLiteral("ERROR_9999: Erro geral"), QStringLiteral("-")}},
    };
    return t;
}

}  // namespace

QString ErroCaixa::texto() const {
    if (codigo == 0) return {};
    // Padding to four digits keeps the fallback readable by CodigoDaMensagem: code 7 gives
    // "ERROR_0007", which reads back as 7.
    const auto it = tabela().find(codigo);
    // A code outside the table still names itself, so nothing is recorded as a blank failure.
    if (it == tabela().end()) return QStringLiteral("ERROR_%1").arg(codigo, 4, 10, QLatin1Char('0'));
    const Texto& t = it->second;
    // The separator goes before every detail, not just the first: code 9999 with details a and b
    // ends in "Erro geral-a-b". Without details the base stands alone, with no trailing separator.
    if (!t.separador.isEmpty()) return detalhe.isEmpty() ? t.base : t.base + t.separador + detalhe.join(t.separador);
    QString s = t.base;
    // Each arg call fills the lowest numbered place still open, so the order of the details
    // matters: for code 22 the order id must come first and the weight second.
    for (const QString& d : detalhe) s = s.arg(d);
    return s;
}

// Works on a copy, because the kErro constants are const and shared by all boxes;
// kErro9999.com(message) leaves kErro9999 without details.
ErroCaixa ErroCaixa::com(const QString& mais) const {
    ErroCaixa e = *this;
    e.detalhe.append(mais);
    return e;
}

// The weight is formatted here because detalhe holds only text; the picture gives it two decimals
// and digit grouping.
ErroCaixa Erro0022(const QString& idTabelaPcp, double restante) {
    return ErroCaixa{22, {idTabelaPcp, platform::formatFloat(QStringLiteral("#,##0.00"), restante)}};
}

int CodigoDaMensagem(const QString& mensagem) {
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QLatin1String("ERROR"))) return 0;
    bool ok = false;
    // Characters 6 to 9 of the trimmed text are read in base ten, so "0022" gives 22. "ERROR_5: x"
    // yields "5: x", which is no number, and the result is 0.
    const int codigo = texto.mid(6, 4).toInt(&ok);
    return ok ? codigo : 0;
}

}  // namespace station
