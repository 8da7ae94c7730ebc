/*
 * Runs the commands in order as a state machine. Field commands fill campo_, settings go to their
 * own members, and encerrarCampo draws the field into etiqueta_ at ^FS, at an ^FO or ^FT that
 * follows an unfinished field, or at the label's end. A refused command throws ComandoInvalido,
 * caught in executarNaEtiqueta, so the rest of the label still runs. The field commands build
 * their options in a local and store them last, so a refused one leaves the earlier options in
 * place.
 */
#include "zpl/Interpretador.h"

#include "zpl/ComandoInvalido.h"
#include "zpl/DesenharCampo.h"
#include "zpl/Parametros.h"

namespace zpl {

namespace {

constexpr int kMaximo = 32000;  // the largest position or size ZPL takes, in dots
const char* kOrientacoes = "NRIB";

// Bounds the notice's length, as a command can carry a field's whole data.
QString textoDe(const Comando& c) { return QString::fromLatin1(c.texto().left(80)); }

int digitoHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ^FH's escapes become the bytes they spell before the field is drawn or its symbol is built; an
// escape character without two hex digits after it stays as it is.
QByteArray decodificarHex(const QByteArray& dados, char escape) {
    // With "_" as escape, "_41" becomes the one byte "A", and "_4" at the end stays as two
    // characters.
    QByteArray r;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        if (dados[i] == escape && i + 2 < dados.size() && digitoHex(dados[i + 1]) >= 0 &&
            digitoHex(dados[i + 2]) >= 0) {
            r += static_cast<char>(digitoHex(dados[i + 1]) * 16 + digitoHex(dados[i + 2]));
            i += 2;
        } else {
            r += dados[i];
        }
    }
    return r;
}

}  // namespace

Interpretador::Interpretador(int dpmm) : dpmm_(dpmm) {}

std::vector<EtiquetaDesenhada> Interpretador::executar(const std::vector<Comando>& comandos) {
    std::vector<EtiquetaDesenhada> etiquetas;
    bool aberta = false;
    // The open field is drawn first, because it goes into etiqueta_, which is then moved out and
    // replaced. The sizes are copied at the end, so a ^PW or ^LL anywhere in the label holds for
    // it and, being kept in members, for the next ones.
    auto fechar = [&] {
        encerrarCampo();
        etiqueta_.largura = largura_;
        etiqueta_.comprimento = comprimento_;
        etiquetas.push_back(std::move(etiqueta_));
        etiqueta_ = EtiquetaDesenhada();
        aberta = false;
    };
    for (const Comando& c : comandos) {
        const bool formato = c.prefixo == '^';
        if (formato && c.codigo == "XA") {
            // The unfinished label is closed and kept, with a notice, and the new one starts from
            // an empty drawing.
            if (aberta) {
                etiqueta_.avisos << QStringLiteral("^XA before this label's ^XZ");
                etiqueta_.semLugar << etiqueta_.avisos.back();
                fechar();
            }
            aberta = true;
            continue;
        }
        if (!aberta) continue;  // the printer ignores what is outside a label
        if (formato && c.codigo == "XZ") {
            fechar();
            continue;
        }
        executarNaEtiqueta(c);
    }
    // The text ended inside a label: what it drew so far is kept.
    if (aberta) {
        etiqueta_.avisos << QStringLiteral("the label has no ^XZ");
        etiqueta_.semLugar << etiqueta_.avisos.back();
        fechar();
    }
    return etiquetas;
}

