// Loading a workstation's peripheral parameters from the plant database.
#include <gtest/gtest.h>

#include <cmath>

#include "support/PlantDatabase.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "sql/Error.h"

namespace {

TEST(ParametrizacaoPerifericoDemo, DemoWorkstationsLoadTheirScaleAndReader) {
    PlantDatabase db(true);

    const TParametrizacaoPeriferico serial = CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 0);
    EXPECT_TRUE(serial.Parametrizado);
    EXPECT_EQ(serial.Balanca, QString::fromUtf8("GENÉRICA SERIAL"));
    EXPECT_EQ(serial.TipoRotinaBalanca, "G");
    EXPECT_EQ(serial.balancaComunicacao, "S");
    EXPECT_EQ(serial.PortaComunicacao, "COM3");
    // "ST,0021500kg" + CR: stable when position 1 is "S", seven weight digits from position 4,
    // three decimals, frames ended by CR.
    EXPECT_EQ(serial.CaracterEstab, "S");
    EXPECT_EQ(serial.PosicoesInicioEstab, 1);
    EXPECT_EQ(serial.PosicoesInicioPeso, 4);
    EXPECT_EQ(serial.TamanhoString, 7);
    EXPECT_EQ(serial.NumeroDecimais, 3);
    EXPECT_EQ(serial.CaracterInicio, 0);
    EXPECT_EQ(serial.CaracterFim, 13);
    EXPECT_EQ(serial.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(serial.BitsSegundos, 9600);
    EXPECT_EQ(serial.BitsDados, 8);
    EXPECT_EQ(serial.BitsParada, 1.0);
    EXPECT_EQ(serial.Paridade, ppNenhum);
    EXPECT_EQ(serial.ControleFluxo, cfNenhum);
    EXPECT_EQ(serial.PortaComunicacaoLeitor, "COM2");
    EXPECT_EQ(serial.StringInicioLeitor, "");
    EXPECT_EQ(serial.StringFimLeitor, "\r");
    EXPECT_EQ(serial.BitsSegundosLeitor, 9600);
    EXPECT_EQ(serial.ParidadeLeitor, ppNenhum);
    EXPECT_EQ(serial.detectar_porta_serial, 0);
    EXPECT_EQ(serial.id_parametro_balanca_item, sql::Value(1.0));
    EXPECT_EQ(serial.id_parametro_balanca, sql::Value(1.0));

    const TParametrizacaoPeriferico rede = CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO-REDE", 0);
    EXPECT_TRUE(rede.Parametrizado);
    EXPECT_EQ(rede.balancaComunicacao, "I");
    EXPECT_EQ(rede.balancaIP, "127.0.0.1");
    EXPECT_EQ(rede.balancaIpPorta, 9401);
    EXPECT_EQ(rede.CaracterInicio, 2);
    EXPECT_EQ(rede.TamanhoBuffer, 12);
    EXPECT_EQ(rede.PortaComunicacao, "");
    EXPECT_EQ(rede.id_parametro_balanca_item, sql::Value(2.0));

    // The same scale asked for by its item.
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 1), serial);
}

class ParametrizacaoPeriferico : public ::testing::Test {
protected:
    // A station row of company 1 with the given extra columns; its id is returned.
    void station(int id, const QString& estacao, const QString& columns = {}, const QString& values = {}) {
        db.exec(QString("insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao%1) "
                        "values (:id, 1, :estacao%2)")
                    .arg(columns.isEmpty() ? "" : ", " + columns, values.isEmpty() ? "" : ", " + values),
                {{"id", id}, {"estacao", estacao}});
    }
    void item(int id, int station, const QString& columns = {}, const QString& values = {}) {
        db.exec(QString("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                        "id_parametro_balanca%1) values (:id, :station%2)")
                    .arg(columns.isEmpty() ? "" : ", " + columns, values.isEmpty() ? "" : ", " + values),
                {{"id", id}, {"station", station}});
    }

    PlantDatabase db{false};
};

TEST_F(ParametrizacaoPeriferico, NoStationRowGivesTheDefaults) {
    station(1, "POSTO-1", "porta", "'COM4'");
    const TParametrizacaoPeriferico expected;
    EXPECT_FALSE(expected.Parametrizado);
    EXPECT_EQ(expected.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(expected.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_EQ(expected.id_parametro_balanca_item, sql::Value(0));
    EXPECT_EQ(expected.id_parametro_balanca.type(), sql::DataType::Integer);

    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "POSTO-2", 0), expected);   // other workstation
    EXPECT_EQ(CarregarParametrizacaoPeriferico(2, "POSTO-1", 0), expected);   // other company
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "POSTO-1", 99), expected);  // no such item
}

