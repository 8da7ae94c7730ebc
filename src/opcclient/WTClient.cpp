// The OPC client stand-in over Modbus TCP. Each connection owns one libmodbus context behind its
// own mutex: the station reads on its reader thread while the main thread writes the flags. A
// failed call closes the context and the next call reconnects once, so a PLC that restarts is
// picked up again without any call looping or blocking past its timeouts.
#include "WTClient.h"

#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Connect and response timeouts: a silent PLC fails a call well within a second.
constexpr uint32_t kTimeoutUs = 500'000;

// 100-ns intervals between 1601-01-01 and 1970-01-01, and days between 1601-01-01 and 1899-12-30.
constexpr uint64_t kFileTimeUnix = 116'444'736'000'000'000ULL;
constexpr double kDiasAteOle = 109'205.0;
constexpr double kFileTimePorDia = 864'000'000'000.0;

struct Item {
    int32_t grupo;
    int endereco;
    std::string nome;
};

struct Conexao {
    std::mutex mutex;
    std::string host;
    std::string porta;
    modbus_t* ctx = nullptr;  // null once disconnected
    bool conectado = false;
    int32_t proximoGrupo = 1;
    int32_t proximoItem = 1;
    std::set<int32_t> grupos;
    std::map<int32_t, Item> itens;  // by handle, so in the order they were added

    ~Conexao() { fechar(); }

    void fechar() {
        if (!ctx) return;
        if (conectado) modbus_close(ctx);
        modbus_free(ctx);
        ctx = nullptr;
        conectado = false;
    }

    // One connect attempt when the last call left the context closed.
    bool garantirConexao() {
        if (!ctx) return false;
        if (conectado) return true;
        if (modbus_connect(ctx) != 0) return false;
        conectado = true;
        return true;
    }

    // After a failure the stream may hold a late answer; start over on the next call.
    void descartar() {
        if (ctx && conectado) modbus_close(ctx);
        conectado = false;
    }
};

std::mutex tabelaMutex;
std::map<int32_t, std::shared_ptr<Conexao>> tabela;
int32_t proximaConexao = 1;

std::shared_ptr<Conexao> buscar(int32_t handle) {
    std::lock_guard lock(tabelaMutex);
    const auto it = tabela.find(handle);
    return it == tabela.end() ? nullptr : it->second;
}

// "host:port" (an IPv6 host in brackets); nothing else.
bool separarServidor(const char* servidor, std::string& host, std::string& porta) {
    if (!servidor) return false;
    const std::string texto(servidor);
    const size_t dois = texto.rfind(':');
    if (dois == std::string::npos || dois == 0 || dois + 1 >= texto.size()) return false;
    host = texto.substr(0, dois);
    porta = texto.substr(dois + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host.find_first_of(" \t[]") != std::string::npos) return false;
    if (porta.size() > 5 || !std::all_of(porta.begin(), porta.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int numero = std::stoi(porta);
    return numero >= 1 && numero <= 65535;
}

// Decimal digits only, at most 65535.
std::optional<int> numeroRegistro(std::string_view texto) {
    if (texto.empty() || texto.size() > 5) return std::nullopt;
    int valor = 0;
    for (const char c : texto) {
        if (c < '0' || c > '9') return std::nullopt;
        valor = valor * 10 + (c - '0');
    }
    if (valor > 65535) return std::nullopt;
    return valor;
}

// "100" or "100[31]" (= 131).
std::optional<int> enderecoItem(const char* nome) {
    if (!nome) return std::nullopt;
    const std::string_view texto(nome);
    const size_t abre = texto.find('[');
    if (abre == std::string_view::npos) return numeroRegistro(texto);
    if (texto.back() != ']') return std::nullopt;
    const auto base = numeroRegistro(texto.substr(0, abre));
    const auto indice = numeroRegistro(texto.substr(abre + 1, texto.size() - abre - 2));
    if (!base || !indice || *base + *indice > 65535) return std::nullopt;
    return *base + *indice;
}

WTFileTime agora() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return kFileTimeUnix + static_cast<uint64_t>(ns / 100);
}

void vazio(WTVariant* valor) {
    if (!valor) return;
    valor->vt = WT_VT_EMPTY;
    valor->text[0] = '\0';
}

// The written value: WT_VT_EMPTY or an empty text is 0; otherwise decimal digits 0..65535,
// blanks around them allowed.
std::optional<uint16_t> valorEscrito(const WTVariant* valor) {
    if (!valor) return std::nullopt;
    if (valor->vt == WT_VT_EMPTY) return 0;
    if (valor->vt != WT_VT_BSTR) return std::nullopt;
    std::string_view texto(valor->text, strnlen(valor->text, sizeof valor->text));
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t')) texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t')) texto.remove_suffix(1);
    if (texto.empty()) return 0;
    const auto numero = numeroRegistro(texto);
    if (!numero) return std::nullopt;
    return static_cast<uint16_t>(*numero);
}

}  // namespace

