// Loading a workstation's peripheral parameters from the plant database, and what the demo
// plant's parameters make of its scale and reader.
#include <gtest/gtest.h>

#include <cmath>

#include <QSignalSpy>
#include <tuple>
#include <vector>

#include "devices/Portas.h"
#include "devices/TBalanca.h"
#include "devices/TComDataPacket.h"
#include "support/BalancaDemo.h"
#include "support/PlantFixture.h"
#include "support/PortEnvironment.h"
#include "support/PseudoTerminal.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "sql/Error.h"

using devices::AbrirPortaBalanca;
using devices::AbrirPortaLeitor;
using devices::CarregarParametrizacaoPeriferico;
using devices::ControleFluxoDoTexto;
using devices::ParidadeDoTexto;
using devices::PortaTcpBalanca;
using devices::TBalanca;
using devices::TComDataPacket;
using devices::TComPort;
using devices::TControleFluxo;
using devices::TParametrizacaoPeriferico;
using devices::TParidadePeriferico;
using devices::cfHardware;
using devices::cfNenhum;
using devices::cfSoftware;
using devices::ppEspaco;
using devices::ppImpar;
using devices::ppMarca;
using devices::ppNenhum;
using devices::ppPar;

namespace {

// The decoder set up from a record the way the station sets up its generic scale.
TBalanca decodificador(const TParametrizacaoPeriferico& p) {
    // Positions, lengths and counts are narrowed to 16 bits on their way into the decoder, so a
    // value above 32767 in the record would wrap.
    TBalanca b;
    b.setPosicaoCaracterEstabilizacao(static_cast<std::int16_t>(p.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(p.CaracterEstab);
    b.setPosicaoInicioPeso(static_cast<std::int16_t>(p.PosicoesInicioPeso));
    b.setTamanhoPeso(static_cast<std::int16_t>(p.TamanhoString));
    b.setCasasDecimaisPeso(static_cast<std::int16_t>(p.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(static_cast<std::int16_t>(p.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(static_cast<std::int16_t>(p.QuantidadeVerificacaoPeso));
    // Only the value 1 turns the protocol on; 0 and any other number leave it off.
    b.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    b.setTamanhoBuffer(static_cast<std::int16_t>(p.TamanhoBuffer));
    b.setCaracterInicioString(p.CaracterInicio);
    return b;
}

// Code 0 stands for no character and must give an empty string, since QChar(0) would give a string
// of length one that the splitter would look for in the stream.
QString caracter(std::int32_t codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); }

struct Leitura {
    double peso;
    bool estavel;
    // Lets whole lists of readings be compared at once, so a missing, extra or swapped reading
    // fails as well. The weights are compared exactly.
    bool operator==(const Leitura&) const = default;
};

// The demo plant's workstations, with their own serial device folder for the scale and reader.
class ParametrizacaoPerifericoDemo : public PortEnvironment {
protected:
    PlantDatabase db{Plant::Demo};
};

TEST_F(ParametrizacaoPerifericoDemo, SerialScaleFramesGiveTheWeight) {
    // Item 0 asks for the station's default scale.
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.TipoRotinaBalanca, "G");  // the generic decoder
    EXPECT_EQ(p.balancaComunicacao, "S");

    // The scale on COM3 opens from the record, and its splitter cuts frames at the record's
    // end character, as the station sets them up.
    PseudoTerminal com(devices(), "COM3");
    ASSERT_TRUE(com.ready());
    TComPort porta;
    TComDataPacket splitter;
    splitter.setComPort(&porta);
    // The marks are set before the port opens, because setting a string drops what is buffered.
    splitter.setStartString(caracter(p.CaracterInicio));
    splitter.setStopString(caracter(p.CaracterFim));
    // Connected before the port is opened, so the first frame is counted too.
    QSignalSpy packets(&splitter, &TComDataPacket::packet);
    ASSERT_TRUE(AbrirPortaBalanca(&porta, p));
    EXPECT_TRUE(messages().empty());

    // Three frames go out in one write, so it is the splitter that has to separate them at the end
    // character.
    com.send("ST,0021500kg\rUS,0021640kg\rST,0021640kg\r");
    while (packets.size() < 3) ASSERT_TRUE(packets.wait(10000)) << "the scale's frames did not arrive";
    TBalanca b = decodificador(p);
    std::vector<Leitura> lidas;
    for (const QList<QVariant>& packet : packets) {
        b.processarString(packet.at(0).toString().trimmed());
        EXPECT_TRUE(b.StringProcessada());
        lidas.push_back({b.Peso(), b.PesoEstavel()});
    }
    // ST marks a stable weight and US an unstable one. With three decimals 0021500 is 21.5 and
    // 0021640 is 21.64; the same weight appears twice because only its stability changed.
    EXPECT_EQ(lidas, (std::vector<Leitura>{{21.5, true}, {21.64, false}, {21.64, true}}));
}

TEST_F(ParametrizacaoPerifericoDemo, NetworkScaleChunksGiveTheWeight) {
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO-REDE", 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.balancaComunicacao, "I");
    EXPECT_EQ(p.balancaIP, "127.0.0.1");
    EXPECT_EQ(PortaTcpBalanca(p), 9401);

    // What a network scale sends: frames after STX, cut anywhere by the network.
    const QString stream = QString(QChar(2)) + "ST,0021500kg" + QChar(2) + "US,0000125kg" + QChar(2) + "ST,00";
    // No splitter is used here: the decoder collects the pieces itself in geraStringLeitura and
    // hands out a frame once it has one.
    TBalanca b = decodificador(p);
    std::vector<Leitura> lidas;
    // The stream has 32 characters, so it goes in as six pieces of 5 and one of 2. The first
    // frame's last character and the STX after it (positions 12 and 13) fall in the third piece,
    // those of the second (25 and 26) in the sixth.
    for (qsizetype i = 0; i < stream.size(); i += 5) {
        QString frame;
        b.geraStringLeitura(stream.mid(i, 5), frame);
        // An empty frame only means that more pieces are needed. Decoding it would be wrong, as an
        // empty text counts as a damaged frame.
        if (frame.isEmpty()) continue;
        b.processarString(frame);
        EXPECT_TRUE(b.StringProcessada()) << frame.toStdString();
        lidas.push_back({b.Peso(), b.PesoEstavel()});
    }
    EXPECT_EQ(lidas, (std::vector<Leitura>{{21.5, true}, {0.125, false}}));
    // The unfinished third frame stays in the decoder with its STX, ready for the next piece, and
    // gives no reading.
    EXPECT_EQ(b.StringSerial(), QString(QChar(2)) + "ST,00");
}

TEST_F(ParametrizacaoPerifericoDemo, ReaderCodesArriveAsPackets) {
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 0);
    PseudoTerminal com(devices(), "COM2");
    ASSERT_TRUE(com.ready());
    TComPort porta;
    TComDataPacket splitter;
    QSignalSpy packets(&splitter, &TComDataPacket::packet);
    // The splitter is passed in and gets no start or stop string from the test, so the cutting at
    // "\r" checked below comes from opening the reader's port.
    ASSERT_TRUE(AbrirPortaLeitor(&porta, &splitter, p));
    EXPECT_TRUE(messages().empty());
    com.send("0000101010000100001R10010\r0000101010000100002R10010\r");
    while (packets.size() < 2) ASSERT_TRUE(packets.wait(10000)) << "the reader's codes did not arrive";
    EXPECT_EQ(packets.at(0).at(0).toString(), "0000101010000100001R10010");
    EXPECT_EQ(packets.at(1).at(0).toString(), "0000101010000100002R10010");
}

TEST_F(ParametrizacaoPerifericoDemo, DemoScaleHelperIsTheDemoPlantsScale) {
    // The tests' stand-in for the demo scale decodes like the one built from the demo's rows.
    struct {
        const char* estacao;
        TBalanca ajudante;
    } casos[] = {{"ESTEIRA-DEMO", balancaDemo()}, {"ESTEIRA-DEMO-REDE", balancaDemoRede()}};
    // Not const, because decoding changes the helper's state.
    for (auto& c : casos) {
        SCOPED_TRACE(c.estacao);
        TBalanca b = decodificador(CarregarParametrizacaoPeriferico(1, c.estacao, 0));
        // The order matters, since both decoders keep their state between frames: the damaged
        // "ST,00-1500kg" follows a good weight, so what each one falls back on is compared too,
        // and the cut "ST,00" follows a zero.
        for (const char* frame : {"ST,0021500kg", "US,0021640kg", "ST,00-1500kg", "ST,0000000kg", "ST,00"}) {
            b.processarString(frame);
            c.ajudante.processarString(frame);
            EXPECT_EQ(b.Peso(), c.ajudante.Peso()) << frame;
            EXPECT_EQ(b.PesoEstavel(), c.ajudante.PesoEstavel()) << frame;
            EXPECT_EQ(b.StringProcessada(), c.ajudante.StringProcessada()) << frame;
        }
        // One whole frame and the start of another, so both the frame handed out and the rest that
        // is kept can be compared.
        const QString stream = QString(QChar(2)) + "ST,0021500kg" + QChar(2) + "ST,00";
        QString frameAjudante, frameDemo;
        b.geraStringLeitura(stream, frameDemo);
        c.ajudante.geraStringLeitura(stream, frameAjudante);
        EXPECT_EQ(frameDemo, frameAjudante);
        // A difference in the configured start character or buffer size could leave the frames
        // equal and show up only in what remains.
        EXPECT_EQ(b.StringSerial(), c.ajudante.StringSerial());
    }
    // The same scale asked for by its item.
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 1),
              CarregarParametrizacaoPeriferico(1, "ESTEIRA-DEMO", 0));
}

// Starts from an empty plant, so each test sees just the rows it adds through station() and
// item().
class ParametrizacaoPeriferico : public ::testing::Test {
protected:
    // A station row of company 1 with the given extra columns; its id is returned.
    void station(int id, const QString& estacao, const QString& columns = {}, const QString& values = {}) {
        // The extra columns and values are pasted into the statement as SQL, so they must match in
        // number and order, and texts need their own quotes. Both places are filled by a single
        // arg call, so a percent mark inside the columns is not replaced again. Only the id and
        // the name are bound.
        db.exec(QString("insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao%1) "
                        "values (:id, 1, :estacao%2)")
                    .arg(columns.isEmpty() ? "" : ", " + columns, values.isEmpty() ? "" : ", " + values),
                {{"id", id}, {"estacao", estacao}});
    }
    // Columns that are not named stay at the table's own default, which is how the tests below
    // make an item fall back to its station or model.
    void item(int id, int station, const QString& columns = {}, const QString& values = {}) {
        db.exec(QString("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                        "id_parametro_balanca%1) values (:id, :station%2)")
                    .arg(columns.isEmpty() ? "" : ", " + columns, values.isEmpty() ? "" : ", " + values),
                {{"id", id}, {"station", station}});
    }

    PlantDatabase db{Plant::Empty};
};

TEST_F(ParametrizacaoPeriferico, NoStationRowGivesTheDefaults) {
    station(1, "POSTO-1", "porta", "'COM4'");
    // Each entry misses the stored row by one key only, so a lookup that ignored the company, the
    // workstation or the item would be caught.
    for (const auto& [empresa, estacao, item] : {std::tuple{1, "POSTO-2", 0},  // other workstation
                                                 std::tuple{2, "POSTO-1", 0},  // other company
                                                 std::tuple{1, "POSTO-1", 99}}) {  // no such item
        const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(empresa, estacao, item);
        EXPECT_FALSE(p.Parametrizado) << estacao << " " << empresa << " " << item;
        // The complete record is compared with a fresh one, so COM4 or anything else from the
        // existing row may not leak into the defaults.
        EXPECT_EQ(p, TParametrizacaoPeriferico{}) << estacao << " " << empresa << " " << item;
    }
}

TEST_F(ParametrizacaoPeriferico, StationWithoutItemsGivesItsOwnScale) {
    station(1, "POSTO-1", "balanca, porta, bits_segundos, paridade, controle_fluxo, utiliza_estabilizacao_balanca",
            "'toledo prix', 'com4', 4800, 'par', 'hardware', NULL");
    // A station that has no items at all still counts as configured when item 0 is asked for.
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    EXPECT_TRUE(p.Parametrizado);
    // The scale's name and the port are stored in lower case and come back in upper case.
    EXPECT_EQ(p.Balanca, "TOLEDO PRIX");
    // With neither an item nor a model to name a routine, the record gets "G".
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.SerialBalanca.PortaComunicacao, "COM4");
    EXPECT_EQ(p.SerialBalanca.BitsSegundos, 4800);
    EXPECT_EQ(p.SerialBalanca.Paridade, ppPar);
    EXPECT_EQ(p.SerialBalanca.ControleFluxo, cfHardware);
    // The station row is not given a way of communicating, so the text is empty rather than "S".
    EXPECT_EQ(p.balancaComunicacao, "");
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);  // a found row's null column reads 0
    // The item id 0 tells that the values come from the station row alone; the station's own id is
    // filled in.
    EXPECT_EQ(p.id_parametro_balanca_item, sql::Value(0.0));
    EXPECT_EQ(p.id_parametro_balanca, sql::Value(1.0));
}

