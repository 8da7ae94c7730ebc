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

constexpr int kChaveProntoDSR = 98;
constexpr int kChaveDadosDTR = 99;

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

Leitura FonteAsuan::GetValue(ExecucaoLeitura& t, std::stop_token parar, const std::function<void()>&) {
    t.janela.log(QStringLiteral("Inicio GetValue"));
    if (falhouLeitura_) {
        falhouLeitura_ = false;
        esperar(parar, kEsperaAposFalhaMs);
    }
    // Stopped (the flags were lowered and the connection closed): no box, no error.
    if (parar.stop_requested() || !conexao_->conectado()) return {};
    t.janela.log(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    QString dtr = QStringLiteral("0");
    bool falhou = false;
    try {
        const QString v = conexao_->ler(kChaveDadosDTR);
        if (!v.isEmpty()) dtr = v;
    } catch (const std::exception&) {
        if (parar.stop_requested() || !conexao_->conectado()) return {};
        falhou = true;
    }
    t.janela.log(QStringLiteral("Valor DTR = ") + dtr);
    if (falhou) {
        falhouLeitura_ = true;
        return Leitura::falha(kErro9996);
    }
    if (dtr != QLatin1String("1")) {
        esperar(parar, kIntervaloLeituraMs);
        return {};
    }
    return lerDados(t);
}

Leitura FonteAsuan::lerDados(ExecucaoLeitura& t) {
    t.janela.log(QStringLiteral("Try Balança DATA"));
    QString leitura;
    try {
        for (int i = 0; i <= kQtdeTagLeitura; ++i) {
            const QString v = conexao_->ler(i);
            if (!v.isEmpty()) {
                bool ok = false;
                const int codigo = v.trimmed().toInt(&ok);
                const QChar c(codigo);
                if (!ok || codigo <= 0 || codigo > 0xFFFF || c.isSurrogate())
                    throw std::runtime_error(("'" + v + "' não é um código de caractere").toStdString());
                leitura += c;
            }
            t.janela.log(QStringLiteral("\"GetValue myitemdata%1\" : valor retornado %2").arg(i).arg(v));
        }
    } catch (const std::exception&) {
        falhouLeitura_ = true;
        return Leitura::falha(kErro9997, leitura);
    }
    t.janela.log(QStringLiteral("String Lida Atual = ") + leitura);
    t.janela.log(QStringLiteral("FStringAnterior = ") + t.FStringAnterior);
    if (leitura == t.FStringAnterior) leitura.clear();
    t.janela.log(QStringLiteral("Valor Retorno Balanca: ") + leitura);
    return Leitura::doTexto(leitura);
}

void FonteAsuan::aoAguardar() {
    conexao_->EscreverItemOPC(kChaveProntoDSR, QStringLiteral("1"));
    if (log_) log_(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1"));
}

void FonteAsuan::aoSincronizar() {
    conexao_->EscreverItemOPC(kChaveProntoDSR, QStringLiteral("0"));
    if (log_) log_(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0"));
    conexao_->EscreverItemOPC(kChaveDadosDTR, QStringLiteral("0"));
    if (log_) log_(QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0"));
}

void FonteAsuan::DesconectarThread() {
    // The station no longer offers itself to the PLC.
    conexao_->EscreverItemOPC(kChaveProntoDSR, QStringLiteral("0"));
    conexao_->Desconectar();
}

void FonteAsuan::fecharDispositivos() { conexao_->Desconectar(); }

}  // namespace station