extern "C" {

int32_t ConnectOPC(const char* /*machine*/, const char* server, int32_t /*enableBuffer*/) {
    auto conexao = std::make_shared<Conexao>();
    if (!separarServidor(server, conexao->host, conexao->porta)) return -1;
    conexao->ctx = modbus_new_tcp_pi(conexao->host.c_str(), conexao->porta.c_str());
    if (!conexao->ctx) return -1;
    modbus_set_response_timeout(conexao->ctx, 0, kTimeoutUs);
    modbus_set_byte_timeout(conexao->ctx, 0, kTimeoutUs);
    if (!conexao->garantirConexao()) return -1;
    std::lock_guard lock(tabelaMutex);
    const int32_t handle = proximaConexao++;
    tabela.emplace(handle, std::move(conexao));
    return handle;
}

int32_t AddOPCGroup(int32_t connection, const char* /*name*/, int32_t* /*updateRate*/, float* /*deadBand*/) {
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    if (!conexao->ctx) return -1;
    const int32_t grupo = conexao->proximoGrupo++;
    conexao->grupos.insert(grupo);
    return grupo;
}

int32_t NumberOfOPCItems(int32_t connection) {
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    if (!conexao->ctx) return -1;
    return static_cast<int32_t>(conexao->itens.size());
}

int32_t GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return -1;
    buffer[0] = '\0';
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    if (!conexao->ctx || index < 0 || index >= static_cast<int32_t>(conexao->itens.size())) return -1;
    const std::string& nome = std::next(conexao->itens.begin(), index)->second.nome;
    const size_t n = std::min(nome.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, nome.data(), n);
    buffer[n] = '\0';
    return 0;
}

int32_t AddOPCItem(int32_t connection, int32_t group, const char* name) {
    const auto endereco = enderecoItem(name);
    if (!endereco) return -1;
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    if (!conexao->ctx || !conexao->grupos.count(group)) return -1;
    const int32_t item = conexao->proximoItem++;
    conexao->itens.emplace(item, Item{group, *endereco, name});
    return item;
}

int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, WTVariant* value, WTFileTime* time,
                    int32_t* quality) {
    vazio(value);
    if (quality) *quality = 0;
    if (time) *time = agora();
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    const auto it = conexao->itens.find(item);
    if (!conexao->ctx || it == conexao->itens.end() || it->second.grupo != group) return -1;
    if (!conexao->garantirConexao()) return -1;
    uint16_t registro = 0;
    if (modbus_read_registers(conexao->ctx, it->second.endereco, 1, &registro) != 1) {
        conexao->descartar();
        return -1;
    }
    if (time) *time = agora();
    if (quality) *quality = 192;
    if (value && registro != 0) {
        value->vt = WT_VT_BSTR;
        std::snprintf(value->text, sizeof value->text, "%u", static_cast<unsigned>(registro));
    }
    return 0;
}

int32_t ConvertFileTimeToVBDate(const WTFileTime* time, double* date) {
    if (!time || !date) return -1;
    *date = static_cast<double>(*time) / kFileTimePorDia - kDiasAteOle;
    return 0;
}

int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const WTVariant* value, int32_t /*async*/) {
    const auto numero = valorEscrito(value);
    if (!numero) return -1;
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    const auto it = conexao->itens.find(item);
    if (!conexao->ctx || it == conexao->itens.end() || it->second.grupo != group) return -1;
    if (!conexao->garantirConexao()) return -1;
    if (modbus_write_register(conexao->ctx, it->second.endereco, *numero) != 1) {
        conexao->descartar();
        return -1;
    }
    return 0;
}

int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item) {
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    const auto it = conexao->itens.find(item);
    if (!conexao->ctx || it == conexao->itens.end() || it->second.grupo != group) return -1;
    conexao->itens.erase(it);
    return 0;
}

int32_t RemoveOPCGroup(int32_t connection, int32_t group) {
    const auto conexao = buscar(connection);
    if (!conexao) return -1;
    std::lock_guard lock(conexao->mutex);
    if (!conexao->ctx || !conexao->grupos.erase(group)) return -1;
    std::erase_if(conexao->itens, [group](const auto& par) { return par.second.grupo == group; });
    return 0;
}

int32_t DisconnectOPC(int32_t connection) {
    std::shared_ptr<Conexao> conexao;
    {
        std::lock_guard lock(tabelaMutex);
        const auto it = tabela.find(connection);
        if (it == tabela.end()) return -1;
        conexao = std::move(it->second);
        tabela.erase(it);
    }
    // A call still running on another thread holds its own reference; it finds the context gone.
    std::lock_guard lock(conexao->mutex);
    conexao->fechar();
    return 0;
}

}  // extern "C"
