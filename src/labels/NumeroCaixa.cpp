/*
 * Builds the text number of a new box: it refreshes the line's factory code on the job, reads the
 * company's numbering settings, then draws the next sequence value and formats it. The code
 * travels between the two functions in job.etiqueta, so the refresh has to come first. A failed
 * refresh keeps the earlier code and goes on, while a failure in the later steps gives an empty
 * number.
 */
#include "labels/NumeroCaixa.h"

#include "database/Korva.h"
#include "platform/FormatSettings.h"
#include "platform/PictureMask.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/SqlText.h"

namespace labels {

using database::BuscaValor;
using database::ProximoSequencial;
namespace {

// The factory code as a number, in the process's number format; blank or not a number throws.
double numeroFabrica(const QString& codigo) {
    QString t = codigo.trimmed();
    const QChar decimal = platform::formatSettings().decimalSeparator;
    // With a comma as separator, "1,5" reads as 1.5 but "1.5" is refused; after the swap below the
    // two would look the same.
    bool ok = decimal == u'.' || !t.contains(u'.');
    if (ok) {
        t.replace(decimal, u'.');
        const double n = t.toDouble(&ok);
        if (ok && !t.isEmpty()) return n;
    }
    throw sql::Error(QStringLiteral("'%1' is not a valid floating point value").arg(codigo));
}

void lerCodigoFabrica(JobContext& job) {
    try {
        sql::Query q(job.dataBaseNameThread);
        q.setSql(sql::sqlText(QStringLiteral(":/labels/numero_codigo_fabrica.sql")));
        q.setParam(QStringLiteral("id_linha_producao"), job.etiqueta.idLinhaProducao);
        q.open();
        job.etiqueta.codigoFabricaCodBar = q.field(QStringLiteral("codigo_fabrica")).asString();
    } catch (const std::exception& e) {
        // The code only decorates the number; the one already known stays.
        qWarning("GerarNumeroCaixa: factory code of line %g: %s", job.etiqueta.idLinhaProducao, e.what());
    }
}

}  // namespace

QString GerarNumeroCaixa(JobContext& job) {
    lerCodigoFabrica(job);
    try {
        const sql::Value empresa = BuscaValor(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                              QStringLiteral("ID_LINHA_PRODUCAO"), {}, job.etiqueta.idLinhaProducao);
        sql::Query q(job.dataBaseNameThread);
        q.setSql(sql::sqlText(QStringLiteral(":/labels/numero_parametro_etiqueta.sql")));
        // An unknown company is bound as null, not as company 0.
        q.setParam(QStringLiteral("codigo_empresa"), empresa.isNull() ? sql::Value() : sql::Value(empresa.toDouble()));
        q.open();
        QString mascara = q.field(QStringLiteral("formato_numero_caixa")).asString();
        if (mascara.trimmed().isEmpty()) mascara = QStringLiteral("00000000");
        const bool imprimeEmpresa = q.field(QStringLiteral("imprime_empresa")).asFloat() == 1;
        // With the default mask, 123 gives "00000123", and factory code "7" extends it to
        // "00000123007". The value is drawn before the code is parsed, so an unreadable code
        // leaves the drawn value unused.
        const double n = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA"));
        QString numero = platform::formatFloat(mascara, n);
        if (imprimeEmpresa)
            numero += platform::formatFloat(QStringLiteral("000"), numeroFabrica(job.etiqueta.codigoFabricaCodBar));
        return numero;
    } catch (const std::exception& e) {
        // The job goes on with an unnumbered label; the reason goes to the log.
        qWarning("GerarNumeroCaixa: %s", e.what());
        return {};
    }
}

}  // namespace labels
