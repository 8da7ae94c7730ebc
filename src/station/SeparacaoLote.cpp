/*
 * Puts a weighed box into a separation lot. aplicar reads the rules of the order's destination,
 * the product's newest lot of the day and the order's newest box, then keeps that lot or opens a
 * new one, decides whether the box is a sample and writes the result into its pre-label. Refusals
 * and samples are reported through c.vERRO, while missing dates raise. posicoes_ and ultimaCaixa_
 * live on between calls: positions are drawn when a lot opens and used by its later boxes, so one
 * object has to serve the successive boxes.
 */
#include "station/SeparacaoLote.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "database/Korva.h"
#include "sql/Error.h"
#include "station/ErroCaixa.h"

namespace station {

namespace {

double numero(const sql::Query& q, const char* coluna) { return q.field(QString::fromLatin1(coluna)).asFloat(); }

// A date the lot rules cannot do without; a box without it is a general error, not a lot of day 0.
platform::DateTime diaProducao(const Caixa& c) {
    if (c.data_producao.isNull()) throw sql::Error(QStringLiteral("Data de produção da caixa não informada"));
    return c.data_producao.toDateTime().datePart();
}

void executarAux(sql::Query& q, const QString& nome, std::initializer_list<std::pair<const char*, sql::Value>> params) {
    q.close();
    q.setSql(textoSql(nome));
    for (const auto& [n, v] : params) q.setParam(QString::fromLatin1(n), v);
    q.exec();
}

}  // namespace

// Returns a draw from low up to but not including high. The generator is shared by copies of the
// function, so they continue one sequence, and the same seed gives the same draws.
SeparacaoLote::Sorteio SeparacaoLote::sorteioComSemente(unsigned semente) {
    auto gerador = std::make_shared<std::mt19937>(semente);
    return [gerador](int low, int high) {
        // An empty range has nothing to draw, and the distribution requires its lower bound not to
        // exceed its upper one.
        if (high <= low) return low;
        return std::uniform_int_distribution<int>(low, high - 1)(*gerador);
    };
}

SeparacaoLote::SeparacaoLote() : SeparacaoLote(Sorteio()) {}

// Without a draw of the caller's, one seeded from the clock.
SeparacaoLote::SeparacaoLote(Sorteio sorteio)
    : sorteio_(sorteio ? std::move(sorteio)
                       : sorteioComSemente(static_cast<unsigned>(
                             std::chrono::steady_clock::now().time_since_epoch().count()))) {}

// Draws ascending sample positions, one per step of the lot. With 3 samples, a limit of 1000, a
// product weight of 20 and primeiraCaixa 1, the lot holds 50 boxes and the step is 16, so the
// first position falls in 2 to 17; if it is 10, the next falls in 12 to 27. The + 2 keeps two
// samples from being neighbours.
void SeparacaoLote::sortearPosicoes(int quantidade, double limiteLote, double pesoProduto, int primeiraCaixa) {
    posicoes_.clear();
    if (quantidade <= 0) return;
    const int caixas = pesoProduto > 0 ? static_cast<int>(std::trunc(limiteLote / pesoProduto)) : 0;
    const int passo = caixas / quantidade;
    int low = primeiraCaixa + 1;
    for (int i = 0; i < quantidade; ++i) {
        // A step of 0 (fewer boxes than samples, or no product weight) leaves no room to draw: the
        // positions are then fixed, such as 2, 4, 6.
        const int posicao = passo > 0 ? sorteio_(low, low + passo) : low;
        posicoes_.push_back(posicao);
        low = posicao + 2;
    }
}

void SeparacaoLote::aplicar(ExecucaoLeitura& e, Caixa& c) {
    // A box that already failed is neither given a lot nor written to its pre-label.
    if (!c.vERRO.vazio()) return;

    const double ordem = e.Q_DetalhesProduto.param(QStringLiteral("ORDEM_PRODUCAO")).toDouble();
    const double sequencial = sql::Value(c.FSequencialProduto).toDouble();
    const double peso = c.Peso_Gravar;

    // 1. The destination of the box's order item.
    sql::Query& destino = e.Q_DestinoOP;
    destino.close();
    destino.setParam("id_tabela_pcp", ordem);
    destino.setParam("sequencial_produto", sequencial);
    destino.open();
    // Without a destination row, or with separation off, the box goes on unchanged. The production
    // date is demanded only after this, so such boxes can lack one.
    if (destino.eof() || numero(destino, "UTILIZA_SEPARACAO_LOTE") != 1) return;
    const platform::DateTime dia = diaProducao(c);
    const double idDestino = numero(destino, "ID_DESTINO_ABATE");
    const double maximoKgLote = numero(destino, "QTDE_MAXIMA_KG_LOTE");
    const double tempoParada = numero(destino, "TEMPO_PARADA_LOTE");
    const int coletaPrimeira = static_cast<int>(numero(destino, "COLETA_PRIMEIRA_CAIXA_LOTE"));
    const int coletaUltima = static_cast<int>(numero(destino, "COLETA_ULTIMA_CAIXA_LOTE"));
    const int coletaAleatoria = static_cast<int>(numero(destino, "COLETA_ALEATORIA_CAIXA_LOTE"));
    const int qtdeColeta = static_cast<int>(numero(destino, "QTDE_CAIXA_COLETA_LOTE"));
    const bool utilizaColeta = numero(destino, "UTILIZA_COLETA_LOTE") == 1;
    const double quantidadeProduzir = numero(destino, "QUANTIDADE_PRODUZIR");
    const bool controlePorOp = numero(destino, "CONTROLE_LOTE_POR_OP") == 1;
    const double pesoProduto = numero(destino, "PESO_LIQUIDO_PRODUTO");

    // 2. The newest lot of the product that day, its samples, and the newest box of this order.
    sql::Query& lote = e.Q_LoteSeparacao;
    auto abrirLote = [&](double id) {
        lote.close();
        lote.setParam("id_lote_separacao", id);
        lote.setParam("data_producao", dia);
        lote.setParam("sequencial_produto", sequencial);
        lote.open();
    };
    // Id 0 asks for the newest lot; step 6 calls this again with a real id to load the lot it
    // inserted.
    abrirLote(0);
    const bool haLote = !lote.eof();
    const double idLoteAtual = haLote ? numero(lote, "ID_LOTE_SEPARACAO") : 0;

    sql::Query& amostras = e.Q_PreEtiquetaQtdAmostra;
    amostras.close();
    amostras.setParam("id_lote_separacao", idLoteAtual);
    amostras.open();
    double qtdAmostras = amostras.eof() ? 0 : numero(amostras, "QTD_AMOSTRAS");

    sql::Query& pre = e.Q_PreEtiqueta;
    auto abrirPre = [&](double idPreEtiqueta, double idOrdem) {
        pre.close();
        pre.setParam("SEQUENCIAL_PRODUTO", sequencial);
        pre.setParam("ID_PRE_ETIQUETA", idPreEtiqueta);
        pre.setParam("ID_TABELA_PCP", idOrdem);
        pre.setParam("DATA_PRODUCAO", dia);
        pre.open();
    };
    // Searches by order with no pre-label id; step 7 searches the other way round and replaces
    // this row, so its values are copied into locals first.
    abrirPre(0, ordem);
    const bool haCaixa = !pre.eof();
    const double media = haCaixa ? numero(pre, "MEDIA_PESO_LIQUIDO") : 0;
    const double totalPeso = haCaixa ? numero(pre, "TOTAL_PESO_LIQUIDO") : 0;
    const double ultimaSequencia = haCaixa ? numero(pre, "ULTIMA_SEQUENCIA") : 0;
    const double criacaoUltima = haCaixa ? numero(pre, "DATA_CRIACAO") : 0;
    // The newest box of this order may sit in an older lot: it then says nothing of the current one.
    const bool caixaNoLoteAtual = haCaixa && haLote && numero(pre, "ID_LOTE_SEPARACAO") == idLoteAtual;

    // 3. One lot per order: the order must have room, and no other order may be left half done.
    if (controlePorOp) {
        // With 1000 to produce and 985 already weighed, a box of 20 would make 1005 and is
        // refused; one of 15 just fits.
        if (haLote && totalPeso + peso > quantidadeProduzir) {
            c.vERRO = kErro0021;
            return;
        }
        sql::Query& ativas = e.Q_BuscaOPAtiva;
        ativas.close();
        ativas.setParam("sequencial_produto", sequencial);
        ativas.setParam("id_linha_producao", c.vLinhaProducao);
        ativas.setParam("id_destino_abate", idDestino);
        ativas.setParam("data_producao", dia);
        ativas.open();
        // The box's own order is checked in a pass of its own, so error 21 wins over error 22
        // whatever order the rows come in.
        for (ativas.first(); !ativas.eof(); ativas.next()) {
            if (numero(ativas, "ID_TABELA_PCP") == ordem && numero(ativas, "RESTANTE") - peso < 0) {
                c.vERRO = kErro0021;
                return;
            }
        }
        for (ativas.first(); !ativas.eof(); ativas.next()) {
            const double restante = numero(ativas, "RESTANTE");
            // Another order blocks this one only if it was begun and still has room for more than
            // an average box: with an average of 20, 50 remaining blocks and 15 counts as done.
            // The average is that of this box's order, 0 before its first box.
            if (restante - media > 0 && numero(ativas, "PESO_LIQUIDO") > 0 && numero(ativas, "ID_TABELA_PCP") != ordem) {
                c.vERRO = Erro0022(ativas.field("ID_TABELA_PCP").asString(), restante);
                return;
            }
        }
    }

    // 4. Stay in the current lot while the box fits and the line has not paused too long.
    const platform::DateTime agora = database::DataHoraServidor();
    const double limiteAtual = haLote ? numero(lote, "PESO_LIMITE_LOTE") : 0;
    // Both moments are day numbers, so tempoParada is compared in days: 0.25 allows a pause of six
    // hours. A weight exactly at the limit still fits.
    const bool ficar = caixaNoLoteAtual && totalPeso + peso <= limiteAtual &&
                       agora.days() - criacaoUltima <= tempoParada;

    double idLote = 0;
    int sequencia = 0;
    double produzidoAntes = 0;  // the lot's weight before this box (a new lot: this box's)
    if (ficar) {
        // 5. Same lot: the box closes it when an average box would no longer fit.
        idLote = idLoteAtual;
        sequencia = static_cast<int>(ultimaSequencia) + 1;
        produzidoAntes = numero(lote, "PESO_PRODUZIDO");
        // With a limit of 1000, 960 weighed, a box of 20 and an average of 21, the next box would
        // reach 1001, so this one is the last and the lot gets "F" instead of "A".
        ultimaCaixa_ = totalPeso + peso + media > limiteAtual;
        executarAux(e.Q_Aux, QStringLiteral("lote_separacao_atualizar"),
                    {{"peso", peso},
                     {"situacao", ultimaCaixa_ ? QStringLiteral("F") : QStringLiteral("A")},
                     {"id_lote_separacao", idLote}});
    } else {
        // 6. A new lot with the day's next sequence; the previous one is closed.
        if (haLote)
            executarAux(e.Q_Aux, QStringLiteral("lote_separacao_fechar"), {{"id_lote_separacao", idLoteAtual}});
        // The sequence is looked up by day alone, without the product.
        e.Q_Aux.close();
        e.Q_Aux.setSql(textoSql(QStringLiteral("lote_separacao_maior_sequencia")));
        e.Q_Aux.setParam("data_producao", dia);
        e.Q_Aux.open();
        const double sequenciaLote = numero(e.Q_Aux, "SEQUENCIA_LOTE") + 1;
        e.Q_Aux.close();
        idLote = database::ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_SEPARACAO"));
        // Under order control the lot may hold the whole order; otherwise the destination's
        // maximum applies.
        const double limiteNovo = controlePorOp ? quantidadeProduzir : maximoKgLote;
        sql::Query& insere = e.Q_InsereLoteSeparacao;
        insere.close();
        insere.setParam("id_lote_separacao", idLote);
        insere.setParam("codigo_empresa", c.vEmpresa);
        insere.setParam("data_lote", c.data_producao.toDateTime());
        insere.setParam("sequencial_produto", sequencial);
        insere.setParam("sequencia_lote", sequenciaLote);
        insere.setParam("peso_limite_lote", limiteNovo);
        insere.setParam("peso_produzido", peso);
        // The first and last box flags add one sample each: 1 + 1 + 3 drawn gives 5. Step 8
        // compares the samples taken with this total.
        insere.setParam("total_amostras", coletaPrimeira + coletaUltima + qtdeColeta);
        insere.exec();
        sequencia = 1;
        // Needs resetting, as the member still holds the answer for the previous box.
        ultimaCaixa_ = false;
        produzidoAntes = peso;
        // The samples counted in step 2 belong to the closed lot; the new one has none yet.
        qtdAmostras = 0;
        // Until reopened, lote shows the closed lot; the draw below and step 8 need the new lot's
        // values.
        abrirLote(idLote);
        sortearPosicoes(qtdeColeta, numero(lote, "PESO_LIMITE_LOTE"), pesoProduto, coletaPrimeira);
    }

    // 7. Sample decision, starting from what the pre-label already holds.
    const double idPreEtiqueta = sql::Value(c.FNumeroCaixa).toDouble();
    abrirPre(idPreEtiqueta, 0);
    const bool preNoLote = !pre.eof();
    QString amostra = QStringLiteral("N");
    double amostraAutomatica = preNoLote ? numero(pre, "AMOSTRA_AUTOMATICA") : 0;
    sql::Value userSeparacao = preNoLote ? pre.field("USER_SEPARACAO_AMOSTRA").value() : sql::Value();
    sql::Value dataSeparacao = preNoLote ? pre.field("DATA_SEPARACAO_AMOSTRA").value() : sql::Value();
    const double totalPesoPropria = preNoLote ? numero(pre, "TOTAL_PESO_LIQUIDO") : 0;
    // The box is a sample as the first or last of its lot when those are collected, or when one
    // more average box would complete the order: 985 + 20 against 1000. That third case does not
    // depend on the flags.
    if (utilizaColeta) {
        bool eAmostra = (coletaPrimeira == 1 && sequencia == 1) || (coletaUltima == 1 && ultimaCaixa_) ||
                        produzidoAntes + media >= quantidadeProduzir;
        if (!eAmostra) {
            // The drawn positions count only with random collection on; with it off, a box that
            // met none of the cases above gets error 18 and still goes on to step 9.
            if (coletaAleatoria == 1)
                eAmostra = std::find(posicoes_.begin(), posicoes_.end(), sequencia) != posicoes_.end();
            else
                c.vERRO = kErro0018;
        }
        if (eAmostra) {
            amostra = QStringLiteral("S");
            amostraAutomatica = 1;
            dataSeparacao = agora;
            userSeparacao = database::UsuarioAtual();
            // Marks the box as a sample for the caller without returning, because its weight and
            // lot must still be saved.
            c.vERRO = kErro0020;
        }
    }

    // 8. The lot's last label: no sample missing, or the order is done, or the lot is full.
    const bool faltamAmostras = numero(lote, "TOTAL_AMOSTRAS") > qtdAmostras;
    // lote was not read again after the update in step 5, so in a kept lot this weight leaves out
    // the present box; in a new lot it includes it.
    const bool ordemAberta = numero(lote, "PESO_PRODUZIDO") + media < quantidadeProduzir;
    const bool cabeNoLote = totalPesoPropria + peso <= numero(lote, "PESO_LIMITE_LOTE");
    // The label is not the last only while all three conditions hold; a single false one gives 1.
    // With 5 samples planned and 2 taken, for example, the other two decide.
    const int ultimaEtiquetaLote = faltamAmostras && ordemAberta && cabeNoLote ? 0 : 1;

    // 9. The weighing goes into the pre-label, sampled boxes included.
    sql::Query& altera = e.Q_AlteraPreEtiqueta;
    altera.close();
    altera.setParam("peso_liquido", peso);
    altera.setParam("tara", c.p_tara);
    altera.setParam("pecas", Leitura::numeroPecas(c.FPecas));
    // Later boxes of this order depend on this link: step 2 reads the lot and creation date from
    // the order's newest pre-label to decide whether the lot goes on.
    altera.setParam("id_lote_separacao", idLote);
    altera.setParam("data_criacao", agora);
    altera.setParam("sequencia_etiqueta", sequencia);
    altera.setParam("amostra", amostra);
    altera.setParam("amostra_automatica", amostraAutomatica);
    altera.setParam("user_separacao_amostra", userSeparacao);
    altera.setParam("data_separacao_amostra", dataSeparacao);
    altera.setParam("ultima_etiqueta_lote", ultimaEtiquetaLote);
    altera.setParam("id_tabela_pcp", ordem);
    altera.setParam("id_pre_etiqueta", idPreEtiqueta);
    altera.exec();
}

}  // namespace station