TEST_F(ParametrizacaoPeriferico, ItemOverridesTheStationAndFallsBackToStationAndModel) {
    // The model supplies the routine and the indicator's position and length, which items 10 and
    // 11 can take over or override.
    db.exec("insert into korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, "
            "posicao_inicio_seq_pesagem, tamanho_seq_pesagem) values (7, 'Balança Ímpar', 'p', 2, 14, 3)");
    station(1, "POSTO-1", "balanca, porta, sleep, bits_segundos, tamanho_string, porta_leitor",
            "'MODELO DA ESTAÇÃO', 'COM4', 30, 9600, 6, 'com2'");
    item(10, 1, "id_balanca, padrao, comunicacao, porta, bits_segundos, forma_envio_peso, tamanho_buffer, ip_porta",
         "7, 1, 'S', NULL, 19200, NULL, 40, 40000");
    // This item names no model and is not the default, so it is reached only by its id, and what
    // it leaves out can come from the station alone.
    item(11, 1, "id_balanca, padrao, comunicacao, porta, forma_envio_peso, tamanho_seq_pesagem",
         "NULL, 0, 'I', 'COM9', 5, 8");

    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    EXPECT_EQ(p.SerialBalanca.PortaComunicacao, "COM4");          // item's null port: the station's
    EXPECT_EQ(p.SerialBalanca.BitsSegundos, 19200);               // the item's own
    // The item sets neither the wait nor the weight's length, so both are the station's, 30 and 6.
    EXPECT_EQ(p.TempoEspera, 30);
    EXPECT_EQ(p.TamanhoString, 6);
    EXPECT_EQ(p.FormaEnvioPeso, 2);                 // item's null: the model's
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 14);
    EXPECT_EQ(p.TamanhoIndicadorPesagem, 3);
    // Two names compete here, and the model's wins over the station's. The accented letters are
    // put in upper case too.
    EXPECT_EQ(p.Balanca, QString::fromUtf8("BALANÇA ÍMPAR"));
    EXPECT_EQ(p.TipoRotinaBalanca, "P");
    EXPECT_EQ(p.TamanhoBuffer, 40);
    EXPECT_EQ(p.SerialLeitor.PortaComunicacao, "COM2");
    EXPECT_EQ(p.id_parametro_balanca_item, sql::Value(10.0));
    // 16 bits, signed: the field wraps, the TCP port taken from it does not.
    EXPECT_EQ(p.balancaIpPorta, static_cast<std::int16_t>(40000 - 65536));
    // 40000 does not fit into 16 signed bits and is held as 40000 - 65536 = -25536;
    // PortaTcpBalanca has to turn that back into 40000 before a connection can use it.
    EXPECT_EQ(PortaTcpBalanca(p), 40000);

    const TParametrizacaoPeriferico second = CarregarParametrizacaoPeriferico(1, "POSTO-1", 11);
    EXPECT_EQ(second.SerialBalanca.PortaComunicacao, "COM9");
    EXPECT_EQ(second.balancaComunicacao, "I");
    // The item's own 5 and 8 stand, since without a model there is nothing behind them.
    EXPECT_EQ(second.FormaEnvioPeso, 5);
    EXPECT_EQ(second.TamanhoIndicadorPesagem, 8);
    EXPECT_EQ(second.Balanca, QString::fromUtf8("MODELO DA ESTAÇÃO"));  // no model: the station's name
    EXPECT_EQ(second.TipoRotinaBalanca, "G");
    // Item 11 gives no speed, so it gets the station's 9600; the 19200 of item 10 must not carry
    // over to it.
    EXPECT_EQ(second.SerialBalanca.BitsSegundos, 9600);
}

