// The OPC client stand-in against a Modbus TCP server in the test: names, reads and writes,
// a PLC that goes silent or restarts, two threads on one connection, freed handles.
#include <gtest/gtest.h>

#include <QLibrary>

#include <chrono>
#include <cstring>
#include <string>

#include "opcclient/WTClient.h"
#include "support/BoundedThread.h"
#include "simulators/SimPlc.h"

namespace {

// The variant starts zeroed and the copy stops one byte short of the buffer, so the text is
// terminated even when it is cut.
WTVariant texto(const char* t) {
    WTVariant v{};
    v.vt = WT_VT_BSTR;
    std::strncpy(v.text, t, sizeof v.text - 1);
    return v;
}

struct Leitura {
    // Starts at -1, as does the quality, so a field that ReadOPCItem did not fill is not taken for
    // a success or for quality 0.
    int32_t rc = -1;
    WTVariant valor{};
    WTFileTime tempo = 0;
    int32_t qualidade = -1;
};

class WTClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server reports the port it took, and the connection is made to it, so it must be
        // running before ConnectOPC.
        porta = servidor.iniciar();
        conexao = ConnectOPC("", servidorNome().c_str(), 1);
        // A fatal failure here skips the test body, but TearDown still runs, then with the -1 that
        // the handle starts with.
        ASSERT_GT(conexao, 0);
        int32_t taxa = 0;
        float banda = 0;
        grupo = AddOPCGroup(conexao, "", &taxa, &banda);
        ASSERT_GT(grupo, 0);
    }
    // The result is ignored because a test may have closed the connection already, and a second
    // disconnect returns an error.
    void TearDown() override { DisconnectOPC(conexao); }

    std::string servidorNome() const { return "127.0.0.1:" + std::to_string(porta); }
    int32_t item(const char* nome) { return AddOPCItem(conexao, grupo, nome); }
    Leitura ler(int32_t i) {
        Leitura l;
        l.rc = ReadOPCItem(conexao, grupo, i, &l.valor, &l.tempo, &l.qualidade);
        return l;
    }

    simulators::SimPlc servidor;
    quint16 porta = 0;
    int32_t conexao = -1;
    int32_t grupo = -1;
};

TEST_F(WTClientTest, ConnectsOnlyToHostAndPort) {
    const std::string porto = std::to_string(porta);
    for (const std::string& bom : {"127.0.0.1:" + porto, "localhost:" + porto}) {
        SCOPED_TRACE(bom);
        const int32_t c = ConnectOPC("", bom.c_str(), 1);
        EXPECT_GT(c, 0);
        // The fixture's connection to the same server is still open, so the new one must get a
        // handle of its own.
        EXPECT_NE(c, conexao);
        EXPECT_EQ(DisconnectOPC(c), 0);
    }
    // The port must be plain digits from 1 to 65535 right after the colon. A sign, a space or
    // anything behind the digits makes the name invalid, even though the right port is in it.
    const std::string maus[] = {"", "127.0.0.1", "127.0.0.1:", ":" + porto, "127.0.0.1:abc", "127.0.0.1:0",
                                "127.0.0.1:70000", "127.0.0.1:-5", "Kepware.KEPServerEX.V6", "127.0.0.1: " + porto,
                                "127.0.0.1:" + porto + "x", "127.0.0.1:+" + porto, "127.0.0.1:" + porto + ".0"};
    for (const std::string& mau : maus) {
        SCOPED_TRACE(mau);
        EXPECT_EQ(ConnectOPC("", mau.c_str(), 1), -1);
    }
    EXPECT_EQ(ConnectOPC("", nullptr, 1), -1);
}

TEST_F(WTClientTest, NothingListeningGivesMinusOne) {
    // The port number is kept, so the name is still well formed and what fails is the connection
    // itself.
    servidor.parar();
    EXPECT_EQ(ConnectOPC("", servidorNome().c_str(), 1), -1);
}

