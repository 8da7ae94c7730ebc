// The PLC line's source on a stand-in OPC library held in memory: its set-up failures and their
// journal rows, the data-flag poll, the data tags and the flags the window writes.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <map>
#include <mutex>
#include <stop_token>

#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "station/ErroCaixa.h"
#include "station/FonteAsuan.h"
#include "support/EstacaoFixture.h"
#include "support/TempDir.h"
#include "support/WorkerLoop.h"
#include "station/TThreadLeitura.h"

using station::BibliotecaOpc;
using station::FonteAsuan;
using station::OpcVariant;

namespace {

// A PLC in memory: items by name, values as text; a name in `recusados` is refused, a read of
// an item in `falhas` fails.
struct PlcFalso {
    std::mutex m;
    bool conecta = true;
    std::map<std::string, std::string> valores;  // item name -> value text
    std::vector<std::string> itens;              // handle - 1 -> item name
    std::vector<std::string> recusados, falhas;
    std::vector<std::pair<std::string, std::string>> escritas;
    std::string servidor;
    int leituras = 0;
    std::map<std::string, int> lidas;  // reads by item name
    bool conectado = false;
    bool recusaEscrita = false;  // every write fails, the item unchanged
};
PlcFalso* plc = nullptr;

BibliotecaOpc bibliotecaFalsa() {
    BibliotecaOpc b;
    b.ConnectOPC = [](const char*, const char* servidor, std::int32_t) -> std::int32_t {
        std::lock_guard l(plc->m);
        plc->servidor = servidor;
        plc->conectado = plc->conecta;
        return plc->conecta ? 7 : -1;
    };
    b.AddOPCGroup = [](std::int32_t, const char*, std::int32_t*, float*) -> std::int32_t { return 3; };
    b.NumberOfOPCItems = [](std::int32_t) -> std::int32_t { return 0; };
    b.GetOPCItemName = [](std::int32_t, std::int32_t, char*, std::int32_t) -> std::int32_t { return 0; };
    b.AddOPCItem = [](std::int32_t, std::int32_t, const char* nome) -> std::int32_t {
        std::lock_guard l(plc->m);
        for (const auto& r : plc->recusados)
            if (r == nome) return -1;
        plc->itens.emplace_back(nome);
        return static_cast<std::int32_t>(plc->itens.size());
    };
    b.ReadOPCItem = [](std::int32_t, std::int32_t, std::int32_t item, OpcVariant* v, station::OpcFileTime*,
                       std::int32_t* q) -> std::int32_t {
        std::lock_guard l(plc->m);
        ++plc->leituras;
        const std::string nome = plc->itens.at(static_cast<size_t>(item - 1));
        ++plc->lidas[nome];
        std::memset(v, 0, sizeof *v);
        for (const auto& f : plc->falhas)
            if (f == nome) return 1;
        const std::string valor = plc->valores[nome];
        v->vt = valor.empty() ? station::kOpcVazio : station::kOpcTexto;
        std::strncpy(v->text, valor.c_str(), sizeof v->text - 1);
        *q = 192;
        return 0;
    };
    b.ConvertFileTimeToVBDate = [](const station::OpcFileTime*, double*) -> std::int32_t { return 0; };
    b.WriteOPCItem = [](std::int32_t, std::int32_t, std::int32_t item, const OpcVariant* v, std::int32_t) -> std::int32_t {
        std::lock_guard l(plc->m);
        if (plc->recusaEscrita) return 1;
        const std::string nome = plc->itens.at(static_cast<size_t>(item - 1));
        plc->valores[nome] = v->text;
        plc->escritas.emplace_back(nome, v->text);
        return 0;
    };
    b.RemoveOPCItem = [](std::int32_t, std::int32_t, std::int32_t) -> std::int32_t { return 0; };
    b.RemoveOPCGroup = [](std::int32_t, std::int32_t) -> std::int32_t { return 0; };
    b.DisconnectOPC = [](std::int32_t) -> std::int32_t {
        std::lock_guard l(plc->m);
        plc->conectado = false;
        return 0;
    };
    return b;
}

class FonteAsuanTest : public EstacaoFixture {
protected:
    int linhaSelecionada() const override { return 4; }
    void SetUp() override {
        EstacaoFixture::SetUp();
        plc = &plc_;
        platform::clearRecordedMessages();
    }
    // What the thread handed to the window holds the source, and the source the fake library:
    // dropped while the fake is still there, also when an assertion ended the test early.
    void TearDown() override {
        std::vector<std::function<void()>> fila;
        {
            std::lock_guard lock(mutex_);
            fila.swap(fila_);
        }
        fila.clear();
        plc = nullptr;
    }
    // Reads of the data items so far.
    int leiturasDeDados() {
        std::lock_guard l(plc_.m);
        int n = 0;
        for (const auto& [nome, vezes] : plc_.lidas)
            if (nome.rfind("100[", 0) == 0) n += vezes;
        return n;
    }

