#include "labels/MontarColunaCampo.h"

#include "sql/Error.h"
#include "sql/SqlText.h"

namespace labels {

namespace {

// Numbers always come out with a decimal comma and a thousands point, whatever the session says.
const QString kNls = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");

enum class Kind { Numero, Data, Texto, Outro };

Kind tipoDaColuna(const sql::Query& dados, const QString& nome) {
    for (const auto& column : dados.columns()) {
        if (column.name != nome) continue;
        switch (column.type) {
            case sql::DataType::Integer:
            case sql::DataType::Float:
                return Kind::Numero;
            case sql::DataType::DateTime:
                return Kind::Data;
            case sql::DataType::Text:
                return Kind::Texto;
            default:
                return Kind::Outro;
        }
    }
    throw sql::Error(QStringLiteral("Field '%1' not found").arg(nome), dados.sql());
}

}  // namespace

std::vector<CampoLayout> lerCamposLayout(const QString& databaseName, double idLayout) {
    sql::Query q(databaseName);
    q.setSql(sql::sqlText(QStringLiteral(":/labels/layout_campos_registro.sql")));
    q.setParam(QStringLiteral("ID_LAYOUT_EXP"), sql::Value(idLayout));
    q.open();
    std::vector<CampoLayout> campos;
    for (; !q.eof(); q.next()) {
        CampoLayout c;
        c.ordemRegistro = static_cast<int>(q.field(QStringLiteral("ordem_registro")).asInteger());
        c.fixo = static_cast<int>(q.field(QStringLiteral("FIXO")).asInteger());
        c.tipo = q.field(QStringLiteral("TIPO")).asString();
        c.formato = q.field(QStringLiteral("FORMATO")).asString();
        c.tamanho = static_cast<int>(q.field(QStringLiteral("TAMANHO")).asInteger());
        c.conteudo = q.field(QStringLiteral("CONTEUDO")).asString();
        c.eliminaEspacoVazio = static_cast<int>(q.field(QStringLiteral("ELIMINA_ESPACO_VAZIO")).asInteger());
        campos.push_back(c);
    }
    return campos;
}

QString literalSql(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString identificadorSql(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString MontarColunaCampo(const CampoLayout& campo, const sql::Query& dados, bool& impressaoDll) {
    const QString alias = QStringLiteral(" AS X") + QString::number(campo.ordemRegistro);
    const QString T = QString::number(campo.tamanho);
    const bool fixo = campo.fixo == 1;
    const bool trim = campo.eliminaEspacoVazio == 1;

    if (!campo.variavel()) {
        const QString L = literalSql(campo.conteudo);
        if (trim) return QStringLiteral(" TRIM(") + L + QStringLiteral(")") + alias;
        if (fixo) return QStringLiteral(" RPAD(") + L + QStringLiteral(", ") + T + QStringLiteral(")") + alias;
        return L + alias;
    }

    const Kind kind = tipoDaColuna(dados, campo.conteudo);
    if (campo.unicode()) impressaoDll = true;
    const QString S = campo.unicode() ? QStringLiteral("UNICODE") : QString();
    const QString C = identificadorSql(campo.conteudo);
    const QString F = literalSql(campo.formato);
    const QString fim = alias + S;

    switch (kind) {
        case Kind::Numero: {
            const QString numero = QStringLiteral("TO_CHAR(") + C + QStringLiteral(", ") + F + kNls;
            if (fixo && trim) return QStringLiteral(" TRIM(") + numero + QStringLiteral(")") + fim;
            if (fixo)
                return QStringLiteral(" RPAD(TRIM(") + numero + QStringLiteral("), ") + T + QStringLiteral(")") + fim;
            if (trim) return QStringLiteral(" TRIM( ") + numero + QStringLiteral(")") + fim;
            return QStringLiteral(" ") + numero + fim;
        }
        case Kind::Data: {
            const QString data = QStringLiteral("TO_CHAR(") + C + QStringLiteral(" , ") + F + QStringLiteral(")");
            if (fixo && trim) return QStringLiteral(" TRIM(") + data + QStringLiteral(")") + fim;
            if (fixo) return QStringLiteral(" RPAD(") + data + QStringLiteral(", ") + T + QStringLiteral(")") + fim;
            if (trim) return QStringLiteral(" TRIM( ") + data + QStringLiteral(")") + fim;
            return QStringLiteral(" ") + data + fim;
        }
        case Kind::Texto:
            if (trim) return QStringLiteral(" TRIM(") + C + QStringLiteral(")") + fim;
            if (fixo) return QStringLiteral(" RPAD(") + C + QStringLiteral(", ") + T + QStringLiteral(")") + fim;
            return QStringLiteral(" ") + C + fim;
        case Kind::Outro:
            break;
    }
    return {};
}

}  // namespace labels