TEST_F(WTClientTest, ItemNamesAddressRegisters) {
    // The address is the number before the bracket plus the index, so "100[31]" is 100 + 31 = 131.
    // Leading zeros do not make it octal: "007" is 7.
    const struct {
        const char* nome;
        int endereco;
    } bons[] = {{"100", 100}, {"100[0]", 100}, {"100[31]", 131}, {"0", 0}, {"65535", 65535}, {"65535[0]", 65535},
                {"0[65535]", 65535}, {"007", 7}};
    int valor = 1;
    for (const auto& caso : bons) {
        SCOPED_TRACE(caso.nome);
        const int32_t i = item(caso.nome);
        ASSERT_GT(i, 0);
        // Every case writes a new value, from 2 upwards. Several names lead to the same register,
        // so a repeated value could hide a read from the wrong place. None is 0, which would read
        // back as empty.
        servidor.escrever(caso.endereco, ++valor);
        const Leitura l = ler(i);
        ASSERT_EQ(l.rc, 0);
        EXPECT_STREQ(l.valor.text, std::to_string(valor).c_str());
    }
    // The sum must stay within 65535 as well: "65535[1]" has valid parts but would address 65536.
    const char* maus[] = {"", "abc", "-1", "65536", "100[", "100[]", "[3]", "100[x]", "65535[1]",
                          " 100", "100 ", "100[1]x", "1e3", "100[-1]", "123456"};
    for (const char* nome : maus) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(item(nome), -1);
    }
    EXPECT_EQ(AddOPCItem(conexao, grupo, nullptr), -1);
    EXPECT_EQ(AddOPCItem(conexao, grupo + 100, "100"), -1) << "unknown group";
    EXPECT_EQ(AddOPCItem(conexao + 100, grupo, "100"), -1) << "unknown connection";

    // The registered names, in order, cut to the buffer.
    ASSERT_EQ(NumberOfOPCItems(conexao), static_cast<int32_t>(std::size(bons)));
    char nome[100];
    ASSERT_EQ(GetOPCItemName(conexao, 2, nome, sizeof nome), 0);
    EXPECT_STREQ(nome, "100[31]");
    // Four bytes hold three characters and the terminator, so "100[31]" is cut to "100" and the
    // call still succeeds.
    ASSERT_EQ(GetOPCItemName(conexao, 2, nome, 4), 0);
    EXPECT_STREQ(nome, "100");
    EXPECT_NE(GetOPCItemName(conexao, static_cast<int32_t>(std::size(bons)), nome, sizeof nome), 0);
}

TEST_F(WTClientTest, ReadsAndWritesRegistersAsText) {
    const int32_t dados = item("100[3]");
    const int32_t flag = item("11");
    ASSERT_GT(dados, 0);
    ASSERT_GT(flag, 0);

    servidor.escrever(103, 65);
    // Taken just before the read, so the item's time stamp can be compared with this machine's
    // clock.
    const auto antes = std::chrono::system_clock::now();
    Leitura l = ler(dados);
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.valor.vt, WT_VT_BSTR);
    EXPECT_STREQ(l.valor.text, "65");
    EXPECT_EQ(l.qualidade, 192);
    double data = 0;
    ASSERT_EQ(ConvertFileTimeToVBDate(&l.tempo, &data), 0);
    // Unix seconds become days, and 25569 is the number of days from 1899-12-30, where these dates
    // start, to 1970-01-01. The tolerance below is one minute.
    const double agora = std::chrono::duration<double>(antes.time_since_epoch()).count() / 86400.0 + 25569.0;
    EXPECT_NEAR(data, agora, 60.0 / 86400.0) << "the read's time stamp is now";

    servidor.escrever(103, 0);
    l = ler(dados);
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.valor.vt, WT_VT_EMPTY) << "a register holding 0 is an empty item";
    EXPECT_EQ(l.qualidade, 192);

    const struct {
        WTVariant valor;
        int registro;
    } escritas[] = {{texto("1"), 1}, {texto("65535"), 65535}, {texto(""), 0}, {texto("42"), 42},
                    {texto(" 7 "), 7}, {WTVariant{}, 0}};
    for (const auto& e : escritas) {
        SCOPED_TRACE(e.valor.text);
        // The value 999 is none of the expected results, so a write that does nothing is noticed,
        // above all where 0 is expected for an empty text or variant.
        servidor.escrever(11, 999);
        ASSERT_EQ(WriteOPCItem(conexao, grupo, flag, &e.valor, 0), 0);
        EXPECT_EQ(servidor.registrador(11), e.registro);
    }
    servidor.escrever(11, 1);
    l = ler(flag);
    EXPECT_STREQ(l.valor.text, "1");
}

