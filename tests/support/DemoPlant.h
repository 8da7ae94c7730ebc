#pragma once
// The embedded demo plant in a scratch folder, adopted as "Data_Base", with the demo
// workstation's name, and a label job on line 1 that prints to a file in the scratch folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <ostream>

#include "support/TempDir.h"
#include "labels/JobContext.h"
#include "platform/MessageService.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"

namespace platform {
// Readable failures for message comparisons.
inline void PrintTo(const RecordedMessage& m, std::ostream* os) {
    *os << "{" << static_cast<int>(m.kind) << ", \"" << m.text.toStdString() << "\", " << m.fontSize << ", "
        << m.errorSound << "}";
}
}  // namespace platform

class DemoPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plantdb::registerHooks();
        // The demo plant's station parameters belong to this workstation.
        qputenv("ClientName", "ESTEIRA-DEMO");
    }

    void SetUp() override {
        copiarModelo();
        connection = sql::Connection::open(sql::ConnectOptions::sqliteFile(file));
        database.adopt(connection);
        platform::clearRecordedMessages();
        job.etiqueta.idLinhaProducao = 1;
        job.etiqueta.codigoEmpresa = 1;
        job.etiqueta.portaImpressora = porta;
    }

    // The demo plant is built once per run and copied for each test (its files share the name).
    void copiarModelo() {
        static TempDir modelo;
        static const bool criado = (plantdb::create(modelo.path("planta.db"), true), true);
        ASSERT_TRUE(criado);
        const QDir origem(modelo.dir.path());
        for (const QString& nome : origem.entryList({"planta.db*"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(origem.filePath(nome), tmp.path(nome))) << qPrintable(nome);
    }

    void exec(const QString& s, const std::vector<sql::Param>& p = {}) { connection->execute(s, p); }
    sql::Value one(const QString& s, const std::vector<sql::Param>& p = {}) {
        const sql::ResultSet rs = connection->execute(s, p);
        return rs.rows.empty() ? sql::Value() : rs.rows.front().front();
    }

    // A template layout (novo = 1) or a register-and-field one (novo = 0).
    void layout(double id, const QString& dados, const QString& t203, const QString& t300 = {},
                const QString& t600 = {}, int novo = 1) {
        exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta, "
             "layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (:id, 'TESTE', :s, 1, :n, :a, :b, :c)",
             {{"id", id}, {"s", dados}, {"n", novo}, {"a", t203}, {"b", t300}, {"c", t600}});
    }

    static std::vector<platform::RecordedMessage> mensagens() { return platform::recordedMessages(); }
    static platform::RecordedMessage mensagemPadrao(const QString& texto, int fonte) {
        return {platform::MessageKind::Standard, QString(), texto, fonte, true};
    }

    TempDir tmp;
    QString file = tmp.path("planta.db");
    QString porta = tmp.path("etiqueta.prn");
    std::shared_ptr<sql::Connection> connection;
    sql::Database database{"Data_Base"};
    labels::JobContext job;
};