    // The box string in the data items, one character code each (demo tags: data items "100[i]").
    void porCaixa(const std::string& texto) {
        std::lock_guard l(plc_.m);
        for (int i = 0; i < 32; ++i)
            plc_.valores["100[" + std::to_string(i) + "]"] =
                i < static_cast<int>(texto.size()) ? std::to_string(static_cast<unsigned char>(texto[i])) : "";
        plc_.valores["11"] = "1";
    }

    PlcFalso plc_;
    BibliotecaOpc lib_ = bibliotecaFalsa();
    std::stop_source parar_;
};

TEST_F(FonteAsuanTest, RegistersTheStationsTagsAndReadsABoxOnlyWhenTheDataFlagIsUp) {
    auto f = FonteAsuan::configurar(*t, lib_);
    EXPECT_EQ(plc_.servidor, "127.0.0.1:5020");
    ASSERT_EQ(plc_.itens.size(), 34u);
    EXPECT_EQ(plc_.itens[0], "10");  // ready flag, key 98
    EXPECT_EQ(plc_.itens[1], "11");  // data flag, key 99
    EXPECT_EQ(plc_.itens[2], "100[0]");
    EXPECT_EQ(plc_.itens[33], "100[31]");

    // Flag down: nothing read beyond the flags; waiting, the station raised its ready flag.
    const station::Leitura nada = f->GetValue(*t, parar_.get_token(), {});
    EXPECT_TRUE(nada.vazia());
    EXPECT_TRUE(nada.erro.vazio());
    EXPECT_EQ(leiturasDeDados(), 0);
    EXPECT_EQ(plc_.escritas, (std::vector<std::pair<std::string, std::string>>{{"10", "1"}}));

    // Taking the box lowers the ready flag, then the data flag.
    porCaixa("0000101030000104501R1001%21500g");
    EXPECT_EQ(f->GetValue(*t, parar_.get_token(), {}).texto, "0000101030000104501R1001%21500g");
    EXPECT_EQ(leiturasDeDados(), 32);
    const std::vector<std::pair<std::string, std::string>> esperadas{{"10", "1"}, {"10", "0"}, {"11", "0"}};
    EXPECT_EQ(plc_.escritas, esperadas);
    EXPECT_TRUE(log().contains("DSR: 10 = 0"));
    EXPECT_TRUE(log().contains("DTR: 100 = 0"));
    // The next look, the box done, offers the station again; the box is not read twice.
    t->FStringAnterior = "0000101030000104501R1001%21500g";
    EXPECT_TRUE(f->GetValue(*t, parar_.get_token(), {}).vazia());
    EXPECT_EQ(plc_.escritas.back(), (std::pair<std::string, std::string>{"10", "1"}));
    EXPECT_EQ(leiturasDeDados(), 32);

    // The window's status steps leave the flags to the reader thread.
    const size_t escritas = plc_.escritas.size();
    f->aoAguardar();
    f->aoSincronizar();
    EXPECT_EQ(plc_.escritas.size(), escritas);

    // A stop lowers the ready flag and disconnects; a turn after it is no box and no error.
    f->DesconectarThread();
    EXPECT_EQ(plc_.escritas.back(), (std::pair<std::string, std::string>{"10", "0"}));
    EXPECT_FALSE(plc_.conectado);
    const station::Leitura parada = f->GetValue(*t, parar_.get_token(), {});
    EXPECT_TRUE(parada.vazia());
    EXPECT_TRUE(parada.erro.vazio());
}

// The cycle takes a box and records it; the turn after it finds the box already down and does not
// take it again.
TEST_F(FonteAsuanTest, TheSameReadingRightAfterAGoodBoxIsTakenOnce) {
    janela.parametrosProducao.definir("PORTA_IMPRESSORA_1", plant.tmp.path("etiqueta.prn"));
    std::shared_ptr<FonteAsuan> fonte = FonteAsuan::configurar(*t, lib_);
    station::TThreadLeitura thread(janela, fonte, station::SeparacaoLote::sorteioComSemente(7));
    // Pre-label 104502 is product 10202 on line 4.
    porCaixa("0000102020000104502R1001%21500g");
    station::Caixa primeira, segunda;
    runOnWorker([&] { primeira = thread.turno(); });
    ASSERT_TRUE(primeira.vERRO.vazio()) << primeira.vERRO.texto().toStdString();
    ASSERT_EQ(mensagens(), QStringList{"Gerado Lote Entrada"});
    runOnWorker([&] { segunda = thread.turno(); });
    EXPECT_TRUE(segunda.leitura.vazia()) << segunda.leitura.texto.toStdString();
    EXPECT_EQ(mensagens(), QStringList{"Gerado Lote Entrada"});
    rodarFila();
}

// The PLC refuses the writes that take the box down: the log says so, the box is handed over
// once, the next looks do not read it again, and the clear goes out once the PLC takes writes.
TEST_F(FonteAsuanTest, FlagWritesThePlcRefusedAreSentAgain) {
    auto f = FonteAsuan::configurar(*t, lib_);
    const std::string caixa = "0000101030000104501R1001%21500g";
    plc_.valores["10"] = "1";
    porCaixa(caixa);
    plc_.recusaEscrita = true;
    ASSERT_EQ(f->GetValue(*t, parar_.get_token(), {}).texto, QString::fromStdString(caixa));
    t->FStringAnterior = QString::fromStdString(caixa);
    EXPECT_TRUE(log().contains("Falha na escrita DSR: 10 = 0"));
    EXPECT_FALSE(log().contains("DSR: 10 = 0")) << "a refused write logged as done";

    const int dados = leiturasDeDados();
    // Each look after a refused write waits a second, and sends the clear again.
    const station::Leitura l = f->GetValue(*t, parar_.get_token(), {});
    EXPECT_TRUE(l.vazia());
    EXPECT_TRUE(l.erro.vazio());
    EXPECT_EQ(leiturasDeDados(), dados) << "the box already taken was read again";

    plc_.recusaEscrita = false;
    EXPECT_TRUE(f->GetValue(*t, parar_.get_token(), {}).vazia());
    EXPECT_EQ(plc_.valores["11"], "0");
    EXPECT_TRUE(f->GetValue(*t, parar_.get_token(), {}).vazia());
    EXPECT_EQ(plc_.valores["10"], "1");
    EXPECT_EQ(leiturasDeDados(), dados);
}

TEST_F(FonteAsuanTest, NamesGoToTheLibraryCutTo100Characters) {
    const QString longo(150, QLatin1Char('9'));
    plant.exec("update korva_pcp.parametro_balanca set plc_tag_server = '" + longo + "', plc_tag_read_item1 = '" +
               longo + "' where estacao = 'ESTEIRA-DEMO'");
    auto f = FonteAsuan::configurar(*t, lib_);
    EXPECT_EQ(plc_.servidor, std::string(100, '9'));
    ASSERT_EQ(plc_.itens.size(), 34u);
    EXPECT_EQ(plc_.itens[2], std::string(100, '9'));  // the index went with the cut
}

// What the handshake found reaches the cycle as the journal wants it: an outage while waiting is a
// row without a box (no error label), a box with a bad character code fails with what was read.
// (Reads tried again and bounded waits: handshake_plc_test.)
TEST_F(FonteAsuanTest, ReadFailuresAndBadCharacterCodesGiveTheirErrors) {
    struct Caso {
        const char* nome;
        std::vector<std::string> falhas;
        std::string dado0;
        station::ErroCaixa erro;
        bool plcFalhou;  // an outage: no box, so no error label and no reading
    };
    const Caso casos[] = {
        {"data flag unreadable", {"11"}, "48", station::kErro9996, true},
        {"a data item that is no number", {}, "4x", station::kErro9997, false},
        {"a data item that is no character", {}, "-3", station::kErro9997, false},
    };
    for (const Caso& c : casos) {
        // A source of its own each: a failed read starts an outage, which has one error only.
        plc_.itens.clear();
        auto f = FonteAsuan::configurar(*t, lib_);
        porCaixa("0000101030000104501R1001%21500g");
        {
            std::lock_guard l(plc_.m);
            plc_.falhas = c.falhas;
            plc_.valores["100[0]"] = c.dado0;
        }
        std::stop_source parar;
        const station::Leitura l = f->GetValue(*t, parar.get_token(), {});
        EXPECT_EQ(l.erro, c.erro) << c.nome;
        if (c.plcFalhou) {
            EXPECT_TRUE(l.vazia()) << c.nome << ": " << l.texto.toStdString();
            EXPECT_EQ(l.imprimeEtiquetaErro, std::optional<int>{0}) << c.nome;
        } else {
            EXPECT_FALSE(l.imprimeEtiquetaErro.has_value()) << c.nome;
        }
        // No wait after a failure here: the stop is already requested for the next look.
        parar.request_stop();
        EXPECT_TRUE(f->GetValue(*t, parar.get_token(), {}).vazia()) << c.nome;
    }
}

TEST_F(FonteAsuanTest, SetUpFailuresAreRecordedAndCancelTheStart) {
    struct Caso {
        const char* nome;
        std::function<void(PlcFalso&)> preparar;
        QStringList diario;  // journal rows the failed start leaves
        bool aviso;          // told with the warning box instead of an error
    };
    const Caso casos[] = {
        {"server unreachable", [](PlcFalso& p) { p.conecta = false; }, {}, true},
        {"ready flag refused", [](PlcFalso& p) { p.recusados = {"10"}; }, {station::kErro9996.texto()}, false},
        {"a data item refused", [](PlcFalso& p) { p.recusados = {"100[7]"}; },
         {station::kErro9996.texto(), station::kErro9993.texto()}, false},
    };
    for (const Caso& c : casos) {
        plant.exec("delete from korva_pcp.producao_automatica");
        platform::clearRecordedMessages();
        erroThread = false;
        plc_.itens.clear();
        plc_.recusados.clear();
        plc_.conecta = true;
        c.preparar(plc_);
        try {
            FonteAsuan::configurar(*t, lib_);
            ADD_FAILURE() << c.nome << ": the start went on";
        } catch (const platform::SilentAbort&) {
            EXPECT_TRUE(c.aviso) << c.nome;
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.aviso) << c.nome;
            EXPECT_EQ(QString::fromUtf8(e.what()), c.diario.last()) << c.nome;
            EXPECT_TRUE(erroThread) << c.nome;
        }
        EXPECT_EQ(mensagens(), c.diario) << c.nome;
        const auto avisos = platform::recordedMessages();
        EXPECT_EQ(!avisos.empty() && avisos.back().text == station::kErro9995.texto(), c.aviso) << c.nome;
    }
}

TEST_F(FonteAsuanTest, AMissingLibraryIsRecordedAsError9994) {
    TempDir vazia;
    try {
        FonteAsuan::configurar(*t, vazia.path("."));
        ADD_FAILURE() << "the start went on without the library";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), station::kErro9994.texto());
    }
    EXPECT_EQ(mensagens(), QStringList{station::kErro9994.texto()});
    EXPECT_TRUE(log().join('\n').contains("Ocorreu uma falha na carga da biblioteca dinâmica \"WTClient.so\"!"));
}

}  // namespace
