#include "station/FonteAsuan.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "sql/Query.h"
#include "station/ErroCaixa.h"
#include "station/RegistroProducao.h"

namespace station {

namespace {

constexpr int kChaveProntoDSR = HandshakePlc::kChavePronto;
constexpr int kChaveDadosDTR = HandshakePlc::kChaveDados;

// Sleeps ms milliseconds or until a stop is requested.
void esperar(std::stop_token parar, int ms) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait_for(lock, parar, std::chrono::milliseconds(ms), [] { return false; });
}

// A start that failed while the PLC was being set up: the journal keeps it, the window stops.
[[noreturn]] void falhaPreparacao(ExecucaoLeitura& t, const ErroCaixa& erro, int linha) {
    RegistrarErroPreparacao(linha, erro.texto());
    if (t.janela.vErroThread) *t.janela.vErroThread = true;
    throw std::runtime_error(erro.texto().toStdString());
}

}  // namespace

std::unique_ptr<FonteAsuan> FonteAsuan::configurar(ExecucaoLeitura& t, const QString& pasta) {
    return montar(t, [&pasta]() -> const BibliotecaOpc& { return CarregarBibliotecaOpc(pasta); });
}

std::unique_ptr<FonteAsuan> FonteAsuan::configurar(ExecucaoLeitura& t, const BibliotecaOpc& biblioteca) {
    return montar(t, [&biblioteca]() -> const BibliotecaOpc& { return biblioteca; });
}

std::unique_ptr<FonteAsuan> FonteAsuan::montar(ExecucaoLeitura& t,
                                               const std::function<const BibliotecaOpc&()>& carregar) {
    std::unique_ptr<FonteAsuan> f(new FonteAsuan);
    f->log_ = t.janela.Monitoragem;
    const int linha = static_cast<int>(t.janela.linha.real("ID_LINHA_PRODUCAO"));
    const BibliotecaOpc* lib = nullptr;
    try {
        lib = &carregar();
        sql::Query q;
        q.setSql(textoSql(QStringLiteral("parametros_plc")));
        q.setParam("codigo_empresa", t.janela.linha.real("CODIGO_EMPRESA"));
        q.setParam("estacao", t.janela.estacao);
        q.open();
        if (!q.eof()) {
            f->TagServer = q.field("PLC_TAG_SERVER").asString();
            f->TagIdent = q.field("PLC_TAG_IDENTIFICADOR").asString();
            f->TagRead = q.field("PLC_TAG_READ_ITEM1").asString();
            f->TagWrite = q.field("PLC_TAG_WRITE_ITEM1").asString();
        }
    } catch (const std::exception& e) {
        t.janela.log(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()));
        falhaPreparacao(t, kErro9994, linha);
    }

    f->conexao_ = std::make_unique<ConexaoOpc>(*lib);
    f->handshake_ = std::make_unique<HandshakePlc>(
        *f->conexao_,
        [fonte = f.get()](int chave, const QString& valor, HandshakePlc::Escrita como) {
            fonte->logEscrita(chave, valor, como);
        },
        f->log_);
    bool conectou = false;
    try {
        conectou = f->conexao_->ConectarOPC(f->TagServer);
    } catch (const std::exception&) {
        if (t.janela.vErroThread) *t.janela.vErroThread = true;
        throw std::runtime_error(kErro9995.texto().toStdString());
    }
    if (!conectou) {
        platform::showWarning(kErro9995.texto());
        throw platform::SilentAbort();
    }

    const auto adicionar = [&](const QString& nome, int chave) {
        try {
            f->conexao_->AdicionarItemOPC(nome, chave);
        } catch (const std::exception&) {
            // No box has named a line yet: the set-up record has none.
            RegistrarErroPreparacao(0, kErro9996.texto());
            if (t.janela.vErroThread) *t.janela.vErroThread = true;
            throw;
        }
    };
    try {
        adicionar(f->TagWrite, kChaveProntoDSR);
        adicionar(f->TagIdent, kChaveDadosDTR);
    } catch (const std::exception&) {
        throw std::runtime_error(kErro9996.texto().toStdString());
    }
    try {
        for (int i = 0; i <= kQtdeTagLeitura; ++i)
            adicionar(f->TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), i);
    } catch (const std::exception&) {
        falhaPreparacao(t, kErro9993, linha);
    }
    return f;
}

// "DSR: <ready tag> = 1", "DTR: <data tag> = 0"; "Falha na escrita " before it when the PLC did
// not take it, "Resposta perdida na escrita " when only its read-back says it did.
void FonteAsuan::logEscrita(int chave, const QString& valor, HandshakePlc::Escrita como) const {
    if (!log_) return;
    const QString sinal =
        chave == HandshakePlc::kChavePronto ? QStringLiteral("DSR: ") + TagWrite : QStringLiteral("DTR: ") + TagRead;
    const QString prefixo = como == HandshakePlc::Escrita::Falhou          ? QStringLiteral("Falha na escrita ")
                            : como == HandshakePlc::Escrita::RespostaPerdida ? QStringLiteral("Resposta perdida na escrita ")
                                                                             : QString();
    log_(prefixo + sinal + QStringLiteral(" = ") + valor);
}

Leitura FonteAsuan::GetValue(ExecucaoLeitura& t, std::stop_token parar, const std::function<void()>&) {
    // Every look waits after the one before: a turn without a box never comes straight back.
    esperar(parar, esperaMs_);
    esperaMs_ = kIntervaloLeituraMs;
    // Stopped (the flags were lowered and the connection closed): no box, no error.
    if (parar.stop_requested() || !conexao_->conectado()) return {};
    const HandshakePlc::Olhada o = handshake_->olhar(t.FStringAnterior);
    if (o.esperarMais) esperaMs_ = kEsperaAposFalhaMs;
    if (o.caiu) {
        // A stop that closed the connection under the look is no outage.
        if (parar.stop_requested() || !conexao_->conectado()) return {};
        plcInformado_ = false;
        t.janela.informarDispositivo(Dispositivo::Plc, EstadoDispositivo::Falhou, o.motivo);
        t.janela.log(QStringLiteral("Comunicação com o PLC interrompida: ") + o.motivo);
    }
    if (o.voltou) t.janela.log(QStringLiteral("Comunicação com o PLC restabelecida"));
    if (!plcInformado_ && handshake_->estado() != HandshakePlc::Estado::SemPlc) {
        plcInformado_ = true;
        t.janela.informarDispositivo(Dispositivo::Plc, EstadoDispositivo::Conectado);
    }
    switch (o.tipo) {
    case HandshakePlc::Olhada::Tipo::Caixa:
        return Leitura::doTexto(o.texto);
    case HandshakePlc::Olhada::Tipo::Falha: {
        Leitura l = Leitura::falha(o.erro, o.texto);
        // An outage while waiting is no box: nothing to put an error label on.
        if (o.semCaixa) l.imprimeEtiquetaErro = 0;
        return l;
    }
    case HandshakePlc::Olhada::Tipo::Nada:
        break;
    }
    return {};
}

void FonteAsuan::DesconectarThread() {
    // The station no longer offers itself to the PLC.
    handshake_->parar();
    conexao_->Desconectar();
}

void FonteAsuan::fecharDispositivos() {
    handshake_->encerrar();
    conexao_->Desconectar();
}

}  // namespace station