TEST_F(ParametrizacaoPeriferico, StationWithoutItemsGivesItsOwnScale) {
    station(1, "POSTO-1", "balanca, porta, bits_segundos, paridade, controle_fluxo, utiliza_estabilizacao_balanca",
            "'toledo prix', 'com4', 4800, 'par', 'hardware', NULL");
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.Balanca, "TOLEDO PRIX");
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.PortaComunicacao, "COM4");
    EXPECT_EQ(p.BitsSegundos, 4800);
    EXPECT_EQ(p.Paridade, ppPar);
    EXPECT_EQ(p.ControleFluxo, cfHardware);
    EXPECT_EQ(p.balancaComunicacao, "");
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);  // a found row's null column reads 0
    EXPECT_EQ(p.id_parametro_balanca_item, sql::Value(0.0));
    EXPECT_EQ(p.id_parametro_balanca, sql::Value(1.0));
}

TEST_F(ParametrizacaoPeriferico, ItemOverridesTheStationAndFallsBackToStationAndModel) {
    db.exec("insert into korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, "
            "posicao_inicio_seq_pesagem, tamanho_seq_pesagem) values (7, 'Balança Ímpar', 'p', 2, 14, 3)");
    station(1, "POSTO-1", "balanca, porta, sleep, bits_segundos, tamanho_string, porta_leitor",
            "'MODELO DA ESTAÇÃO', 'COM4', 30, 9600, 6, 'com2'");
    item(10, 1, "id_balanca, padrao, comunicacao, porta, bits_segundos, forma_envio_peso, tamanho_buffer, ip_porta",
         "7, 1, 'S', NULL, 19200, NULL, 40, 40000");
    item(11, 1, "id_balanca, padrao, comunicacao, porta, forma_envio_peso, tamanho_seq_pesagem",
         "NULL, 0, 'I', 'COM9', 5, 8");

    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    EXPECT_EQ(p.PortaComunicacao, "COM4");          // item's null port: the station's
    EXPECT_EQ(p.BitsSegundos, 19200);               // the item's own
    EXPECT_EQ(p.TempoEspera, 30);
    EXPECT_EQ(p.TamanhoString, 6);
    EXPECT_EQ(p.FormaEnvioPeso, 2);                 // item's null: the model's
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 14);
    EXPECT_EQ(p.TamanhoIndicadorPesagem, 3);
    EXPECT_EQ(p.Balanca, QString::fromUtf8("BALANÇA ÍMPAR"));
    EXPECT_EQ(p.TipoRotinaBalanca, "P");
    EXPECT_EQ(p.TamanhoBuffer, 40);
    EXPECT_EQ(p.PortaComunicacaoLeitor, "COM2");
    EXPECT_EQ(p.id_parametro_balanca_item, sql::Value(10.0));
    // 16 bits, signed: the field wraps, the TCP port taken from it does not.
    EXPECT_EQ(p.balancaIpPorta, static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(PortaTcpBalanca(p), 40000);

    const TParametrizacaoPeriferico second = CarregarParametrizacaoPeriferico(1, "POSTO-1", 11);
    EXPECT_EQ(second.PortaComunicacao, "COM9");
    EXPECT_EQ(second.balancaComunicacao, "I");
    EXPECT_EQ(second.FormaEnvioPeso, 5);
    EXPECT_EQ(second.TamanhoIndicadorPesagem, 8);
    EXPECT_EQ(second.Balanca, QString::fromUtf8("MODELO DA ESTAÇÃO"));  // no model: the station's name
    EXPECT_EQ(second.TipoRotinaBalanca, "G");
    EXPECT_EQ(second.BitsSegundos, 9600);
}

TEST_F(ParametrizacaoPeriferico, ItemWithoutDefaultMarkCountsAsTheDefault) {
    station(1, "POSTO-1");
    item(10, 1, "padrao, porta", "NULL, 'COM6'");
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "POSTO-1", 0).PortaComunicacao, "COM6");
    station(2, "POSTO-2");
    item(20, 2, "padrao, porta", "0, 'COM6'");
    // Only a non-default item: the station has no default scale at all.
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(1, "POSTO-2", 0).Parametrizado);
    EXPECT_TRUE(CarregarParametrizacaoPeriferico(1, "POSTO-2", 20).Parametrizado);
}

