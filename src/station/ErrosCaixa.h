/*
 * Holds each fixed failure text as a complete string, with its code inside the text instead of in
 * a separate field. Code that needs the number passes the text to CodigoErro, which cuts it out by
 * position. The only failure whose text depends on the box, 0022, is therefore a function rather
 * than a constant.
 */
#pragma once
// The texts a box is recorded with when it fails; the journal, the error label and the
// operator's list all show them as they stand here.
#include <QString>

namespace station {

// Every text keeps the same head: "ERROR_", four digits padded with zeros, then a colon.
// CodigoErro reads characters 6 to 9, so a shorter number or anything placed before "ERROR_" would
// make it return 0 or a wrong code.
inline const QString kErro0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
inline const QString kErro0002 = QStringLiteral("ERROR_0002: Não leitura de peso na balança");
inline const QString kErro0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
inline const QString kErro0005 =
    QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
inline const QString kErro0006 = QStringLiteral("ERROR_0006: Código sem ordem de produção");
// Below and above the limit are separate codes, 8 and 9 for weight and 11 and 12 for pieces, so
// the number alone tells which side was missed.
inline const QString kErro0008 = QStringLiteral("ERROR_0008: Peso abaixo do permitido");
inline const QString kErro0009 = QStringLiteral("ERROR_0009: Peso acima do permitido");
inline const QString kErro0010 = QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
inline const QString kErro0011 = QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido");
inline const QString kErro0012 = QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido");
inline const QString kErro0014 = QStringLiteral(
    "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
inline const QString kErro0015 = QStringLiteral(
    "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos");
inline const QString kErro0016 = QStringLiteral("ERROR_0016: Item já concluído!");
inline const QString kErro0017 = QStringLiteral(
    "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação "
    "a matéria prima que entrou na produção!");
inline const QString kErro0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");
inline const QString kErro0019 =
    QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.");
inline const QString kErro0020 = QStringLiteral("ERROR_0020: Caixa selecionada para amostra.");
// The next code, 22, is absent from the constants because Erro0022 has to insert the order and the
// remaining kilograms.
inline const QString kErro0021 = QStringLiteral(
    "ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!");
inline const QString kErro0023 = QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack");
// The four controller errors follow in sequence, the code being 23 plus the number after ERRO:
// ERRO1 is 24 and ERRO4 is 27.
inline const QString kErro0024 = QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma");
inline const QString kErro0025 = QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma");
inline const QString kErro0026 = QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma");
inline const QString kErro0027 = QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma");
// The codes from 9992 up also have exactly four digits, so the same cut works: this text gives
// 9992. A five-digit code would lose its last digit.
inline const QString kErro9992 = QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira");
inline const QString kErro9993 = QStringLiteral(
    "ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente");
inline const QString kErro9994 =
    QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
inline const QString kErro9995 =
    QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
inline const QString kErro9996 = QStringLiteral(
    "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada");
inline const QString kErro9997 =
    QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada");
// The general text names no cause; whatever raised it has to be recorded separately or appended
// after this head, where it does not disturb the code.
inline const QString kErro9999 = QStringLiteral("ERROR_9999: Erro geral");

// "ERROR_0022: ..." naming the order that still has weight to produce; restante in kg.
QString Erro0022(const QString& idTabelaPcp, double restante);

// The code of a recorded message ("ERROR_0005: ..." gives 5); 0 when it carries no readable code.
int CodigoErro(const QString& mensagem);

}  // namespace station
