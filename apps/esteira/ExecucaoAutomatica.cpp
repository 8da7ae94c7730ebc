#include "ExecucaoAutomatica.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextStream>

#include "DemoLinha.h"
#include "sql/Connection.h"
#include "station/TF_ProducaoAutomatizada.h"

namespace esteira {

namespace {

const QString kCaixaGerada = QStringLiteral("Gerado Lote Entrada");

}  // namespace

QString ResumoCaixas::json(double msPorCaixa) const {
    QString falhasJson;
    for (const auto& [codigo, n] : falhas) {
        if (!falhasJson.isEmpty()) falhasJson += ',';
        falhasJson += QStringLiteral("\"%1\":%2").arg(codigo).arg(n);
    }
    return QStringLiteral("{\"boxes\":%1,\"good\":%2,\"failed\":{%3},\"labels\":%4,\"ms_per_box\":%5}")
        .arg(caixas)
        .arg(boas)
        .arg(falhasJson)
        .arg(boas)
        .arg(QString::number(msPorCaixa, 'f', 1));
}

ResumoCaixas DiarioDaExecucao::ler(sql::Connection& c) {
    const sql::ResultSet rs = c.execute(
        QStringLiteral("select id_producao_automatica, mensagem_erro, id_lote_entrada, id_pre_etiqueta, string_plc "
                       "  from korva_pcp.producao_automatica "
                       " where id_producao_automatica > :desde order by id_producao_automatica"),
        {{QStringLiteral("desde"), ultimo_}});
    for (const auto& linha : rs.rows) {
        ultimo_ = linha[0].toDouble();
        const QString m = linha[1].toString().trimmed();
        if (m == kCaixaGerada) {
            ++gravadas_;
        } else if (m.startsWith(QLatin1String("ERROR_"))) {
            const QString codigo = m.left(10);
            // A recorded box whose label failed leaves two such rows after its own.
            if (codigo == QLatin1String("ERROR_9992") && !linha[2].isNull()) {
                ++falhasEtiqueta_;
                continue;
            }
            ++falhas_[codigo];
            // A PLC that went away names no box: the one it held is still to be read.
            const bool plc = codigo == QLatin1String("ERROR_9996") || codigo == QLatin1String("ERROR_9997");
            if (plc && linha[3].isNull() && linha[4].toString().isEmpty()) ++paradasPlc_;
        }
    }
    ResumoCaixas r;
    r.falhas = falhas_;
    const int semEtiqueta = falhasEtiqueta_ / 2;
    if (semEtiqueta > 0) r.falhas[QStringLiteral("ERROR_9992")] += semEtiqueta;
    r.boas = gravadas_ - semEtiqueta;
    r.caixas = r.boas;
    for (const auto& [codigo, n] : r.falhas) r.caixas += n;
    r.paradasPlc = paradasPlc_;
    return r;
}

ExecucaoAutomatica::ExecucaoAutomatica(sql::Connection& conexao, OpcoesEstacao opcoes, DemoLinha* demo)
    : conexao_(conexao), opcoes_(std::move(opcoes)), demo_(demo) {
    relogio_.setInterval(50);
    connect(&relogio_, &QTimer::timeout, this, &ExecucaoAutomatica::acompanhar);
}

bool ExecucaoAutomatica::comecar() {
    QTextStream err(stderr);
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (!janela) {
        err << "esteira: the station window is not open\n";
        codigo_ = 1;
        return false;
    }
    if (opcoes_.linha >= 0 && !janela->selecionarLinha(opcoes_.linha)) {
        err << "esteira: line " << opcoes_.linha << " is not among the station's lines for this user\n";
        codigo_ = 1;
        return false;
    }
    if (opcoes_.data.isValid()) janela->definirData(opcoes_.data);
    const sql::ResultSet rs =
        conexao_.execute(QStringLiteral("select max(id_producao_automatica) from korva_pcp.producao_automatica"), {});
    diario_ = DiarioDaExecucao(rs.rows.empty() ? 0 : rs.rows.front().front().toDouble());
    decorrido_.start();
    if (opcoes_.iniciar) {
        janela->btnInicioClick();
        if (!janela->executando()) {
            err << "esteira: the station did not start: " << janela->status() << "\n";
            codigo_ = 1;
            if (opcoes_.headless) return false;
        }
    }
    relogio_.start();
    return true;
}

void ExecucaoAutomatica::acompanhar() {
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (!janela) {
        relogio_.stop();
        return;
    }
    const bool rodando = janela->threadLeitura() != nullptr;
    const ResumoCaixas resumo = diario_.ler(conexao_);
    // The conveyor moves on when the station answered the box: a PLC outage's row is no answer.
    if (resumo.caixas - resumo.paradasPlc != caixasVistas_) {
        caixasVistas_ = resumo.caixas - resumo.paradasPlc;
        msUltimaCaixa_ = mudouEm_ = decorrido_.elapsed();
    }
    // The simulated conveyor brings the next box once the station waits again: a code read
    // while it still works on the last box would be dropped with that box's reading.
    const bool limiteCaixas = opcoes_.caixas >= 0 && caixasVistas_ >= opcoes_.caixas;
    const bool disponivel = janela->status().startsWith(QStringLiteral("ERP Disponível"));
    if (demo_ && rodando && !parando_ && !limiteCaixas && disponivel) {
        if (enviadoApos_ != caixasVistas_ && decorrido_.elapsed() - mudouEm_ >= 150) {
            enviadoApos_ = caixasVistas_;
            enviadoEm_ = decorrido_.elapsed();
            demo_->proximaCaixa();
        } else if (demo_->falhasSimuladas() && enviadoApos_ == caixasVistas_ &&
                   decorrido_.elapsed() - enviadoEm_ >= opcoes_.releituraMs) {
            // A reading a fault swallowed: the box comes round again.
            enviadoEm_ = decorrido_.elapsed();
            demo_->repetirCaixa();
        }
    }
    if (!opcoes_.headless) return;
    const bool limiteTempo = opcoes_.segundos >= 0 && decorrido_.elapsed() >= opcoes_.segundos * 1000;
    if (limiteCaixas && rodando && !ocioso_ && opcoes_.segundosOcioso > 0) {
        esperarOcioso();
        return;
    }
    if (!parando_ && (limiteCaixas || limiteTempo || !rodando)) parar();
    if (parando_ && !janela->threadLeitura()) concluir();
}

// The station keeps running with nothing to do; the host stops watching the journal meanwhile,
// so what the process spends is the station's own.
void ExecucaoAutomatica::esperarOcioso() {
    ocioso_ = true;
    relogio_.stop();
    QTextStream(stdout) << "idle: the last box is done, waiting " << opcoes_.segundosOcioso << " s" << Qt::endl;
    QTimer::singleShot(static_cast<int>(opcoes_.segundosOcioso * 1000), this, [this] { relogio_.start(); });
}

void ExecucaoAutomatica::parar() {
    parando_ = true;
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (janela && janela->executando()) janela->btnInicioClick();
}

void ExecucaoAutomatica::concluir() {
    relogio_.stop();
    const ResumoCaixas resumo = diario_.ler(conexao_);
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (!opcoes_.log.isEmpty() && janela) {
        QFile arquivo(opcoes_.log);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            if (auto* memo = janela->findChild<QPlainTextEdit*>(QStringLiteral("mmMonitorar")))
                arquivo.write(memo->toPlainText().toUtf8() + "\n");
        } else {
            QTextStream(stderr) << "esteira: cannot write the log " << opcoes_.log << "\n";
        }
    }
    const double ms = resumo.caixas > 0 ? static_cast<double>(msUltimaCaixa_) / resumo.caixas : 0;
    QTextStream out(stdout);
    out << "boxes: " << resumo.caixas << ", good: " << resumo.boas;
    for (const auto& [codigo, n] : resumo.falhas) out << ", " << codigo << ": " << n;
    QString json = resumo.json(ms);
    if (demo_) {
        json.chop(1);
        json += QStringLiteral(",\"readings\":%1,\"wrong_peer\":%2}")
                    .arg(demo_->leituras())
                    .arg(demo_->respostasAoParErrado());
    }
    out << "\n" << json << Qt::endl;
    concluida_ = true;
    if (janela) janela->close();
    QApplication::closeAllWindows();
}

}  // namespace esteira