TEST_F(WTClientTest, NonNumericWriteFailsAndSendsNothing) {
    const int32_t flag = item("11");
    ASSERT_GT(flag, 0);
    servidor.escrever(11, 5);
    // The server's count of replies is taken before the bad writes. An unchanged register alone
    // would not show whether a request had been sent.
    const int antes = servidor.respostas();
    WTVariant estranho = texto("1");
    // The text "1" would be accepted, so this variant must be refused for its type.
    estranho.vt = 3;  // not a text
    const WTVariant maus[] = {texto("abc"), texto("1x"), texto("70000"), texto("-1"), texto("1.5"), estranho};
    for (const WTVariant& v : maus) {
        SCOPED_TRACE(v.text);
        EXPECT_NE(WriteOPCItem(conexao, grupo, flag, &v, 0), 0);
    }
    EXPECT_NE(WriteOPCItem(conexao, grupo, flag, nullptr, 0), 0);
    EXPECT_EQ(servidor.registrador(11), 5);
    EXPECT_EQ(servidor.respostas(), antes) << "nothing reached the PLC";
}

TEST_F(WTClientTest, SilentPlcFailsACallWithinASecond) {
    const int32_t flag = item("11");
    servidor.escrever(11, 1);
    // One good read first shows that the connection works, so the failure below comes from the
    // silence.
    ASSERT_EQ(ler(flag).rc, 0);
    servidor.silenciar(true);
    const auto inicio = std::chrono::steady_clock::now();
    const Leitura l = ler(flag);
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    EXPECT_NE(l.rc, 0);
    // A failed read gives an empty value like a register holding 0, but with quality 0 instead of
    // 192 and a non-zero return code.
    EXPECT_EQ(l.valor.vt, WT_VT_EMPTY);
    EXPECT_EQ(l.qualidade, 0);
    // Looser than the second in the test's name, so a slow machine does not fail the test.
    EXPECT_LT(duracao, std::chrono::seconds(3)) << "the call must time out, not hang";
    const WTVariant um = texto("1");
    EXPECT_NE(WriteOPCItem(conexao, grupo, flag, &um, 0), 0);

    servidor.silenciar(false);
    // The first call after the silence must already succeed: the two timeouts may not leave the
    // connection unusable.
    const Leitura depois = ler(flag);
    EXPECT_EQ(depois.rc, 0) << "the PLC answers again";
    EXPECT_STREQ(depois.valor.text, "1");
}

TEST_F(WTClientTest, PlcRestartIsPickedUpByTheNextCall) {
    const int32_t flag = item("11");
    servidor.escrever(11, 7);
    ASSERT_EQ(ler(flag).rc, 0);
    servidor.parar();
    EXPECT_NE(ler(flag).rc, 0) << "the PLC is down";
    EXPECT_NE(ler(flag).rc, 0) << "one reconnect attempt per call, refused";
    // The server comes back on the same port, because the client reconnects to the address it was
    // given at the start.
    ASSERT_EQ(servidor.iniciar("127.0.0.1", porta), porta);
    const Leitura l = ler(flag);
    ASSERT_EQ(l.rc, 0) << "reconnected";
    // The simulator keeps its registers while it is stopped, so the old value is still there.
    EXPECT_STREQ(l.valor.text, "7");

    // A restart between two calls: the stale connection fails one call, the next one reconnects.
    servidor.parar();
    ASSERT_EQ(servidor.iniciar("127.0.0.1", porta), porta);
    EXPECT_NE(ler(flag).rc, 0);
    EXPECT_EQ(ler(flag).rc, 0);
}

TEST_F(WTClientTest, TwoThreadsShareOneConnection) {
    const int32_t dados = item("100");
    const int32_t flag = item("98");
    servidor.escrever(100, 77);
    constexpr int kVezes = 300;
    // Each counter is changed by one thread and read after both have been joined, so plain
    // integers are enough.
    int falhasLeitura = 0;
    int falhasEscrita = 0;
    {
        BoundedThread leitor([&] {
            for (int i = 0; i < kVezes; ++i) {
                const Leitura l = ler(dados);
                // The other thread works on register 98 with 0 and 1, so a reply that reached the
                // wrong caller would not read "77".
                if (l.rc != 0 || std::strcmp(l.valor.text, "77") != 0) ++falhasLeitura;
            }
        });
        BoundedThread escritor([&] {
            for (int i = 0; i < kVezes; ++i) {
                const WTVariant v = texto(std::to_string(i % 2).c_str());
                if (WriteOPCItem(conexao, grupo, flag, &v, 0) != 0) ++falhasEscrita;
            }
        });
        leitor.join(kTestWaitBound, "reader");
        escritor.join(kTestWaitBound, "writer");
    }
    EXPECT_EQ(falhasLeitura, 0);
    EXPECT_EQ(falhasEscrita, 0);
    // The writer alternates 0 and 1. Its last round is 299, so the register must end at 1.
    EXPECT_EQ(servidor.registrador(98), (kVezes - 1) % 2);
}

