#pragma once
// One field of a label as its commands describe it, from ^FO or ^FT to ^FS.
#include <QByteArray>
#include <QPointF>
#include <QStringList>

namespace zpl {

// ^A: a font, its orientation and its size in dots (0: the font's own).
struct FonteCampo {
    char nome = '0';
    char orientacao = 'N';  // N, R (90 degrees clockwise), I (180), B (270)
    double altura = 0;
    double largura = 0;
};

// ^FB: the text wraps into a block of lines.
struct BlocoCampo {
    bool ativo = false;
    double largura = 0;
    int linhas = 1;
    double espaco = 0;  // added between lines
    char justificacao = 'L';  // L, C, R or J
    double recuo = 0;         // of the lines after the first
};

struct OpcoesCode128 {
    char orientacao = 'N';
    int altura = 10;
    bool legenda = true;
    bool legendaAcima = false;
    char modo = 'N';
    int modulo = 2;
};

struct OpcoesDataMatrix {
    char orientacao = 'N';
    int modulo = 10;
    int linhas = 0, colunas = 0;
    char escape = 0;
};

struct OpcoesQr {
    int ampliacao = 2;
};

// ^GB: a box, its line thickness and colour.
struct OpcoesCaixa {
    int largura = 1, altura = 1, espessura = 1;
    bool branca = false;
    int arredondamento = 0;  // 0 to 8
};

struct Campo {
    enum class Tipo { Texto, Caixa, Code128, DataMatrix, Qr };

    bool aberto = false;
    QPointF origem;
    bool tipografica = false;  // ^FT: the origin is the text's baseline or the symbol's bottom
    Tipo tipo = Tipo::Texto;
    FonteCampo fonte;
    BlocoCampo bloco;
    bool reverso = false;  // ^FR
    OpcoesCode128 code128;
    OpcoesDataMatrix dataMatrix;
    OpcoesQr qr;
    OpcoesCaixa caixa;
    char escapeHex = 0;  // ^FH: its data spells bytes as this character and two hex digits
    QByteArray dados;    // as the printer reads it, escapes decoded
    QStringList problemas;  // commands of this field that are not drawn, with why
};

}  // namespace zpl
