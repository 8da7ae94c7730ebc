#include "station/HandshakePlc.h"

#include <QStringList>
#include <stdexcept>

namespace station {

namespace {

// A register holding 0 reads as an empty item.
QString valorFlag(const QString& lido) {
    const QString v = lido.trimmed();
    return v.isEmpty() ? QStringLiteral("0") : v;
}

}  // namespace

HandshakePlc::Estado HandshakePlc::estado() const {
    std::lock_guard lock(mutex_);
    return fora_ ? Estado::SemPlc : estado_;
}

void HandshakePlc::definirEstado(Estado e, Estado retomar) {
    std::lock_guard lock(mutex_);
    fora_ = e == Estado::SemPlc;
    estado_ = fora_ ? retomar : e;
}

void HandshakePlc::parar() {
    std::lock_guard lock(mutex_);
    if (parado_) return;
    parado_ = true;
    const bool ok = porta_.escrever(kChavePronto, QStringLiteral("0"));
    if (aoEscrever_) aoEscrever_(kChavePronto, QStringLiteral("0"), ok ? Escrita::Feita : Escrita::Falhou);
}

void HandshakePlc::encerrar() {
    std::lock_guard lock(mutex_);
    parado_ = true;
}

HandshakePlc::Olhada HandshakePlc::olhar(const QString& anterior) {
    std::lock_guard lock(mutex_);
    if (parado_) return {};
    const bool estavaFora = fora_;
    falhouNaOlhada_ = false;
    Olhada o;
    switch (estado_) {
    case Estado::Lendo:
        o = lerCaixa(anterior);
        break;
    case Estado::Confirmando:
        o = confirmar({});
        break;
    default:
        o = aguardar(anterior);
        break;
    }
    if (estavaFora && !falhouNaOlhada_) {
        fora_ = false;
        o.voltou = true;
    }
    return o;
}

HandshakePlc::Olhada HandshakePlc::falhou(Olhada o, const QString& motivo) {
    falhouNaOlhada_ = true;
    o.esperarMais = true;
    if (fora_) return o;
    fora_ = true;
    o.caiu = true;
    o.motivo = motivo;
    // Waiting, there is no box: the outage itself is what the journal keeps, once.
    if (estado_ == Estado::AguardandoDados && o.tipo == Olhada::Tipo::Nada) {
        o.tipo = Olhada::Tipo::Falha;
        o.erro = kErro9996;
        o.semCaixa = true;
    }
    return o;
}

HandshakePlc::Garantia HandshakePlc::garantir(int chave, const QString& valor, QString& motivo) {
    const bool respondeu = porta_.escrever(chave, valor);
    QString lido;
    try {
        lido = valorFlag(porta_.ler(chave));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
        if (aoEscrever_) aoEscrever_(chave, valor, Escrita::Falhou);
        return Garantia::SemResposta;
    }
    const bool confirmada = lido == valor;
    if (aoEscrever_)
        aoEscrever_(chave, valor,
                    !confirmada ? Escrita::Falhou : respondeu ? Escrita::Feita : Escrita::RespostaPerdida);
    return confirmada ? Garantia::Confirmada : Garantia::Recusada;
}

// A look at the data flag is logged when it tells something new: a box, or a flag that changed.
// An idle line looks fifty times a second, and a line per look filled the log without end.
void HandshakePlc::logarDtr(const QString& dtr) {
    if (dtr == dtrRegistrado_ && dtr != QLatin1String("1")) return;
    dtrRegistrado_ = dtr;
    log(QStringLiteral("Inicio GetValue"));
    log(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    log(QStringLiteral("Valor DTR = ") + dtr);
}

std::optional<HandshakePlc::Olhada> HandshakePlc::garantirNaOlhada(int chave, const QString& valor, Olhada o) {
    QString motivo;
    switch (garantir(chave, valor, motivo)) {
    case Garantia::SemResposta:
        return falhou(o, motivo);
    case Garantia::Recusada:
        o.esperarMais = true;
        return o;
    case Garantia::Confirmada:
        break;
    }
    return std::nullopt;
}

HandshakePlc::Olhada HandshakePlc::aguardar(const QString& anterior) {
    Olhada o;
    QString motivo;
    try {
        // Ready flag down while the station waits: the box before lowered it, or the PLC
        // restarted without it.
        if (valorFlag(porta_.ler(kChavePronto)) != QLatin1String("1")) {
            if (auto fim = garantirNaOlhada(kChavePronto, QStringLiteral("1"), o)) return *fim;
        }
        const QString dtr = valorFlag(porta_.ler(kChaveDados));
        logarDtr(dtr);
        if (dtr != QLatin1String("1")) return o;
    } catch (const std::exception& e) {
        logarDtr(QStringLiteral("0"));
        return falhou(o, QString::fromUtf8(e.what()));
    }
    estado_ = Estado::Lendo;
    tentativas_ = 0;
    invalidas_ = 0;
    return lerCaixa(anterior);
}

HandshakePlc::Olhada HandshakePlc::lerCaixa(const QString& anterior) {
    Olhada o;
    const bool primeira = tentativas_ == 0 && invalidas_ == 0;
    if (!primeira) {
        // Looked at again: the PLC may have taken its box back (a restart cleared the flag).
        try {
            if (valorFlag(porta_.ler(kChaveDados)) != QLatin1String("1")) {
                log(QStringLiteral("DTR voltou a 0 antes da leitura da caixa"));
                estado_ = Estado::AguardandoDados;
                return o;
            }
        } catch (const std::exception& e) {
            return falhou(o, QString::fromUtf8(e.what()));
        }
    }
    if (primeira) log(QStringLiteral("Try Balança DATA"));
    QString leitura;
    QStringList valores;  // as the PLC gave them
    bool malformada = false;
    try {
        for (int i = 0; i <= kQtdeTagLeitura; ++i) {
            const QString v = porta_.ler(i);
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
            if (primeira) log(QStringLiteral("\"GetValue myitemdata%1\" : valor retornado %2").arg(i).arg(v));
        }
    } catch (const std::exception& e) {
        // A damaged read is tried again: only a box that cannot be read at all is a journal row.
        ++tentativas_;
        log(QStringLiteral("Falha na leitura dos dados da caixa (tentativa %1 de %2): %3")
                .arg(tentativas_)
                .arg(kTentativasLeitura)
                .arg(QString::fromUtf8(e.what())));
        o.esperarMais = true;
        if (tentativas_ < kTentativasLeitura) return o;
        o.tipo = Olhada::Tipo::Falha;
        o.erro = kErro9997;
        o.texto = leitura;
        return confirmar(o);
    }
    if (malformada) {
        log(QStringLiteral("Caixa com código de caractere inválido: ") + valores.join(QLatin1Char(',')));
        o.tipo = Olhada::Tipo::Falha;
        o.erro = kErro9997;
        o.texto = leitura;
        return confirmar(o);
    }
    if (primeira) {
        log(QStringLiteral("String Lida Atual = ") + leitura);
        log(QStringLiteral("FStringAnterior = ") + anterior);
    }
    if (leitura.isEmpty() || leitura == anterior) {
        // The PLC may still be filling its data tags; a flag that stays up over nothing new
        // would hold the line for ever.
        if (++invalidas_ < kOlhadasDadosInvalidos) return o;
        log(QStringLiteral("Dados da caixa %1 após %2 leituras: ")
                .arg(leitura.isEmpty() ? QStringLiteral("vazios") : QStringLiteral("repetidos"))
                .arg(invalidas_) +
            leitura);
        o.tipo = Olhada::Tipo::Falha;
        o.erro = kErro9997;
        o.texto = leitura;
        return confirmar(o);
    }
    log(QStringLiteral("Valor Retorno Balanca: ") + leitura);
    o.tipo = Olhada::Tipo::Caixa;
    o.texto = leitura;
    return confirmar(o);
}

// Takes the box down: the ready flag first, so that the PLC cannot put up the next box while
// the data flag is cleared and read back.
HandshakePlc::Olhada HandshakePlc::confirmar(Olhada o) {
    estado_ = Estado::Confirmando;
    for (const int chave : {kChavePronto, kChaveDados})
        if (auto fim = garantirNaOlhada(chave, QStringLiteral("0"), o)) return *fim;
    estado_ = Estado::AguardandoDados;
    tentativas_ = 0;
    invalidas_ = 0;
    return o;
}

}  // namespace station
