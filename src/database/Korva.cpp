/*
 * Answers small recurring questions about the plant database, mostly by running one statement and
 * reading a field of its first row. Statement text comes from named resources, or is assembled
 * here when a table, column or sequence name varies, because a bind parameter can stand only for a
 * value. Errors generally travel up to the caller; LogotipoEmpresa turns them into an empty result
 * and ProximoSequencial rewords them. HexParaTexto and NomeTerminal work without the database.
 */
#include "database/Korva.h"

#include <QHostInfo>
#include <QRegularExpression>

#include <climits>

#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/SqlText.h"

namespace database {

namespace {

QString text(const char* name) { return sql::sqlText(QString(":/database/%1.sql").arg(name)); }

// Names pasted into a statement must be plain (optionally dotted) identifiers.
bool isIdentifier(const QString& s) {
    // Up to three dotted parts pass, each starting with a letter: KORVA.SEQ_1 is accepted, 1SEQ
    // and A.B.C.D are not.
    static const QRegularExpression re("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*){0,2}$");
    return re.match(s).hasMatch();
}

}  // namespace

// Works in two passes, hexadecimal digits to bytes and then byte pairs to UTF-16 units. The first
// bad pair ends the decoding and keeps what came before it; an odd last digit or a lone last byte
// is dropped.
QString HexParaTexto(const QString& hex) {
    QByteArray bytes;
    const int count = static_cast<int>(hex.size() / 2);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const QString pair = hex.mid(i * 2, 2);
        const uint b = pair.toUInt(&ok, 16);
        // toUInt accepts signs and blanks; only two hexadecimal digits make a byte.
        if (!ok || !pair.at(0).isLetterOrNumber() || !pair.at(1).isLetterOrNumber()) break;
        bytes.append(static_cast<char>(b));
    }
    QString out;
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: "41004200" gives the units 0x0041 and 0x0042, so the text is
        // "AB".
        const char16_t unit = static_cast<char16_t>(static_cast<uchar>(bytes[i]) |
                                                    (static_cast<uchar>(bytes[i + 1]) << 8));
        out.append(QChar(unit));
    }
    return out;
}

QString NomeEmpresa(double empresa) {
    // Zero or a negative number means all companies and is answered without a query.
    if (empresa <= 0) return "<Todas>";
    sql::Query q;
    q.setSql(text("nome_empresa"));
    q.setParam("empresa", empresa);
    q.open();
    return q.field("NOME").asString().toUpper();
}

std::optional<QImage> LogotipoEmpresa() {
    try {
        sql::Query q;
        q.setSql(text("logotipo_empresa"));
        q.open();
        if (q.eof() || q.field("LOGOTIPO").isNull()) return std::nullopt;
        QImage image;
        if (!image.loadFromData(q.field("LOGOTIPO").value().toBlob())) return std::nullopt;
        return image;
    } catch (const std::exception& e) {
        // A missing logo never stops a report; the reason goes to the log.
        qWarning("LogotipoEmpresa: %s", e.what());
        return std::nullopt;
    }
}

QString UsuarioAtual() {
    sql::Query q;
    q.setSql(text("usuario_atual"));
    q.open();
    return q.field("USER").asString();
}

sql::Value BuscaValor(const QString& tabela, const QString& campos, const QString& campoChave,
                      const QString& condicao, const sql::Value& chave) {
    sql::Query q;
    q.setSql("SELECT " + campos + " FROM " + tabela + " WHERE " + campoChave + " = :1");
    // The parentheses keep an OR inside the condition from bypassing the key test, since AND binds
    // tighter.
    if (!condicao.isEmpty()) q.addSql("AND (" + condicao + ")");
    // The key is bound as text whatever its type, so the database does any conversion for the
    // comparison.
    q.setParam("1", chave.toString());
    q.open();
    if (q.eof() || q.fieldCount() == 0) return {};
    return q.field(0).value();
}

sql::Value LerConfiguracao(const QString& coluna) {
    sql::Query q;
    q.setSql("SELECT " + coluna + " FROM KORVA.CONFIG_KORVA");
    q.open();
    if (q.eof()) return {};
    return q.field(0).value();
}

sql::Value EmpresaAtual() {
    sql::Query q;
    q.setSql(text("empresa_atual"));
    q.open();
    return sql::Value(q.field("EMPRESA").asInteger());
}

double ProximoSequencial(const QString& sequence) {
    const QString name = sequence.trimmed();
    try {
        // The name becomes part of the statement, so it is checked before any SQL is built from
        // it.
        if (!isIdentifier(name)) throw sql::Error("invalid sequence name");
        sql::Query q;
        q.setSql("SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL");
        q.open();
        return q.field("SEQUENCIAL").asFloat();
    } catch (const sql::UnavailableError&) {
        // The sequence exists; the database does not answer now.
        throw;
    } catch (const std::exception& e) {
        // The underlying cause goes only to the log; the caller gets one message naming the
        // sequence.
        qWarning("ProximoSequencial(%s): %s", qPrintable(name), e.what());
        throw sql::Error("Sequence " + name + " não existe!");
    }
}

platform::DateTime DataHoraServidor() {
    sql::Query q;
    q.setSql(text("data_hora_servidor"));
    q.open();
    return q.field("Data").asDateTime();
}

void LimparClausulaIn(int chave) {
    sql::Query q;
    q.setSql(text("limpar_clausula_in"));
    q.setParam("Chave", chave);
    q.exec();
}

void InserirClausulaIn(int chave, const sql::Value& valor) {
    // Stays empty for a type the list cannot hold, which is refused before any statement runs; the
    // integer 2147483648 ends there too. Each fragment also closes the column list.
    QString column;
    switch (valor.type()) {
    case sql::DataType::Integer:
        // A 64-bit integer is not a list value; only what fits 32 bits is.
        if (valor.toInt() >= INT_MIN && valor.toInt() <= INT_MAX) column = "NUMERO ) ";
        break;
    case sql::DataType::Float: column = "NUMERO ) "; break;
    case sql::DataType::DateTime: column = "DATA )"; break;
    case sql::DataType::Text: column = "CARACTER ) "; break;
    default: break;
    }
    if (column.isEmpty()) throw sql::Error("Tipo de dado inválido!");
    sql::Query q;
    q.setSql("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , " + column + "VALUES ( :CHAVE , :DADOS )");
    q.setParam("CHAVE", chave);
    // Bound with its own type, so a date lands as a date whatever the session's date format.
    q.setParam("DADOS", valor);
    q.exec();
}

QString NomeTerminal() {
    const QString client = qEnvironmentVariable("ClientName");
    const QString trimmed = client.trimmed();
    QString name = client;
    // An unusable client name, such as the three-character "PC1", gives way to the first 15
    // characters of the host name. Trimming serves these tests only; an accepted name keeps its
    // blanks.
    if (trimmed.isEmpty() || trimmed == "Console" || trimmed == "MS Sans Serif" || trimmed.size() < 4 ||
        client.contains('?') || client.contains(QChar(0xFF)))
        name = QHostInfo::localHostName().left(15);
    QString upper;
    // Only a to z change; accented letters stay as they are, unlike with toUpper.
    for (QChar c : name) upper.append(c >= 'a' && c <= 'z' ? QChar(c.unicode() - 32) : c);
    return upper;
}

void MarcarUsoLayout(const QString& databaseName, double idLayout) {
    sql::Query q(databaseName);
    q.setSql(text("marcar_uso_layout"));
    q.setParam("id_layout_exp", idLayout);
    q.exec();
}

}  // namespace database
