/*
 * Turns a field's bytes into the data and options zint needs for a Data Matrix symbol. One pass
 * over the bytes resolves the escapes and gathers the data in parts cut at each FNC1. A leading
 * FNC1 sends the parts through elementosGs1; otherwise the one part goes out as it is. What cannot
 * be encoded is thrown as ComandoInvalido, which desenharCampo turns into a placeholder.
 */
#include "zpl/DadosDataMatrix.h"

#include <zint.h>

#include <QList>

#include "zpl/ComandoInvalido.h"
#include "zpl/ElementosGs1.h"

namespace zpl {

namespace {

// zint's symbol sizes (option_2), ECC 200's square and rectangular ones.
int tamanhoZint(int linhas, int colunas) {
    // The order is the meaning: a size's place, counted from 1, is the number returned. 10 x 10
    // gives 1, 144 x 144 gives 24 and 8 x 18 gives 25, so a row moved or inserted would ask zint
    // for another size.
    static const struct {
        int linhas, colunas;
    } tamanhos[] = {{10, 10},   {12, 12},   {14, 14},   {16, 16},   {18, 18}, {20, 20}, {22, 22},   {24, 24},
                    {26, 26},   {32, 32},   {36, 36},   {40, 40},   {44, 44}, {48, 48}, {52, 52},   {64, 64},
                    {72, 72},   {80, 80},   {88, 88},   {96, 96},   {104, 104}, {120, 120}, {132, 132}, {144, 144},
                    {8, 18},    {8, 32},    {12, 26},   {12, 36},   {16, 36}, {16, 48}};
    int indice = 1;
    for (const auto& t : tamanhos) {
        if (t.linhas == linhas && t.colunas == colunas) return indice;
        ++indice;
    }
    throw ComandoInvalido{QString("Data Matrix has no %1 x %2 symbol").arg(linhas).arg(colunas)};
}

}  // namespace

EntradaSimbolo dadosDataMatrix(const QByteArray& dados, char escape, int linhas, int colunas) {
    EntradaSimbolo e;
    e.simbologia = BARCODE_DATAMATRIX;
    // One side alone stands for both: 20 rows and no columns look up 20 x 20, which is 6. A lone 8
    // throws, as no 8 x 8 symbol is in the table.
    if (linhas > 0 || colunas > 0)
        e.opcao2 = tamanhoZint(linhas > 0 ? linhas : colunas, colunas > 0 ? colunas : linhas);
    else
        e.opcao3 = DM_SQUARE;
    QList<QByteArray> campos{QByteArray()};
    bool gs1 = false;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const char c = dados[i];
        if (escape == 0 || c != escape) {
            campos.back() += c;
            continue;
        }
        // An escape at the very end reads as 0, which no branch accepts, so it is refused below.
        const char k = i + 1 < dados.size() ? dados[++i] : 0;
        if (k == escape) {
            campos.back() += escape;
        } else if (k == '1') {
            // After the leading FNC1, another one opens a new part. Two in a row leave an empty
            // part, which elementosGs1 refuses.
            if (!gs1 && campos.size() == 1 && campos.back().isEmpty())
                gs1 = true;
            else if (gs1)
                campos.append(QByteArray());
            else
                throw ComandoInvalido{QStringLiteral("an FNC1 is drawn only at the start of the data")};
        } else if ((k == 'd' || k == 'D') && i + 3 < dados.size()) {
            // Here i is on the letter and the three digits follow it: with "_" as escape, "_d065"
            // adds the byte 65, "A".
            bool ok = false;
            const int codigo = dados.mid(i + 1, 3).toInt(&ok);
            if (!ok || codigo < 0 || codigo > 255) throw ComandoInvalido{QStringLiteral("bad character code after the escape")};
            campos.back() += static_cast<char>(codigo);
            i += 3;
        } else {
            throw ComandoInvalido{QString("escape sequence %1%2 is not drawn").arg(QChar::fromLatin1(escape), QChar::fromLatin1(k))};
        }
    }
    if (gs1) {
        e.modo = GS1_MODE | GS1NOCHECK_MODE;
        e.dados = elementosGs1(campos);
    } else {
        e.modo = DATA_MODE;
        e.dados = campos.front();
    }
    return e;
}

}  // namespace zpl
