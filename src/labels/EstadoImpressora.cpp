/*
 * Parses a printer's status answer, which may arrive in pieces, and names the condition that stops
 * printing. lerStatus first cuts out three framed strings, then checks their fields, and only then
 * fills the state, so it can be called again on the same growing buffer. motivoDoEstado turns a
 * filled state into the operator's words.
 */
#include "labels/EstadoImpressora.h"

#include <QList>
#include <array>

namespace labels {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
// Far more than the longest string a printer sends; what runs past it is no answer.
constexpr qsizetype kMaiorString = 128;

bool soDigitos(const QByteArray& campo) {
    if (campo.isEmpty()) return false;
    for (const char c : campo)
        if (c < '0' || c > '9') return false;
    return true;
}

// Every field digits, and the flags 0 or 1; false for anything else.
bool campos(const QByteArray& texto, qsizetype quantos, std::initializer_list<int> flags, QList<QByteArray>& saida) {
    saida = texto.split(',');
    if (saida.size() != quantos) return false;
    for (const QByteArray& c : saida)
        if (!soDigitos(c)) return false;
    // The indexes in flags are safe only because the field count was checked above.
    for (const int i : flags)
        if (saida[i] != "0" && saida[i] != "1") return false;
    return true;
}

}  // namespace

LeituraStatus lerStatus(const QByteArray& resposta, EstadoImpressora& estado) {
    std::array<QByteArray, 3> strings;
    qsizetype pos = 0;
    for (QByteArray& s : strings) {
        // The data ended exactly between two strings, or nothing has come yet.
        if (pos >= resposta.size()) return LeituraStatus::Incompleta;
        if (resposta[pos] != kStx) return LeituraStatus::Danificada;
        const qsizetype fim = resposta.indexOf(kEtx, pos + 1);
        if (fim < 0) {
            const QByteArray parte = resposta.mid(pos + 1);
            // Without the length limit, a stream that never sends its ETX would count as
            // incomplete for good. A second STX means that the first string was cut off.
            if (parte.size() > kMaiorString || parte.contains(kStx)) return LeituraStatus::Danificada;
            return LeituraStatus::Incompleta;
        }
        s = resposta.mid(pos + 1, fim - pos - 1);
        if (s.size() > kMaiorString || s.contains(kStx)) return LeituraStatus::Danificada;
        // <ETX><CR><LF>, of which only a part may have come.
        const QByteArray depois = resposta.mid(fim + 1, 2);
        // An empty rest or a lone "\r" still fits and leads to Incompleta below, while a lone "\n"
        // is already damage.
        if (!QByteArray("\r\n").startsWith(depois)) return LeituraStatus::Danificada;
        if (depois.size() < 2) return LeituraStatus::Incompleta;
        // Skips ETX, CR and LF: with the ETX at position 5, the next STX is expected at 8.
        pos = fim + 3;
    }
    QList<QByteArray> um, dois, tres;
    // The numbers in braces are zero-based positions of the fields that must be 0 or 1. The other
    // fields may be any digits.
    if (!campos(strings[0], 12, {1, 2, 5, 6, 7, 9, 10, 11}, um) || !campos(strings[1], 11, {2, 3, 4, 7, 9}, dois) ||
        !campos(strings[2], 2, {1}, tres))
        return LeituraStatus::Danificada;
    EstadoImpressora e;
    e.semPapel = um[1] == "1";
    e.pausada = um[2] == "1";
    e.formatosNoBuffer = um[4].toInt();
    e.memoriaCheia = um[5] == "1";
    e.formatoParcial = um[7] == "1";
    e.ramCorrompida = um[9] == "1";
    e.temperaturaBaixa = um[10] == "1";
    e.temperaturaAlta = um[11] == "1";
    e.cabecaAberta = dois[2] == "1";
    e.semFita = dois[3] == "1";
    e.etiquetaAguardando = dois[7] == "1";
    e.etiquetasRestantes = dois[8].toLong();
    // Assigned last, so the caller's estado is unchanged unless the result is Completa.
    estado = e;
    return LeituraStatus::Completa;
}

// The order sets the priority: a printer both paused and out of paper is reported as "sem papel".
QString motivoDoEstado(const EstadoImpressora& e) {
    if (e.semPapel) return QStringLiteral("sem papel");
    if (e.cabecaAberta) return QStringLiteral("cabeça aberta");
    if (e.semFita) return QStringLiteral("sem fita");
    if (e.pausada) return QStringLiteral("pausada");
    if (e.memoriaCheia) return QStringLiteral("memória cheia");
    return {};
}

}  // namespace labels