TEST_F(ParametrizacaoPeriferico, ItemWithoutDefaultMarkCountsAsTheDefault) {
    station(1, "POSTO-1");
    item(10, 1, "padrao, porta", "NULL, 'COM6'");
    // A null default mark is treated like 1, so the item is found without naming its id.
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "POSTO-1", 0).SerialBalanca.PortaComunicacao, "COM6");
    station(2, "POSTO-2");
    item(20, 2, "padrao, porta", "0, 'COM6'");
    // Only a non-default item: the station has no default scale at all.
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(1, "POSTO-2", 0).Parametrizado);
    // Asked for by id, the item counts whatever its mark says. The 0 hides it only from the search
    // for a default.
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
    // The column holds "ST", but only the first character is kept, and an empty column gives an
    // empty text.
    EXPECT_EQ(p.CaracterEstab, "S");
    EXPECT_EQ(p.CaracterOsc, "");
    EXPECT_NE(p.VariacaoVerificacaoPeso, 0.5);
    // The stored 0.5 arrives as a whole number. The test leaves open which way it is rounded and
    // asks only that no fraction remains.
    EXPECT_EQ(p.VariacaoVerificacaoPeso, std::trunc(p.VariacaoVerificacaoPeso));
    EXPECT_EQ(p.SerialBalanca.BitsParada, 1.5);
    // The same stored 1.5 gives two results: the scale keeps it as 1.5, while the classifier's
    // column becomes 2.
    EXPECT_EQ(p.SerialEquipClas.BitsParada, 2.0);  // read as a whole number
    EXPECT_EQ(p.SerialBalanca.Paridade, ppImpar);
    // "IMPAR" without its accent is not recognised and gives ppEspaco, as an empty or null text
    // does. Only "ímpar" gives odd parity.
    EXPECT_EQ(p.SerialLeitor.Paridade, ppEspaco);
    EXPECT_EQ(p.SerialLeitor2.Paridade, ppEspaco);
    EXPECT_EQ(p.SerialLeitorPH.Paridade, ppEspaco);  // null
    EXPECT_EQ(p.SerialEquipClas.Paridade, ppMarca);
    // "XON/XOFF" is not one of the accepted words, so it turns flow control off instead of
    // selecting software control.
    EXPECT_EQ(p.SerialBalanca.ControleFluxo, cfNenhum);
    EXPECT_EQ(p.SerialLeitor.ControleFluxo, cfSoftware);
    // A plain port name is put in upper case, unlike the path on the next line, where a changed
    // letter would name another device.
    EXPECT_EQ(p.SerialLeitorPH.PortaComunicacao, "COM1");
    EXPECT_EQ(p.SerialEquipClas.PortaComunicacao, "/dev/ttyUSB0");  // a path keeps its letter case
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
    // Letter case is ignored, including that of the accented Í, but the accent itself counts and
    // blanks are not trimmed: " PAR" is no match for "par" and gives ppEspaco.
    for (const auto& c : parities) EXPECT_EQ(ParidadeDoTexto(QString::fromUtf8(c.text)), c.parity) << c.text;

    const struct {
        const char* text;
        TControleFluxo flow;
    } flows[] = {{"nenhum", cfNenhum}, {"Hardware", cfHardware}, {"SOFTWARE", cfSoftware},
                 {"XON/XOFF", cfNenhum}, {"", cfNenhum}};
    // Unknown and empty texts give cfNenhum here, so a mistyped word means no flow control,
    // whereas a mistyped parity means ppEspaco.
    for (const auto& c : flows) EXPECT_EQ(ControleFluxoDoTexto(QString::fromUtf8(c.text)), c.flow) << c.text;
}

TEST_F(ParametrizacaoPeriferico, DatabaseErrorsReachTheCaller) {
    station(1, "POSTO-1");
    // Renaming a column that the load reads makes its query fail although the station row is there
    // and uses no model.
    db.exec("alter table korva_pcp.balanca rename column rotina to rotina_antiga");
    // The error has to come out as sql::Error. If it were swallowed, the caller would get the
    // defaults and could not tell a broken database from a station that was never configured.
    EXPECT_THROW(CarregarParametrizacaoPeriferico(1, "POSTO-1", 0), sql::Error);
}

}  // namespace
