// The validation rules of a label: each one's message and font, which rules are skipped, and
// the order item that the last box closes.
#include <functional>

#include "support/BoxesFixture.h"
#include "labels/ValidacaoEtiqueta.h"

namespace {

using labels::ValidarEtiqueta;

// The time of day is dropped, so any moment of a day gives the same text as the one in the
// messages.
QString dia(platform::DateTime d) { return d.date().toString("dd/MM/yyyy"); }

class ValidacaoTest : public BoxesFixture {
public:
    // The lambdas of the rule table are not members of the fixture, so they reach the database and
    // the current day through these public wrappers.
    void sql(const QString& s) { exec(s); }
    platform::DateTime diaDeHoje() const { return hoje; }

protected:
    // Validates the record and returns the messages the operator saw.
    std::vector<platform::RecordedMessage> validar(const labels::TEtiqueta& e, bool* valida = nullptr) {
        // Some tests validate twice. Without this the second call would also return the messages
        // of the first.
        platform::clearRecordedMessages();
        // The verdict is not a return value: ValidarEtiqueta leaves it in the job's validouEtq, so
        // the job must live until that is read.
        auto j = job(e);
        ValidarEtiqueta(j);
        if (valida) *valida = j.validouEtq;
        return mensagens();
    }
    // Reads the status back from the database, so a call after validar shows what the validation
    // itself wrote to the item.
    QString situacaoItem(int item) {
        return one("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = :i", {{"i", item}}).toString();
    }
};

TEST_F(ValidacaoTest, ValidBoxPassesWithEveryRuleOn) {
    labels::TEtiqueta e = etiquetaValida();
    // The limits below are set around the values of the valid label, which has 10 pieces and
    // weighs 20 kg: 1 to 40 pieces and 10 to 30 kg. A change to etiquetaValida can therefore break
    // this test without any change to the rules.
    e.validaTara = e.validaPeso = e.validaQtdMinima = e.validaQtdMaxima = true;
    e.qtdPcMinima = 1;
    e.qtdPcMaxima = 40;
    e.validaIdiomaProduto = true;
    e.validaPesoMinimoMaximo = true;
    e.pesoMinimo = 10;
    e.pesoMaximo = 30;
    e.validarDataValidade = true;
    e.utilizaRendimento = true;
    e.producao = 1;
    e.OrdemProducaoGenerica = true;
    bool valida = false;
    EXPECT_TRUE(validar(e, &valida).empty());
    EXPECT_TRUE(valida);
}

struct CasoRegra {
    const char* nome;
    // The cases are built when the tests are registered, before any fixture or database exists.
    // They therefore hold functions, which run inside the test and get its fixture, instead of
    // finished labels and texts.
    std::function<void(ValidacaoTest&, labels::TEtiqueta&)> preparar;
    std::function<QString(ValidacaoTest&)> mensagem;
    int fonte;
};

// ValidacaoTest already derives from the test base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class RegrasQueRejeitam : public ValidacaoTest, public ::testing::WithParamInterface<CasoRegra> {};

TEST_P(RegrasQueRejeitam, ShowTheirMessageOnce) {
    labels::TEtiqueta e = etiquetaValida();
    // Starts from a label that passes and lets the case spoil it. The preparation may change the
    // label, the database or both, so it must run before validar.
    GetParam().preparar(*this, e);
    bool valida = true;

    const auto msgs = validar(e, &valida);

    EXPECT_FALSE(valida);
    // Exactly one message shows that the validation stopped at the broken rule. The check must be
    // fatal, because the lines below index the first element.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, GetParam().mensagem(*this));
    EXPECT_EQ(msgs[0].fontSize, GetParam().fonte);
    EXPECT_TRUE(msgs[0].errorSound);
}

QString texto(const char* s) { return QString::fromUtf8(s); }
// Wraps a constant text in the function type the table expects. The lambda keeps just the pointer,
// so the argument must outlive the tests, as string literals do.
auto fixo(const char* s) {
    return [s](ValidacaoTest&) { return texto(s); };
}

INSTANTIATE_TEST_SUITE_P(
    Validacao, RegrasQueRejeitam,
    ::testing::Values(
        CasoRegra{"PecasRastreaveis",
                  [](ValidacaoTest& t, labels::TEtiqueta& e) {
                      // No raw material entered the order: every piece is too many.
                      t.sql("delete from korva_pec.pesagem_desossa");
                      // With no weighing rows the remaining quantity is 0, so the label's 10
                      // pieces exceed it. Both numbers appear in the message.
                      e.validaPcPrdRastreabilidade = true;
                  },
                  fixo("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (10) ultrapassou a "
                       "quantidade restante possível(0) em Relação a Matéria Prima que Entrou na Produção!"),
                  18},
        CasoRegra{"CodigoDeFabrica",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      // On a line of origin "T" the factory code is demanded once it has to go
                      // into the bar code. Without that second flag such a line passes, as
                      // FactoryCodeLineSkipsTheOrderRules shows.
                      e.origemProcessoLinha = "T";
                      e.imprimeCodigoFabricaCodBar = true;
                      e.idLinhaProducao = 3;
                  },
                  fixo("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
                       "código => 3"),
                  20},
        CasoRegra{"OrdemInexistente", [](ValidacaoTest&, labels::TEtiqueta& e) { e.idTabelaPcp = 999; },
                  fixo("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        CasoRegra{"OrdemNula", [](ValidacaoTest&, labels::TEtiqueta& e) { e.idTabelaPcp = {}; },
                  fixo("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        CasoRegra{"LoteInexistente", [](ValidacaoTest&, labels::TEtiqueta& e) { e.numeroLote = 1; }, fixo("Informe o Lote!"), 35},
        CasoRegra{"ProdutoEmBranco", [](ValidacaoTest&, labels::TEtiqueta& e) { e.codigoProduto = "  "; },
                  fixo("Informe o Produto!"), 35},
        CasoRegra{"SemPecas", [](ValidacaoTest&, labels::TEtiqueta& e) { e.qtdPC = 0; }, fixo("Informe a Quantidade de Peças!"), 35},
        CasoRegra{"TaraNegativa",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      e.validaTara = true;
                      // Just below zero, so a check that rounds the tare to whole numbers would
                      // miss it.
                      e.tara = -0.01;
                  },
                  fixo("Tara inválida, não pode ser negativa!"), 30},
        CasoRegra{"PesoZerado",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      e.validaPeso = true;
                      e.pesoLiquido = 0;
                  },
                  fixo("Peso inválido!\rPeso 0(zerado)!"), 30},
        CasoRegra{"AbaixoDoMinimo",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      // One more than the label's 10 pieces, so the box is short by a single
                      // piece.
                      e.validaQtdMinima = true;
                      e.qtdPcMinima = 11;
                  },
                  fixo("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 11 )"), 20},
        CasoRegra{"AcimaDoMaximo",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      // One less than the label's 10 pieces, so the box is over by a single piece.
                      e.validaQtdMaxima = true;
                      e.qtdPcMaxima = 9;
                  },
                  fixo("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 9 )"), 20},
        CasoRegra{"ItemEmPausa",
                  [](ValidacaoTest& t, labels::TEtiqueta&) {
                      // The status is read from the item's row and not from the label, so the case
                      // changes the database and leaves the label valid.
                      t.sql("update korva_pcp.item_tabela_pcp set situacao = 'P' where id_item_tabela_pcp = 11");
                  },
                  fixo("Item em Pausa!"), 35},
        CasoRegra{"ItemConcluido",
                  [](ValidacaoTest& t, labels::TEtiqueta&) {
                      // 'C' is also the status that the validation itself writes when a box goes
                      // beyond the plan, so the next box of such an item ends here.
                      t.sql("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 11");
                  },
                  fixo("Item já concluído!"), 35},
        CasoRegra{"ProducaoManual",
                  [](ValidacaoTest& t, labels::TEtiqueta&) {
                      // A produced quantity stored on the item itself counts as production entered
                      // by hand, and the item then takes no boxes.
                      t.sql("update korva_pcp.item_tabela_pcp set quantidade_produzida = 3 where id_item_tabela_pcp = 11");
                  },
                  fixo("Operação não permitida! Já existe lançamento de produção manual para este produto 10101 e OP 1 !"),
                  18},
        CasoRegra{"RetornoAlemDoProgramado",
                  [](ValidacaoTest& t, labels::TEtiqueta& e) {
                      // The item is planned at 5000 kg. The returned 4990 kg alone would fit, but
                      // with the 20 kg box recorded here they make 5010 kg.
                      t.sql("insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, "
                            "id_tabela_pcp, id_item_tabela_pcp) values (1, 1, 20, 1, 11)");
                      e.OrdemProducaoGenerica = true;
                      e.etiquetaRetornoMateriaPrima = true;
                      e.pesoRetornoMateriaPrima = 4990;
                  },
                  fixo("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35},
        CasoRegra{"IdiomaSemDescricao",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      // The product has no description in language 2. The valid box test turns on
                      // the same rule and keeps the label's own language, which passes.
                      e.validaIdiomaProduto = true;
                      e.idIdioma = 2;
                  },
                  fixo("Idioma não cadastrado para o produto selecionado!"), 20},
        CasoRegra{"PesoForaDaFaixa",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      e.validaPesoMinimoMaximo = true;
                      e.pesoMinimo = 10;
                      // One gram below the label's 20 kg. The message prints three decimals, so
                      // the limit 10 is expected as 10.000.
                      e.pesoMaximo = 19.999;
                  },
                  fixo("Peso inválido!\rDeve estar entre 10.000 Kg e 19.999 Kg"), 23},
        CasoRegra{"AlemDoHorizonteDeEstoque",  // the demo allows 30 days ahead
                  [](ValidacaoTest& t, labels::TEtiqueta& e) {
                      // Despite its name, this switch brings in the rule on the production date.
                      // The expiry rule works without it, as the case Vencida shows.
                      e.validarDataValidade = true;
                      e.dataProducao = platform::DateTime(t.diaDeHoje().days() + 31);
                  },
                  [](ValidacaoTest& t) {
                      // The text names the rejected date, 31 days ahead, and the last accepted
                      // one, 30 days ahead. Both depend on the day of the run, so the text is put
                      // together inside the test.
                      return "Data de Produção(" + dia(platform::DateTime(t.diaDeHoje().days() + 31)) +
                             texto(") inválida!!\rA maior data possível setada nos parâmetros de Materiais (parâmetro "
                                   "\"Dias Futuro Estoque\") é ") +
                             dia(platform::DateTime(t.diaDeHoje().days() + 30)) +
                             texto(".\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção.");
                  },
                  20},
        CasoRegra{"Vencida",
                  [](ValidacaoTest& t, labels::TEtiqueta& e) { e.dataValidade = platform::DateTime(t.diaDeHoje().days() - 1); },
                  [](ValidacaoTest& t) {
                      // The preparation turns no switch on: an expiry date of yesterday is enough
                      // to reject the label.
                      return "Data de Validade(" + dia(platform::DateTime(t.diaDeHoje().days() - 1)) + texto(") inválida!!");
                  },
                  20},
        CasoRegra{"OrdemNaoIniciada",
                  [](ValidacaoTest& t, labels::TEtiqueta& e) {
                      // An order counts as started through its rows in the hours history, so
                      // deleting them makes order 1 look as if it had not begun.
                      t.sql("delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1");
                      e.utilizaRendimento = true;
                  },
                  fixo("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25},
        CasoRegra{"SemParametroDeRendimento",
                  [](ValidacaoTest&, labels::TEtiqueta& e) {
                      // Yield control passes for the product of the valid label, so the case moves
                      // to another product. Its sequence number and code are changed together to
                      // keep the label consistent.
                      e.utilizaRendimento = true;
                      e.producao = 1;
                      e.sequencialProduto = 7;
                      e.codigoProduto = "90001";
                  },
                  fixo("Rendimento ativado!!!\rProduto 90001 não possui \"parâmetro de rendimento\" cadastrado.\r"
                       "Processo abortado!"),
                  25},
        CasoRegra{"RetornoComOrdemNaoIniciada",
                  [](ValidacaoTest& t, labels::TEtiqueta& e) {
                      t.sql("delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1");
                      // The same message as OrdemNaoIniciada but by another way: yield control is
                      // left alone, and the return of raw material on a line of origin "P" asks
                      // for a started order.
                      e.origemProcessoLinha = "P";
                      e.etiquetaRetornoMateriaPrima = true;
                  },
                  fixo("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ValidacaoTest, FactoryCodeLineSkipsTheOrderRules) {
    labels::TEtiqueta e = etiquetaValida();
    e.origemProcessoLinha = "T";
    // From here on the label breaks the rules for order, lot, product, pieces and weight, each of
    // which rejects a label in the table above. Origin "T" alone must keep them from running.
    e.idTabelaPcp = 999;
    e.numeroLote = 1;
    e.codigoProduto = "";
    e.qtdPC = 0;
    e.validaPeso = true;
    e.pesoLiquido = 0;
    bool valida = false;
    EXPECT_TRUE(validar(e, &valida).empty());
    EXPECT_TRUE(valida);
}

TEST_F(ValidacaoTest, ReprocessAndReclassifyOperationsSkipTheOrderRulesButNotExpiry) {
    for (const char* operacao : {"RE", "RP"}) {
        labels::TEtiqueta e = etiquetaValida();
        e.operacaoProcessoTela = operacao;
        e.idTabelaPcp = 999;
        e.numeroLote = 1;
        e.qtdPC = 0;
        // The language rule is switched on with a language that has no description, so the empty
        // result shows that these operations skip it too.
        e.validaIdiomaProduto = true;
        e.idIdioma = 2;
        EXPECT_TRUE(validar(e).empty()) << operacao;

        // The same label is validated again with yesterday as its expiry. The single message shows
        // that the expiry rule still runs while the broken order, lot and pieces stay ignored.
        e.dataValidade = platform::DateTime(hoje.days() - 1);
        const auto msgs = validar(e);
        ASSERT_EQ(msgs.size(), 1u) << operacao;
        EXPECT_TRUE(msgs[0].text.startsWith("Data de Validade(")) << operacao;
    }
}

TEST_F(ValidacaoTest, FirstFailureWinsAndLaterRulesAreSkipped) {
    labels::TEtiqueta e = etiquetaValida();
    // Four faults at once: lot, product, expiry and language. The lot rule comes before the other
    // three, so its message is the one expected.
    e.numeroLote = 1;
    e.codigoProduto = "";
    e.dataValidade = platform::DateTime(hoje.days() - 1);
    e.validaIdiomaProduto = true;
    e.idIdioma = 2;
    const auto msgs = validar(e);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Informe o Lote!");
}

TEST_F(ValidacaoTest, ExpiryAtMidnightOfTodayIsRejected) {
    labels::TEtiqueta e = etiquetaValida();
    // The day starts at midnight, so a label that expires today is already refused. Vencida covers
    // the day before; this is the nearest rejected value.
    e.dataValidade = hoje;
    bool valida = true;
    const auto msgs = validar(e, &valida);
    EXPECT_FALSE(valida);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Data de Validade(" + dia(hoje) + QStringLiteral(") inválida!!"));
}

TEST_F(ValidacaoTest, NoDaysAheadAcceptsTodayAndRejectsTomorrow) {
    exec("update korva_mat.parametro_materiais set dias_futuros_estoque = 0");
    labels::TEtiqueta e = etiquetaValida();
    e.validarDataValidade = true;
    // 0.9 of a day is 21:36 today. With zero days allowed it must still pass, so the time of day
    // does not count against the limit.
    e.dataProducao = platform::DateTime(hoje.days() + 0.9);
    EXPECT_TRUE(validar(e).empty());
    // Midnight of tomorrow, the first moment that is a day too late.
    e.dataProducao = platform::DateTime(hoje.days() + 1);
    const auto msgs = validar(e);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].text.startsWith("Data de Produção(" + dia(e.dataProducao) + ")"));
}

TEST_F(ValidacaoTest, WeightsOnTheLimitsPass) {
    labels::TEtiqueta e = etiquetaValida();
    e.validaPesoMinimoMaximo = true;
    // The label weighs 20 kg, here equal to the lower limit and below equal to the upper one. Both
    // limits belong to the accepted range.
    e.pesoMinimo = 20;
    e.pesoMaximo = 25;
    EXPECT_TRUE(validar(e).empty());
    e.pesoMinimo = 15;
    e.pesoMaximo = 20;
    EXPECT_TRUE(validar(e).empty());
}

TEST_F(ValidacaoTest, FailingItemQueryRejectsWithItsOwnText) {
    // Renaming the table makes the item query fail while the label itself stays valid.
    exec("ALTER TABLE korva_pcp.item_tabela_pcp RENAME TO item_renomeado");
    bool valida = true;
    const auto msgs = validar(etiquetaValida(), &valida);
    EXPECT_FALSE(valida);
    ASSERT_EQ(msgs.size(), 1u);
    // The database's own error text reaches the operator, which is why the table name is looked
    // for and not a fixed sentence. Font size 12 sets it apart from the rule messages, whose sizes
    // run from 18 to 35.
    EXPECT_TRUE(msgs[0].text.contains("item_tabela_pcp", Qt::CaseInsensitive)) << msgs[0].text.toStdString();
    EXPECT_EQ(msgs[0].fontSize, 12);
}

// Item 43 of order 4 (product 10301) is planned in units with 10 % tolerance; item 11 of order 1
// (product 10101) in kg, 5000 without tolerance.
struct CasoPlano {
    const char* nome;
    bool unidades;
    int caixas;          // boxes already recorded for the item
    double pesoCaixas;   // their weight each
    double pesoLiquido;  // this box
    // Item status after the validation: 'A' means that it is still open, 'C' that the box closed
    // it.
    const char* situacao;
};

class PlanoDoItem : public ValidacaoTest, public ::testing::WithParamInterface<CasoPlano> {};

TEST_P(PlanoDoItem, TheBoxBeyondThePlanClosesTheItemAndIsStillValid) {
    const CasoPlano& c = GetParam();
    labels::TEtiqueta e = etiquetaValida();
    e.OrdemProducaoGenerica = true;
    e.pesoLiquido = c.pesoLiquido;
    if (c.unidades) {
        // 100 units with 10 % tolerance allow 110. With 109 boxes recorded this one is the 110th
        // and the item stays open; with 110 recorded it is the 111th and closes it.
        exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = 100 where id_item_tabela_pcp = 43");
        // Order, item, product and unit must change together, or the label would point at an item
        // that belongs to another order or product.
        e.idTabelaPcp = 4;
        e.idItemTabelaPcp = 43;
        e.sequencialProduto = 6;
        e.codigoProduto = "10301";
        e.unidadeMedidaProduto = "U";
    }
    const int item = c.unidades ? 43 : 11;
    // Each row stands for one box of quantity 1. For the item in units the number of rows matters,
    // for the one in kilos the sum of the weights.
    for (int i = 1; i <= c.caixas; ++i)
        exec("insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, quantidade, id_tabela_pcp, "
             "id_item_tabela_pcp) values (:id, :p, :peso, 1, :o, :i)",
             {{"id", i}, {"p", e.sequencialProduto}, {"peso", c.pesoCaixas}, {"o", e.idTabelaPcp}, {"i", item}});
    bool valida = false;

    // Closing the item happens during validation but is no rejection: there is no message and the
    // box that went over the plan stays valid.
    EXPECT_TRUE(validar(e, &valida).empty());

    EXPECT_TRUE(valida);
    EXPECT_EQ(situacaoItem(item), c.situacao);
}

// In kilos the plan is 5000 with no tolerance: 4980 + 20 reaches it exactly and leaves the item
// open, 4980 + 20.5 = 5000.5 closes it.
INSTANTIATE_TEST_SUITE_P(Validacao, PlanoDoItem,
                         ::testing::Values(CasoPlano{"UnitsWithinTolerance", true, 109, 20, 20, "A"},
                                           CasoPlano{"UnitsBeyondTolerance", true, 110, 20, 20, "C"},
                                           CasoPlano{"KilosReachingThePlan", false, 1, 4980, 20, "A"},
                                           CasoPlano{"KilosBeyondThePlan", false, 1, 4980, 20.5, "C"}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
