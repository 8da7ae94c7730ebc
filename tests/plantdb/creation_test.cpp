#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/PlantFixture.h"
#include "support/UmaskGuard.h"
#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"

namespace {

// Each test creates the plant itself.
class PlantDbCreation : public PlantFixture {
protected:
    PlantDbCreation() : PlantFixture(Plant::None) {}
};

TEST_F(PlantDbCreation, AttachesEverySchemaAndProvidesDual) {
    createDb(false);
    for (const QString& s : plantdb::schemaNames()) EXPECT_TRUE(QFileInfo::exists(plantdb::schemaFilePath(file, s))) << s.toStdString();
    auto c = open();
    for (const QString& s : plantdb::schemaNames())
        EXPECT_NO_THROW(c->execute(QString("select count(*) from %1.esteira_sequence").arg(s.toUpper()))) << s.toStdString();
    EXPECT_EQ(one(*c, "select dummy from dual").toString(), "X");
    EXPECT_EQ(one(*c, "select count(*) from dual").toInt(), 1);
    EXPECT_EQ(one(*c, "SELECT utiliza_rendimento FROM KORVA.CONFIG_KORVA").toInt(), 0);
}

// The plant's data is for the station's user and group: every file of it, the logs SQLite keeps
// beside each while it is open, and the folders the creation makes; a folder that was there
// keeps its mode.
TEST_F(PlantDbCreation, FilesAndFoldersAreForOwnerAndGroupWhateverTheUmask) {
    for (const mode_t mascara : {mode_t(0022), mode_t(0000)}) {
        SCOPED_TRACE(mascara);
        UmaskGuard umask(mascara);
        const QString raiz = tmp.path(QString("umask%1").arg(mascara));
        ASSERT_TRUE(QDir().mkdir(raiz));
        ::chmod(QFile::encodeName(raiz).constData(), 0755);
        const QString arquivo = raiz + "/novas/pastas/planta.db";
        plantdb::create(arquivo, false);
        EXPECT_EQ(modoDe(raiz), 0755);
        EXPECT_EQ(modoDe(raiz + "/novas"), 0750);
        EXPECT_EQ(modoDe(raiz + "/novas/pastas"), 0750);
        // Open and written to, so that every file has its write-ahead log and its index.
        auto c = openFile(arquivo);
        for (const QString& s : plantdb::schemaNames())
            c->execute(QString("UPDATE %1.esteira_sequence SET value = value WHERE 1 = 0").arg(s));
        QStringList arquivos{arquivo};
        for (const QString& s : plantdb::schemaNames()) arquivos << plantdb::schemaFilePath(arquivo, s);
        for (const QString& f : arquivos)
            for (const char* sufixo : {"", "-wal", "-shm"}) {
                SCOPED_TRACE(qPrintable(f + sufixo));
                EXPECT_EQ(modoDe(f + sufixo), 0640);
            }
    }
}

TEST_F(PlantDbCreation, EmptyDatabaseHasNoPlantData) {
    createDb(false);
    auto c = open();
    for (const char* table : {"korva_pcp.linha_producao", "korva_pcp.pre_etiqueta", "korva_pcp.tabela_pcp",
                              "korva_ven.produto", "korva_fis.empresa"})
        EXPECT_EQ(one(*c, QString("select count(*) from %1").arg(table)).toInt(), 0) << table;
}

TEST_F(PlantDbCreation, RefusesToReplaceAnExistingDatabaseUnlessTold) {
    createDb(false);
    try {
        plantdb::create(file, true);
        FAIL() << "an existing plant database was replaced";
    } catch (const sql::Error& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
    EXPECT_EQ(one(*open(), "select count(*) from korva_pcp.pre_etiqueta").toInt(), 0);

    plantdb::create(file, true, true);
    EXPECT_GT(one(*open(), "select count(*) from korva_pcp.pre_etiqueta").toInt(), 0);
}

TEST_F(PlantDbCreation, RefusesWhenALeftoverSchemaFileIsInTheWay) {
    const QString leftover = plantdb::schemaFilePath(file, "korva_pcp");
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data of someone else");
    f.close();
    try {
        plantdb::create(file, false);
        FAIL() << "a leftover file was overwritten";
    } catch (const sql::Error& e) {
        EXPECT_TRUE(e.message().contains(leftover)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PlantDbCreation, RecognisesOnlyPlantDatabases) {
    createDb(false);
    EXPECT_TRUE(plantdb::isPlantDatabase(file));

    const QString text = tmp.path("notas.txt");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("não é um banco de dados\n");
    t.close();
    const QString otherDb = tmp.path("outro.db");
    {
        auto c = std::make_unique<sql::SqliteDriver>(otherDb, true);
        c->execute("create table t (x number)", {});
    }
    struct Case {
        QString path;
        const char* what;
    };
    for (const Case& k : {Case{tmp.path("nao_existe.db"), "missing file"}, Case{text, "text file"},
                          Case{otherDb, "SQLite file without the marker"},
                          Case{plantdb::schemaFilePath(file, "korva"), "schema file"}, Case{tmp.path(""), "folder"}})
        EXPECT_FALSE(plantdb::isPlantDatabase(k.path)) << k.what;
}

}  // namespace