TEST_F(WTClientTest, CallsOnFreedHandlesFail) {
    const int32_t a = item("10");
    const int32_t b = item("11");
    ASSERT_EQ(NumberOfOPCItems(conexao), 2);
    EXPECT_EQ(RemoveOPCItem(conexao, grupo, a), 0);
    EXPECT_NE(RemoveOPCItem(conexao, grupo, a), 0);
    EXPECT_NE(ler(a).rc, 0);
    // Removing one item must leave the other item of the group readable.
    EXPECT_EQ(ler(b).rc, 0);
    EXPECT_EQ(NumberOfOPCItems(conexao), 1);
    EXPECT_EQ(RemoveOPCGroup(conexao, grupo), 0);
    EXPECT_NE(ler(b).rc, 0) << "the group's items went with it";
    EXPECT_EQ(NumberOfOPCItems(conexao), 0);

    int32_t taxa = 0;
    float banda = 0;
    // Stored in the fixture's member, because item() and ler() take the group from there.
    grupo = AddOPCGroup(conexao, "", &taxa, &banda);
    const int32_t c = item("12");
    ASSERT_GT(c, 0);
    EXPECT_NE(c, a) << "handles are not reused";
    // Closing the connection frees its group and item too, so the old handles are tried on every
    // call below. Calls that return a count or a handle answer -1, the others something other than
    // 0.
    ASSERT_EQ(DisconnectOPC(conexao), 0);
    const WTVariant um = texto("1");
    char nome[100];
    EXPECT_NE(ler(c).rc, 0);
    EXPECT_NE(WriteOPCItem(conexao, grupo, c, &um, 0), 0);
    EXPECT_EQ(NumberOfOPCItems(conexao), -1);
    EXPECT_NE(GetOPCItemName(conexao, 0, nome, sizeof nome), 0);
    EXPECT_EQ(AddOPCItem(conexao, grupo, "12"), -1);
    EXPECT_EQ(AddOPCGroup(conexao, "", &taxa, &banda), -1);
    EXPECT_NE(RemoveOPCItem(conexao, grupo, c), 0);
    EXPECT_NE(RemoveOPCGroup(conexao, grupo), 0);
    EXPECT_NE(DisconnectOPC(conexao), 0);
    EXPECT_NE(DisconnectOPC(-1), 0);
}

TEST(WTClient, FileTimeToOleDate) {
    // File times count steps of 100 ns from 1601-01-01, so a day has 864000000000 of them. The
    // second case is 94353120000000000 / 864000000000 = 109205 days, which is the distance to day
    // 0. Half a day, 432000000000, gives the .5 in the last case.
    const struct {
        WTFileTime tempo;
        double data;
    } casos[] = {
        {0, -109205.0},                                   // 1601-01-01
        {94353120000000000ULL, 0.0},                      // 1899-12-30
        {116444736000000000ULL, 25569.0},                 // 1970-01-01
        {125911584000000000ULL + 432000000000ULL, 36526.5},  // 2000-01-01 12:00
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data);
        // No case expects -1, so an output left untouched cannot pass, not even where 0.0 is
        // expected.
        double data = -1;
        ASSERT_EQ(ConvertFileTimeToVBDate(&c.tempo, &data), 0);
        EXPECT_DOUBLE_EQ(data, c.data);
    }
    double data = 0;
    EXPECT_NE(ConvertFileTimeToVBDate(nullptr, &data), 0);
}

// The station resolves the exports by name from the file beside the programs.
TEST(WTClient, LoadsFromTheProgramsFolderWithPlainNames) {
    QLibrary biblioteca(QStringLiteral(ESTEIRA_BIN_DIR "/WTClient.so"));
    // Fatal, since no name can be resolved from a library that did not load.
    ASSERT_TRUE(biblioteca.load()) << qPrintable(biblioteca.errorString());
    for (const char* nome : {"ConnectOPC", "AddOPCGroup", "NumberOfOPCItems", "GetOPCItemName", "AddOPCItem",
                             "ReadOPCItem", "ConvertFileTimeToVBDate", "WriteOPCItem", "RemoveOPCItem",
                             "RemoveOPCGroup", "DisconnectOPC"}) {
        // The lookup uses the bare names, so an export with C++ name mangling would not be found.
        EXPECT_NE(biblioteca.resolve(nome), nullptr) << nome;
    }
}

}  // namespace