TEST_F(ParametrizacaoPeriferico, TextColumnsFollowTheirRules) {
    station(1, "POSTO-1",
            "caracter_estab, caracter_zerada, variacao_verificacao_peso, bits_parada, equip_clas_bits_parada, "
            "paridade, paridade_leitor, paridade_leitor_2, equip_clas_paridade, controle_fluxo, "
            "controle_fluxo_leitor, porta_leitor_ph, equip_clas_porta, tipo_leitor, string_inicio_leitor, "
            "mascara_string_peso, usa_spool_impressao_etiqueta, equip_clas_confirmacao_auto, armazena_buffer",
            "'ST', '', 0.5, 1.5, 1.5, 'ímpar', 'IMPAR', '', 'marca', 'XON/XOFF', 'software', 'com1', "
            "'/dev/ttyUSB0', 'serial', 'ab', '0.000 Kg', 1, 2, 1");
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    EXPECT_EQ(p.CaracterEstab, "S");
    EXPECT_EQ(p.CaracterOsc, "");
    EXPECT_NE(p.VariacaoVerificacaoPeso, 0.5);
    EXPECT_EQ(p.VariacaoVerificacaoPeso, std::trunc(p.VariacaoVerificacaoPeso));
    EXPECT_EQ(p.BitsParada, 1.5);
    EXPECT_EQ(p.EquipClasBitsParada, 2.0);  // read as a whole number
    EXPECT_EQ(p.Paridade, ppImpar);
    EXPECT_EQ(p.ParidadeLeitor, ppEspaco);
    EXPECT_EQ(p.ParidadeLeitor2, ppEspaco);
    EXPECT_EQ(p.ParidadeLeitorPH, ppEspaco);  // null
    EXPECT_EQ(p.EquipClasParidade, ppMarca);
    EXPECT_EQ(p.ControleFluxo, cfNenhum);
    EXPECT_EQ(p.ControleFluxoLeitor, cfSoftware);
    EXPECT_EQ(p.PortaComunicacaoLeitorPH, "COM1");
    EXPECT_EQ(p.EquipClasPortaComunicacao, "/dev/ttyUSB0");  // a path keeps its letter case
    EXPECT_EQ(p.TipoLeitor, "serial");                       // other texts as stored
    EXPECT_EQ(p.StringInicioLeitor, "ab");
    EXPECT_EQ(p.MascaraStringPeso, "0.000 Kg");
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_FALSE(p.EquipClasConfirmacaoAuto);  // only 1 is true
    EXPECT_TRUE(p.ArmazenaBuffer);
}

TEST(ParametrizacaoPerifericoTexto, ParityAndFlowControlTexts) {
    const struct {
        const char* text;
        TParidadePeriferico parity;
    } parities[] = {{"Nenhum", ppNenhum}, {"par", ppPar},     {"ímpar", ppImpar},  {"ÍMPAR", ppImpar},
                    {"IMPAR", ppEspaco},  {"Marca", ppMarca}, {"Espaço", ppEspaco}, {"", ppEspaco},
                    {" PAR", ppEspaco}};
    for (const auto& c : parities) EXPECT_EQ(ParidadeDoTexto(QString::fromUtf8(c.text)), c.parity) << c.text;

    const struct {
        const char* text;
        TControleFluxo flow;
    } flows[] = {{"nenhum", cfNenhum}, {"Hardware", cfHardware}, {"SOFTWARE", cfSoftware},
                 {"XON/XOFF", cfNenhum}, {"", cfNenhum}};
    for (const auto& c : flows) EXPECT_EQ(ControleFluxoDoTexto(QString::fromUtf8(c.text)), c.flow) << c.text;
}

TEST_F(ParametrizacaoPeriferico, DatabaseErrorsReachTheCaller) {
    station(1, "POSTO-1");
    db.exec("alter table korva_pcp.balanca rename column rotina to rotina_antiga");
    EXPECT_THROW(CarregarParametrizacaoPeriferico(1, "POSTO-1", 0), sql::Error);
}

}  // namespace
