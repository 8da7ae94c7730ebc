#pragma once
// The recurring questions to the plant database: who and where am I, server time, sequences,
// single values, settings, the company's name and logo, and the session's selection lists.
// Each call runs one statement on the shared session; nothing is cached.
#include <QImage>
#include <QString>
#include <optional>

#include "platform/DateTime.h"
#include "sql/Value.h"

namespace database {

QString HexParaTexto(const QString& hex);
QString NomeEmpresa(double empresa);
std::optional<QImage> LogotipoEmpresa();
QString UsuarioAtual();
// table, columns and condition are the caller's constants; only the key value is data (bound).
sql::Value BuscaValor(const QString& tabela, const QString& campos, const QString& campoChave,
                      const QString& condicao, const sql::Value& chave);
sql::Value LerConfiguracao(const QString& coluna);
sql::Value EmpresaAtual();
double ProximoSequencial(const QString& sequence);
platform::DateTime DataHoraServidor();
void LimparClausulaIn(int chave);
void InserirClausulaIn(int chave, const sql::Value& valor);
QString NomeTerminal();
void MarcarUsoLayout(const QString& databaseName, double idLayout);

}  // namespace database
