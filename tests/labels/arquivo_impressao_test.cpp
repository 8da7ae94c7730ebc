// The print file of a register-and-field label lives in a folder only this user can enter and is
// never written through a link planted in its place.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <barrier>
#include <functional>
#include <thread>

#include "labels/ArquivoImpressao.h"
#include "labels/ErroImpressao.h"
#include "labels/LayoutImpressao.h"
#include "support/DemoPlant.h"
#include "support/UmaskGuard.h"

namespace {

// Points TMPDIR at a folder inside the test's own temporary one, so the print folder KORVA can be
// replaced by links without touching the real one. Layout 91 has one register with one field,
// taken from the query's TEXTO column, so a printed label is just "X" and a line end.
class ArquivoImpressao : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        antigo_ = qgetenv("TMPDIR");
        QDir().mkpath(tmp.path("tmp"));
        qputenv("TMPDIR", tmp.path("tmp").toUtf8());
        // The box number becomes part of the print file's name, so the clock keeps names apart
        // between runs.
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
    // Public because the planting lambdas call these through an ArquivoImpressao reference, which
    // the class derived by TEST_F may not do with protected members.
    QString korva() const { return tmp.path("tmp/KORVA"); }
    QString vitima() const { return tmp.path("vitima"); }
    QString caixa() const { return job.etiqueta.numeroCaixa; }

private:
    QByteArray antigo_;
};

TEST_F(ArquivoImpressao, APlantedLinkIsNeverWrittenThrough) {
    struct Case {
        const char* name;
        // An ASSERT inside such a function leaves only that function; the test itself goes on.
        std::function<void(ArquivoImpressao&)> plantar;
    } cases[] = {
        {"the print folder is a link to another folder",
         [](ArquivoImpressao& t) {
             QDir().mkpath(t.vitima());
             ASSERT_TRUE(QFile::link(t.vitima(), t.korva()));
         }},
        {"a dangling link waits at the print file's name",
         [](ArquivoImpressao& t) {
             // The link's target "alvo" does not exist but its folder will, so a plain create that
             // followed the link would succeed and leave a file in vitima for the check below to
             // find.
             QDir().mkpath(t.korva());
             ASSERT_TRUE(QFile::link(t.vitima() + "/alvo", t.korva() + "/etiqueta_" + t.caixa()));
             QDir().mkpath(t.vitima());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(korva()).removeRecursively();
        // The first case leaves KORVA as a link, which has to be deleted as a file. If it stayed,
        // the second case would plant its own link inside vitima.
        QFile::remove(korva());
        QDir(vitima()).removeRecursively();
        // Both cases share one record of messages; without this the count of one below would
        // include the previous case's failure.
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
    EXPECT_EQ(QFileInfo(korva()).permissions() & alheias, QFile::Permissions());
    EXPECT_EQ(QFile(porta).size(), 3);  // "X" CR LF
}

TEST_F(ArquivoImpressao, ThePrintFileIsItsOwnersWhateverTheUmask) {
    // A zero mask strips no permission bits, so the 0600 found below must come from how the file
    // is created and not from the process's setting.
    UmaskGuard umask(0);
    QFile arquivo;
    labels::CriarArquivoImpressao(caixa(), arquivo);
    arquivo.close();
    EXPECT_EQ(modoDe(arquivo.fileName()), 0600);
    QFile::remove(arquivo.fileName());
}

// Two stations print the same box number at the same moment (two demo lines on one machine):
// each gets a print file of its own, the second under the time-stamped name, and neither label
// fails for the other's file.
TEST_F(ArquivoImpressao, TwoWritersOfOneBoxNumberEachGetTheirOwnFile) {
    for (int rodada = 0; rodada < 200; ++rodada) {
        // A new name each round, such as one ending in R7, so that the two writers compete only
        // with each other. Many rounds are run because a clash depends on timing.
        const QString caixa = QStringLiteral("%1R%2").arg(job.etiqueta.numeroCaixa).arg(rodada);
        // Holds both threads until each is ready; otherwise the first could finish before the
        // second had started.
        std::barrier juntos(2);
        QFile arquivos[2];
        QString erros[2];
        // Each call touches only the entries at its own index, so no lock is needed. Exceptions
        // are turned into text here because one leaving a thread's function would end the whole
        // program.
        auto criar = [&](int i) {
            juntos.arrive_and_wait();
            try {
                labels::CriarArquivoImpressao(caixa, arquivos[i]);
            } catch (const labels::ErroImpressao& e) {
                erros[i] = e.mensagem();
            } catch (const std::exception& e) {
                erros[i] = e.what();
            }
        };
        std::thread outro(criar, 1);
        criar(0);
        // The other thread's file and error may be read only after this join.
        outro.join();
        ASSERT_EQ(erros[0] + erros[1], QString()) << "round " << rodada;
        ASSERT_TRUE(arquivos[0].isOpen() && arquivos[1].isOpen()) << "round " << rodada;
        EXPECT_NE(arquivos[0].fileName(), arquivos[1].fileName());
        for (QFile& f : arquivos) f.remove();
    }
}

}  // namespace
