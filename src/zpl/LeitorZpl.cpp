#include "zpl/LeitorZpl.h"

namespace zpl {

namespace {

bool ePrefixo(char c) { return c == '^' || c == '~'; }

// Field data and comments run to the next format command: a tilde inside them is text.
bool terminaNoCircunflexo(const QByteArray& codigo) { return codigo == "FD" || codigo == "FX" || codigo == "FV"; }

}  // namespace

std::vector<Comando> lerComandos(const QByteArray& texto) {
    std::vector<Comando> comandos;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n && !ePrefixo(texto[i])) ++i;  // the printer ignores what comes before a command
    while (i < n) {
        Comando c;
        c.prefixo = texto[i++];
        // "^A" takes its font's name right after it ("^A0N,30,30"); "^A@" is a command of its own.
        if (i < n && (texto[i] == 'A' || texto[i] == 'a') && !(i + 1 < n && texto[i + 1] == '@')) {
            c.codigo = "A";
            ++i;
        } else {
            for (int k = 0; k < 2 && i < n && !ePrefixo(texto[i]) && texto[i] != '\r' && texto[i] != '\n'; ++k)
                c.codigo += texto[i++];
            c.codigo = c.codigo.toUpper();
        }
        const bool soCircunflexo = c.prefixo == '^' && terminaNoCircunflexo(c.codigo);
        while (i < n && !(texto[i] == '^' || (!soCircunflexo && texto[i] == '~'))) {
            // Line ends between and inside commands are for people reading the label, not the printer.
            if (texto[i] != '\r' && texto[i] != '\n') c.parametros += texto[i];
            ++i;
        }
        comandos.push_back(std::move(c));
    }
    return comandos;
}

}  // namespace zpl
