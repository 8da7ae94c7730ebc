#include "labels/TrabalhoCups.h"

#include <cups/cups.h>

#include <mutex>

namespace labels::cups {
namespace {

// A server that does not answer must not hold a label job for long.
constexpr int kTimeoutConexaoMs = 5000;
constexpr double kTimeoutEsperaS = 30.0;

std::mutex selecaoMutex;
QString selecao;

http_t* conectar() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kTimeoutConexaoMs, nullptr);
    if (http) httpSetTimeout(http, kTimeoutEsperaS, nullptr, nullptr);
    return http;
}

QString ultimoErro() { return QString::fromUtf8(cupsLastErrorString()); }

}  // namespace

QStringList impressorasInstaladas() {
    QStringList nomes;
    http_t* http = conectar();
    if (!http) {
        qWarning("print server %s unreachable", cupsServer());
        return nomes;
    }
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(http, &dests);
    for (int i = 0; i < n; ++i) nomes << QString::fromUtf8(dests[i].name);
    cupsFreeDests(n, dests);
    httpClose(http);
    return nomes;
}

QString impressoraAtual() {
    std::lock_guard lock(selecaoMutex);
    return selecao;
}

void selecionarImpressora(const QString& nome) {
    std::lock_guard lock(selecaoMutex);
    selecao = nome;
}

TrabalhoCups::~TrabalhoCups() {
    if (job_ > 0 && !concluido_) cancelar();
    if (http_) httpClose(http_);
}

bool TrabalhoCups::falha(int codigo, const QString& mensagem) {
    // A failure must never read as success to a caller that returns the code.
    codigoErro_ = codigo > 0 ? codigo : IPP_STATUS_ERROR_INTERNAL;
    mensagemErro_ = mensagem;
    qWarning("CUPS printer %s: %s (%d)", qPrintable(impressora_), qPrintable(mensagem), codigoErro_);
    return false;
}

bool TrabalhoCups::abrirImpressora(const QString& nome) {
    impressora_ = nome;
    http_ = conectar();
    if (!http_)
        return falha(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE,
                     QStringLiteral("print server %1 unreachable").arg(QString::fromUtf8(cupsServer())));
    const QByteArray n = nome.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(http_, nome.isEmpty() ? nullptr : n.constData(), nullptr);
    if (!dest) {
        const int codigo = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsLastError() : IPP_STATUS_ERROR_NOT_FOUND;
        return falha(codigo, nome.isEmpty() ? QStringLiteral("no default destination") : ultimoErro());
    }
    impressora_ = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return true;
}

bool TrabalhoCups::criar(const QString& titulo) {
    if (!http_) return falha(IPP_STATUS_ERROR_INTERNAL, QStringLiteral("printer not open"));
    job_ = cupsCreateJob(http_, impressora_.toUtf8().constData(), titulo.toUtf8().constData(), 0, nullptr);
    if (job_ <= 0) return falha(cupsLastError(), ultimoErro());
    return true;
}

bool TrabalhoCups::iniciarDocumento(const QString& nomeDocumento, const char* formato) {
    if (job_ <= 0) return falha(IPP_STATUS_ERROR_INTERNAL, QStringLiteral("no job"));
    const http_status_t s = cupsStartDocument(http_, impressora_.toUtf8().constData(), job_,
                                              nomeDocumento.toUtf8().constData(), formato, 1);
    if (s != HTTP_STATUS_CONTINUE) return falha(cupsLastError(), ultimoErro());
    emDocumento_ = true;
    return true;
}

bool TrabalhoCups::escrever(const QByteArray& dados) {
    if (!emDocumento_) return falha(IPP_STATUS_ERROR_INTERNAL, QStringLiteral("no document"));
    if (dados.isEmpty()) return true;
    if (cupsWriteRequestData(http_, dados.constData(), static_cast<size_t>(dados.size())) != HTTP_STATUS_CONTINUE)
        return falha(cupsLastError(), ultimoErro());
    return true;
}

bool TrabalhoCups::concluir() {
    if (!emDocumento_) return falha(IPP_STATUS_ERROR_INTERNAL, QStringLiteral("no document"));
    emDocumento_ = false;
    const ipp_status_t s = cupsFinishDocument(http_, impressora_.toUtf8().constData());
    if (s > IPP_STATUS_OK_EVENTS_COMPLETE) return falha(s, ultimoErro());
    concluido_ = true;
    return true;
}

void TrabalhoCups::cancelar() {
    // A request cut off half-way leaves the connection unusable: cancel on a fresh one.
    if (emDocumento_ && http_) {
        httpClose(http_);
        http_ = nullptr;
    }
    if (!http_) http_ = conectar();
    if (!http_ || cupsCancelJob2(http_, impressora_.toUtf8().constData(), job_, 0) > IPP_STATUS_OK_EVENTS_COMPLETE)
        qWarning("CUPS printer %s: job %d could not be cancelled", qPrintable(impressora_), job_);
}

}  // namespace labels::cups
