#include "station/ConexaoOpc.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace station {

namespace {

constexpr int kTamanhoNome = 100;

}  // namespace

QByteArray ConexaoOpc::texto8Bits(const QString& texto) { return texto.toLatin1().left(kTamanhoNome); }

bool ConexaoOpc::ConectarOPC(const QString& servidor) {
    std::lock_guard lock(mutex_);
    const QByteArray nome = texto8Bits(servidor);
    myconnectionhandle_ = lib_.ConnectOPC("", nome.constData(), 1);
    if (myconnectionhandle_ == -1) return false;
    std::int32_t taxa = 0;
    float banda = 0.0f;
    mygrouphandle_ = lib_.AddOPCGroup(myconnectionhandle_, "", &taxa, &banda);
    // The server's item names are asked for, as the library expects; nothing uses them.
    const std::int32_t n = std::min(lib_.NumberOfOPCItems(myconnectionhandle_), std::int32_t{100});
    char buffer[kTamanhoNome + 1];
    for (std::int32_t i = 0; i < n; ++i) {
        std::memset(buffer, 0, sizeof buffer);
        lib_.GetOPCItemName(myconnectionhandle_, i, buffer, kTamanhoNome);
    }
    return true;
}

bool ConexaoOpc::conectado() const {
    std::lock_guard lock(mutex_);
    return myconnectionhandle_ != -1;
}

void ConexaoOpc::AdicionarItemOPC(const QString& nome, int chave) {
    std::lock_guard lock(mutex_);
    const QByteArray texto = texto8Bits(nome);
    const std::int32_t item = lib_.AddOPCItem(myconnectionhandle_, mygrouphandle_, texto.constData());
    if (item <= 0)
        throw std::runtime_error(QStringLiteral("Tag \"%1\" não encontrada no servidor.").arg(nome).toStdString());
    itens_[chave] = item;
}

bool ConexaoOpc::EscreverItemOPC(int chave, const QString& valor) {
    std::lock_guard lock(mutex_);
    const auto it = itens_.find(chave);
    if (myconnectionhandle_ == -1 || it == itens_.end()) return false;
    OpcVariant v{};
    v.vt = kOpcTexto;
    const QByteArray texto = valor.toLatin1().left(sizeof v.text - 1);
    std::memcpy(v.text, texto.constData(), static_cast<size_t>(texto.size()));
    return lib_.WriteOPCItem(myconnectionhandle_, mygrouphandle_, it->second, &v, 0) == 0;
}

QString ConexaoOpc::ler(int chave) {
    std::lock_guard lock(mutex_);
    const auto it = itens_.find(chave);
    if (myconnectionhandle_ == -1 || it == itens_.end())
        throw std::runtime_error("Tag não registrada.");
    OpcVariant v{};
    OpcFileTime hora = 0;
    std::int32_t qualidade = 0;
    if (lib_.ReadOPCItem(myconnectionhandle_, mygrouphandle_, it->second, &v, &hora, &qualidade) != 0)
        throw std::runtime_error("Falha na leitura da tag.");
    if (v.vt != kOpcTexto) return {};
    v.text[sizeof v.text - 1] = '\0';
    return QString::fromLatin1(v.text);
}

void ConexaoOpc::Desconectar() {
    std::lock_guard lock(mutex_);
    if (myconnectionhandle_ == -1) return;
    for (const auto& [chave, item] : itens_) lib_.RemoveOPCItem(myconnectionhandle_, mygrouphandle_, item);
    lib_.RemoveOPCGroup(myconnectionhandle_, mygrouphandle_);
    lib_.DisconnectOPC(myconnectionhandle_);
    itens_.clear();
    myconnectionhandle_ = -1;
}

}  // namespace station
