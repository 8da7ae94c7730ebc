#pragma once
// The OPC client library of the PLC lines: loaded at run time from the program's folder and kept
// loaded for the life of the process. Its exports are declared here as this program calls them
// (C linkage, undecorated names).
#include <QString>
#include <cstdint>

namespace station {

extern "C" {
// A variant holding at most a short text.
struct OpcVariant {
    std::uint16_t vt;
    char text[128];
};
}
inline constexpr std::uint16_t kOpcVazio = 0;
inline constexpr std::uint16_t kOpcTexto = 8;
using OpcFileTime = std::uint64_t;

struct BibliotecaOpc {
    std::int32_t (*ConnectOPC)(const char* maquina, const char* servidor, std::int32_t buffer) = nullptr;
    std::int32_t (*AddOPCGroup)(std::int32_t conexao, const char* nome, std::int32_t* taxa, float* banda) = nullptr;
    std::int32_t (*NumberOfOPCItems)(std::int32_t conexao) = nullptr;
    std::int32_t (*GetOPCItemName)(std::int32_t conexao, std::int32_t indice, char* nome, std::int32_t tamanho) = nullptr;
    std::int32_t (*AddOPCItem)(std::int32_t conexao, std::int32_t grupo, const char* nome) = nullptr;
    std::int32_t (*ReadOPCItem)(std::int32_t conexao, std::int32_t grupo, std::int32_t item, OpcVariant* valor,
                                OpcFileTime* hora, std::int32_t* qualidade) = nullptr;
    std::int32_t (*ConvertFileTimeToVBDate)(const OpcFileTime* hora, double* data) = nullptr;
    std::int32_t (*WriteOPCItem)(std::int32_t conexao, std::int32_t grupo, std::int32_t item, const OpcVariant* valor,
                                 std::int32_t assincrono) = nullptr;
    std::int32_t (*RemoveOPCItem)(std::int32_t conexao, std::int32_t grupo, std::int32_t item) = nullptr;
    std::int32_t (*RemoveOPCGroup)(std::int32_t conexao, std::int32_t grupo) = nullptr;
    std::int32_t (*DisconnectOPC)(std::int32_t conexao) = nullptr;
};

// The library's file name.
inline const QString kArquivoBibliotecaOpc = QStringLiteral("WTClient.so");

// The library in folder (empty: the program's folder), loaded on first use. Throws
// std::runtime_error with the text for the operator when the file is missing, cannot be loaded or
// lacks an export.
const BibliotecaOpc& CarregarBibliotecaOpc(const QString& pasta = {});

}  // namespace station
