#include "station/BibliotecaOpc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace station {

namespace {

template <class F>
void resolver(QLibrary& lib, F& alvo, const char* nome) {
    alvo = reinterpret_cast<F>(lib.resolve(nome));
    if (!alvo)
        throw std::runtime_error(QStringLiteral("A biblioteca dinâmica \"%1\" não tem a função %2.")
                                     .arg(kArquivoBibliotecaOpc, QString::fromLatin1(nome))
                                     .toStdString());
}

}  // namespace

const BibliotecaOpc& CarregarBibliotecaOpc(const QString& pasta) {
    struct Carregada {
        std::unique_ptr<QLibrary> arquivo;  // destroying a QLibrary does not unload it
        BibliotecaOpc exportacoes;
    };
    static std::mutex trava;
    static std::map<QString, Carregada> carregadas;
    const QString dir = pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
    const QString arquivo = QDir(dir).absoluteFilePath(kArquivoBibliotecaOpc);
    std::lock_guard lock(trava);
    if (auto it = carregadas.find(arquivo); it != carregadas.end()) return it->second.exportacoes;
    if (!QFileInfo::exists(arquivo))
        throw std::runtime_error(
            QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"%1\"!").arg(kArquivoBibliotecaOpc).toStdString());
    auto lib = std::make_unique<QLibrary>(arquivo);
    if (!lib->load()) throw std::runtime_error(lib->errorString().toStdString());
    BibliotecaOpc b;
    resolver(*lib, b.ConnectOPC, "ConnectOPC");
    resolver(*lib, b.AddOPCGroup, "AddOPCGroup");
    resolver(*lib, b.NumberOfOPCItems, "NumberOfOPCItems");
    resolver(*lib, b.GetOPCItemName, "GetOPCItemName");
    resolver(*lib, b.AddOPCItem, "AddOPCItem");
    resolver(*lib, b.ReadOPCItem, "ReadOPCItem");
    resolver(*lib, b.ConvertFileTimeToVBDate, "ConvertFileTimeToVBDate");
    resolver(*lib, b.WriteOPCItem, "WriteOPCItem");
    resolver(*lib, b.RemoveOPCItem, "RemoveOPCItem");
    resolver(*lib, b.RemoveOPCGroup, "RemoveOPCGroup");
    resolver(*lib, b.DisconnectOPC, "DisconnectOPC");
    return carregadas.emplace(arquivo, Carregada{std::move(lib), b}).first->second.exportacoes;
}

}  // namespace station
