#pragma once
// What a ZPL label printer says of itself when asked with ~HS (host status): three lines, each
// <STX>fields<ETX><CR><LF>. A printer with media out, ribbon out or its head open does not answer
// at all, so no answer in time is as much a verdict as a flag that is set.
#include <QByteArray>
#include <QString>

namespace labels {

// The host status query, sent after a label on the same connection.
inline constexpr char kConsultaStatus[] = "~HS";

struct EstadoImpressora {
    // String 1: aaa,b,c,dddd,eee,f,g,h,iii,j,k,l
    bool semPapel = false;        // b
    bool pausada = false;         // c
    int formatosNoBuffer = 0;     // eee
    bool memoriaCheia = false;    // f: receive buffer full
    bool formatoParcial = false;  // h
    bool ramCorrompida = false;   // j
    bool temperaturaBaixa = false;  // k
    bool temperaturaAlta = false;   // l
    // String 2: mmm,n,o,p,q,r,s,t,uuuuuuuu,v,www
    bool cabecaAberta = false;    // o: head up
    bool semFita = false;         // p: ribbon out
    bool etiquetaAguardando = false;  // t
    long etiquetasRestantes = 0;  // uuuuuuuu: labels remaining in the batch
};

enum class LeituraStatus {
    Incompleta,  // what came so far is the start of an answer: wait for more
    Completa,    // three strings with their fields
    Danificada,  // not an answer to ~HS
};

// Reads the printer's answer as far as it came; on Completa, estado holds its flags. Bytes after
// the third string are left alone.
LeituraStatus lerStatus(const QByteArray& resposta, EstadoImpressora& estado);

// Why a printer in this state does not print, in the operator's words ("sem papel", "cabeça
// aberta", "sem fita", "pausada", "memória cheia"; the first that applies); empty when it prints.
QString motivoDoEstado(const EstadoImpressora& estado);

// The reasons of a status query that gave no verdict.
inline const QString kSemRespostaStatus = QStringLiteral("não respondeu ao status");
inline const QString kRespostaStatusInvalida = QStringLiteral("resposta de status inválida");

}  // namespace labels