void Interpretador::executarNaEtiqueta(const Comando& c) {
    const QByteArray& k = c.codigo;
    try {
        // A "~" command inside a label is refused whatever its code, so "~FD" is never taken for
        // "^FD".
        if (c.prefixo != '^') throw ComandoInvalido{QStringLiteral("not drawn")};
        const Parametros p(c.parametros);
        if (k == "FS") {
            encerrarCampo();
        } else if (k == "FO" || k == "FT") {
            origem(c, k == "FT");
        } else if (k == "FD") {
            campo_.aberto = true;
            // Decoding happens now, with the escape known so far, so ^FH must come before ^FD. A
            // second ^FD in the same field replaces the data.
            campo_.dados = campo_.escapeHex ? decodificarHex(c.parametros, campo_.escapeHex) : c.parametros;
        } else if (k == "FH") {
            // The escape character is any but the prefixes; none given is "_".
            campo_.aberto = true;
            campo_.escapeHex = c.parametros.isEmpty() ? '_' : c.parametros[0];
        } else if (k == "A") {
            fonte(c);
        } else if (k == "FB") {
            bloco(c);
        } else if (k == "FR") {
            campo_.aberto = true;
            campo_.reverso = true;
        } else if (k == "GB") {
            caixa(c);
        } else if (k == "BC") {
            code128(c);
        } else if (k == "BX") {
            dataMatrix(c);
        } else if (k == "BQ") {
            qr(c);
        } else if (k == "BY") {
            padraoBarras(c);
        } else if (k == "CI") {
            if (p.quantos() > 1) throw ComandoInvalido{QStringLiteral("character remapping is not drawn")};
            // The code page is read when the field is drawn, so a change made before ^FS also
            // holds for data already taken.
            codigo_ = CodigoDePagina::deCi(p.inteiro(0, 0, 0, 255));
        } else if (k == "PW") {
            // An empty parameter keeps the current width, -1 while none was set.
            largura_ = p.inteiro(0, largura_, 2, kMaximo);
        } else if (k == "LL") {
            comprimento_ = p.inteiro(0, comprimento_, 1, kMaximo);
        } else if (k == "LH") {
            inicio_ = QPointF(p.inteiro(0, 0, 0, kMaximo), p.inteiro(1, 0, 0, kMaximo));
            // A field already open keeps the place it has; otherwise the next field, even one
            // without ^FO, starts from the new home.
            if (!campo_.aberto) campo_.origem = inicio_;
        } else if (k == "LP") {
            // A setting of the print, not of what is printed.
        } else {
            throw ComandoInvalido{QStringLiteral("not drawn")};
        }
    } catch (const ComandoInvalido& e) {
        naoDesenhado(c, e.motivo);
    }
}

void Interpretador::naoDesenhado(const Comando& c, const QString& motivo) {
    const QString aviso = textoDe(c) + ": " + motivo;
    // In an open field the notice waits in problemas and reaches avisos once, through
    // colocarMarcador. Outside one there is no place to draw it, so it is listed at once. Field
    // commands open the field before they read their parameters, so their own errors fall on the
    // first side.
    if (campo_.aberto) {
        campo_.problemas << aviso;
    } else {
        etiqueta_.avisos << aviso;
        etiqueta_.semLugar << aviso;
    }
}

void Interpretador::origem(const Comando& c, bool tipografica) {
    // A field left without its ^FS ends where the next one starts.
    if (campo_.aberto && (!campo_.dados.isEmpty() || campo_.tipo == Campo::Tipo::Caixa)) encerrarCampo();
    // A bad origin still opens its field, so that the field shows as a placeholder.
    campo_.aberto = true;
    // Both coordinates are read before either is stored: a bad one leaves a new field at the ^LH
    // home, where its placeholder is drawn.
    const Parametros p(c.parametros);
    const int x = p.inteiro(0, 0, 0, kMaximo), y = p.inteiro(1, 0, 0, kMaximo);
    if (!tipografica && p.inteiro(2, 0, 0, 2) != 0) throw ComandoInvalido{QStringLiteral("justification is not drawn")};
    campo_.origem = inicio_ + QPointF(x, y);
    campo_.tipografica = tipografica;
}

void Interpretador::fonte(const Comando& c) {
    campo_.aberto = true;
    if (c.parametros.isEmpty()) throw ComandoInvalido{QStringLiteral("no font named")};
    const char nome = c.parametros[0];
    if (!((nome >= 'A' && nome <= 'Z') || (nome >= '0' && nome <= '9'))) throw ComandoInvalido{QStringLiteral("no such font")};
    // "0N,30,30": the orientation stands right after the font's name.
    const Parametros p(c.parametros.mid(1));
    FonteCampo f;
    f.nome = nome;
    f.orientacao = p.letra(0, 'N', kOrientacoes);
    // 0 stands for a height not given. It lies below the accepted minimum, so the label itself
    // cannot write it; the same holds for the width.
    f.altura = p.inteiro(1, 0, 1, kMaximo);
    f.largura = p.inteiro(2, 0, 1, kMaximo);
    campo_.fonte = f;
}

void Interpretador::bloco(const Comando& c) {
    campo_.aberto = true;
    const Parametros p(c.parametros);
    BlocoCampo b;
    b.ativo = true;
    b.largura = p.inteiro(0, 0, 0, kMaximo);
    b.linhas = p.inteiro(1, 1, 1, 9999);
    b.espaco = p.inteiro(2, 0, -9999, 9999);
    // Justified lines are drawn flush left.
    b.justificacao = p.letra(3, 'L', "LCRJ");
    b.recuo = p.inteiro(4, 0, 0, 9999);
    campo_.bloco = b;
}

