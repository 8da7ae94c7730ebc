// The print file of a register-and-field label lives in a folder only this user can enter and is
// never written through a link planted in its place.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "labels/LayoutImpressao.h"
#include "support/DemoPlant.h"

namespace {

// Prepares layout 91 with one register and one field, which prints the constant column TEXTO.
// Temporary files are redirected into the test's own folder, where links can be planted without
// touching the real one.
class ArquivoImpressao : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        antigo_ = qgetenv("TMPDIR");
        QDir().mkpath(tmp.path("tmp"));
        qputenv("TMPDIR", tmp.path("tmp").toUtf8());
        // The current time in milliseconds is part of the box number, which in turn is part of the
        // print file's name, so runs do not share a name.
        job.etiqueta.numeroCaixa = QString("AI%1").arg(QDateTime::currentMSecsSinceEpoch());
        layout(91, "SELECT 'X' TEXTO FROM DUAL", {}, {}, {}, 0);
        exec("INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) "
             "VALUES (911, 91, 1, 0)");
        exec("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
             "conteudo) VALUES (9111, 911, 1, 'V', 'TEXTO')");
        job.etiqueta.idLayoutImpressao = 91;
    }
    void TearDown() override { qputenv("TMPDIR", antigo_); }

public:
    // These helpers are public because the case callbacks reach them through a reference to the
    // base fixture, which protected access would not allow.
    QString korva() const { return tmp.path("tmp/KORVA"); }
    QString vitima() const { return tmp.path("vitima"); }
    QString caixa() const { return job.etiqueta.numeroCaixa; }

private:
    QByteArray antigo_;
};

TEST_F(ArquivoImpressao, APlantedLinkIsNeverWrittenThrough) {
    struct Case {
        const char* name;
        // Returns nothing because the callbacks use ASSERT macros, which leave just the callback
        // when they fail and need a void function.
        std::function<void(ArquivoImpressao&)> plantar;
    } cases[] = {
        {"the print folder is a link to another folder",
         [](ArquivoImpressao& t) {
             QDir().mkpath(t.vitima());
             ASSERT_TRUE(QFile::link(t.vitima(), t.korva()));
         }},
        {"a dangling link waits at the print file's name",
         [](ArquivoImpressao& t) {
             QDir().mkpath(t.korva());
             // The target "alvo" does not exist. Writing through the link would create it in the
             // vitima folder, so that folder being empty is the proof that nothing went through.
             ASSERT_TRUE(QFile::link(t.vitima() + "/alvo", t.korva() + "/etiqueta_" + t.caixa()));
             QDir().mkpath(t.vitima());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(korva()).removeRecursively();
        // The first case leaves korva() as a link, which has to be removed as a file. If it
        // stayed, the second case would find the link where it needs a real folder.
        QFile::remove(korva());
        QDir(vitima()).removeRecursively();
        platform::clearRecordedMessages();
        c.plantar(*this);

        EXPECT_FALSE(labels::ImprimirLayout(job, false));
        EXPECT_TRUE(QDir(vitima()).isEmpty()) << "written through the link";
        EXPECT_EQ(mensagens().size(), 1u);  // the operator learns the label failed
    }
}

TEST_F(ArquivoImpressao, ThePrintFolderIsThisUsersAlone) {
    ASSERT_TRUE(labels::ImprimirLayout(job, false));
    const QFile::Permissions alheias = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's rights and expects nothing to be left: neither the group nor others
    // may read, write or enter the folder.
    EXPECT_EQ(QFileInfo(korva()).permissions() & alheias, QFile::Permissions());
    EXPECT_EQ(QFile(porta).size(), 3);  // "X" CR LF
}

}  // namespace
