#include "station/FonteAsuan.h"

#include <QStringList>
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
    f->sinais_ = std::make_unique<SinaisPlc>(*f->conexao_, [fonte = f.get()](int chave, const QString& valor, bool ok) {
        fonte->logEscrita(chave, valor, ok);
    });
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
// not take it.
void FonteAsuan::logEscrita(int chave, const QString& valor, bool ok) const {
    if (!log_) return;
    const QString sinal = chave == kChaveProntoDSR ? QStringLiteral("DSR: ") + TagWrite : QStringLiteral("DTR: ") + TagRead;
    log_((ok ? QString() : QStringLiteral("Falha na escrita ")) + sinal + QStringLiteral(" = ") + valor);
}

Leitura FonteAsuan::GetValue(ExecucaoLeitura& t, std::stop_token parar, const std::function<void()>& sincronizar) {
    // Every look waits after the one before: a turn without a box never comes straight back.
    esperar(parar, esperaMs_);
    esperaMs_ = kIntervaloLeituraMs;
    // Stopped (the flags were lowered and the connection closed): no box, no error.
    if (parar.stop_requested() || !conexao_->conectado()) return {};
    QString dtr = QStringLiteral("0");
    try {
        const QString v = conexao_->ler(kChaveDadosDTR);
        if (!v.isEmpty()) dtr = v;
    } catch (const std::exception& e) {
        if (parar.stop_requested() || !conexao_->conectado()) return {};
        logarConsulta(t, dtr);
        return semPlc(t, kErro9996, QString::fromUtf8(e.what()));
    }
    logarConsulta(t, dtr);
    // While the clear of the data flag has not gone out, a raised flag is the box already taken.
    const bool caixaTomada = sinais_->pendente(kChaveDadosDTR);
    if (!sinais_->reenviar()) esperaMs_ = kEsperaAposFalhaMs;
    if (dtr != QLatin1String("1") || caixaTomada) {
        plcRespondeu(t);
        return {};
    }
    return lerDados(t, sincronizar);
}

// A look at the data flag is logged when it tells something new: a box, or a flag that changed.
// An idle line looks fifty times a second, and a line per look filled the log without end.
void FonteAsuan::logarConsulta(ExecucaoLeitura& t, const QString& dtr) {
    if (dtr == dtrRegistrado_ && dtr != QLatin1String("1")) return;
    dtrRegistrado_ = dtr;
    t.janela.log(QStringLiteral("Inicio GetValue"));
    t.janela.log(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    t.janela.log(QStringLiteral("Valor DTR = ") + dtr);
}

Leitura FonteAsuan::lerDados(ExecucaoLeitura& t, const std::function<void()>& sincronizar) {
    t.janela.log(QStringLiteral("Try Balança DATA"));
    QString leitura;
    QStringList valores;  // as the PLC gave them: what tells one malformed box from the next
    bool malformada = false;
    try {
        for (int i = 0; i <= kQtdeTagLeitura; ++i) {
            const QString v = conexao_->ler(i);
            valores << v;
            if (!v.isEmpty() && !malformada) {
                bool ok = false;
                const int codigo = v.trimmed().toInt(&ok);
                const QChar c(codigo);
                if (!ok || codigo <= 0 || codigo > 0xFFFF || c.isSurrogate())
                    malformada = true;
                else
                    leitura += c;
            }
            t.janela.log(QStringLiteral("\"GetValue myitemdata%1\" : valor retornado %2").arg(i).arg(v));
        }
    } catch (const std::exception& e) {
        // The PLC stopped answering in the middle of the box: its flags stay up, the box is read
        // again once the PLC is back.
        return semPlc(t, kErro9997, QString::fromUtf8(e.what()));
    }
    plcRespondeu(t);
    if (malformada) {
        const QString bruto = valores.join(QLatin1Char(','));
        // Still the box failed last (its flags are on their way down): it fails once.
        if (bruto == malformadaAnterior_) return {};
        malformadaAnterior_ = bruto;
        t.janela.log(QStringLiteral("Caixa com código de caractere inválido: ") + bruto);
        // Without a reading the cycle lowers no flags: ask for it, so the PLC moves on.
        if (leitura.isEmpty() && sincronizar) sincronizar();
        return Leitura::falha(kErro9997, leitura);
    }
    malformadaAnterior_.clear();
    t.janela.log(QStringLiteral("String Lida Atual = ") + leitura);
    t.janela.log(QStringLiteral("FStringAnterior = ") + t.FStringAnterior);
    if (leitura == t.FStringAnterior) leitura.clear();
    t.janela.log(QStringLiteral("Valor Retorno Balanca: ") + leitura);
    return Leitura::doTexto(leitura);
}

// The first failed look of an outage is one journal row, without an error label: there is no box.
// The rest of the outage only waits, a while longer between looks.
Leitura FonteAsuan::semPlc(ExecucaoLeitura& t, const ErroCaixa& erro, const QString& motivo) {
    esperaMs_ = kEsperaAposFalhaMs;
    if (semPlc_) return {};
    semPlc_ = true;
    plcInformado_ = false;
    t.janela.informarDispositivo(Dispositivo::Plc, EstadoDispositivo::Falhou, motivo);
    t.janela.log(QStringLiteral("Comunicação com o PLC interrompida: ") + motivo);
    Leitura l = Leitura::falha(erro);
    l.imprimeEtiquetaErro = 0;
    return l;
}

// A whole look went through. After an outage the ready flag is written again: the writes made
// while the PLC was away failed, and a PLC that restarted may have lost it.
void FonteAsuan::plcRespondeu(ExecucaoLeitura& t) {
    if (!plcInformado_) {
        plcInformado_ = true;
        t.janela.informarDispositivo(Dispositivo::Plc, EstadoDispositivo::Conectado);
    }
    if (!semPlc_) return;
    semPlc_ = false;
    t.janela.log(QStringLiteral("Comunicação com o PLC restabelecida"));
    if (!sinais_->reenviar(kChaveProntoDSR)) esperaMs_ = kEsperaAposFalhaMs;
}

void FonteAsuan::aoAguardar() { sinais_->escrever(kChaveProntoDSR, QStringLiteral("1")); }

void FonteAsuan::aoSincronizar() {
    sinais_->escrever(kChaveProntoDSR, QStringLiteral("0"));
    sinais_->escrever(kChaveDadosDTR, QStringLiteral("0"));
}

void FonteAsuan::DesconectarThread() {
    // The station no longer offers itself to the PLC.
    sinais_->escrever(kChaveProntoDSR, QStringLiteral("0"));
    conexao_->Desconectar();
}

void FonteAsuan::fecharDispositivos() { conexao_->Desconectar(); }

}  // namespace station