void Interpretador::caixa(const Comando& c) {
    campo_.aberto = true;
    const Parametros p(c.parametros);
    OpcoesCaixa o;
    o.espessura = p.inteiro(2, 1, 1, kMaximo);
    o.largura = p.inteiro(0, o.espessura, 1, kMaximo);
    o.altura = p.inteiro(1, o.espessura, 1, kMaximo);
    o.branca = p.letra(3, 'B', "BW") == 'W';
    o.arredondamento = p.inteiro(4, 0, 0, 8);
    campo_.caixa = o;
    campo_.tipo = Campo::Tipo::Caixa;
}

void Interpretador::code128(const Comando& c) {
    campo_.aberto = true;
    const Parametros p(c.parametros);
    OpcoesCode128 o;
    o.orientacao = p.letra(0, 'N', kOrientacoes);
    // The height and module set by ^BY are copied into the field now, so a later ^BY does not
    // change this bar code.
    o.altura = p.inteiro(1, alturaBarras_, 1, kMaximo);
    o.legenda = p.letra(2, 'Y', "YN") == 'Y';
    o.legendaAcima = p.letra(3, 'N', "YN") == 'Y';
    if (p.letra(4, 'N', "YN") == 'Y') throw ComandoInvalido{QStringLiteral("the UCC check digit is not drawn")};
    o.modo = p.letra(5, 'N', "NUAD");
    if (o.modo == 'U') throw ComandoInvalido{QStringLiteral("UCC case mode is not drawn")};
    o.modulo = modulo_;
    campo_.code128 = o;
    campo_.tipo = Campo::Tipo::Code128;
}

void Interpretador::dataMatrix(const Comando& c) {
    campo_.aberto = true;
    const Parametros p(c.parametros);
    OpcoesDataMatrix o;
    o.orientacao = p.letra(0, 'N', kOrientacoes);
    o.modulo = p.inteiro(1, 10, 1, 1000);
    // The default is 0, so a quality left out is refused just like an older one.
    if (p.inteiro(2, 0, 0, 200) != 200) throw ComandoInvalido{QStringLiteral("only quality 200 (ECC 200) is drawn")};
    // Columns come before rows in the command, while dadosDataMatrix takes rows first. Whether the
    // pair exists is checked only when the symbol is built.
    o.colunas = p.inteiro(3, 0, 0, 144);
    o.linhas = p.inteiro(4, 0, 0, 144);
    // Read untrimmed, so a space can be the escape character.
    const QByteArray escape = p.texto(6);
    if (escape.size() > 1) throw ComandoInvalido{QStringLiteral("the escape character must be one character")};
    o.escape = escape.isEmpty() ? 0 : escape[0];
    campo_.dataMatrix = o;
    campo_.tipo = Campo::Tipo::DataMatrix;
}

void Interpretador::qr(const Comando& c) {
    campo_.aberto = true;
    const Parametros p(c.parametros);
    // Only checked, not kept: a letter other than N throws, and the field is drawn upright.
    p.letra(0, 'N', "N");
    if (p.inteiro(1, 2, 1, 2) != 2) throw ComandoInvalido{QStringLiteral("QR model 1 is not drawn")};
    // The printer's own default grows with its resolution.
    const int padrao = dpmm_ >= 24 ? 6 : dpmm_ >= 12 ? 3 : 2;
    OpcoesQr o;
    o.ampliacao = p.inteiro(2, padrao, 1, 10);
    campo_.qr = o;
    campo_.tipo = Campo::Tipo::Qr;
}

void Interpretador::padraoBarras(const Comando& c) {
    const Parametros p(c.parametros);
    // Held back until the other parameters have passed, so a refused ^BY changes neither the
    // module nor the height. It opens no field, and an empty parameter keeps its current value.
    const int modulo = p.inteiro(0, modulo_, 1, 10);
    p.numero(1, 3.0, 2.0, 3.0);  // the wide-to-narrow ratio: Code 128 has no wide bars
    alturaBarras_ = p.inteiro(2, alturaBarras_, 1, kMaximo);
    modulo_ = modulo;
}

void Interpretador::encerrarCampo() {
    if (campo_.aberto) desenharCampo(campo_, codigo_, dpmm_, etiqueta_);
    // Runs even when no field was open, so type, font, data and problems never leak into the next
    // one. The reset also clears the origin, which is why the home is put back after it.
    campo_ = Campo();
    campo_.origem = inicio_;
}

}  // namespace zpl
