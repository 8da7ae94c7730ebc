#include "ExecucaoAutomatica.h"

#include <QApplication>
#include <QTextStream>

#include "DemoLinha.h"
#include "sql/Connection.h"
#include "station/TF_ProducaoAutomatizada.h"

namespace esteira {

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
    if (!opcoes_.log.isEmpty()) {
        QString erro;
        if (!janela->gravarLogEm(opcoes_.log, &erro)) {
            err << "esteira: cannot write the log " << opcoes_.log << ": " << erro << "\n";
            codigo_ = 1;
            return false;
        }
    }
    const sql::ResultSet rs =
        conexao_.execute(QStringLiteral("select max(id_producao_automatica) from korva_pcp.producao_automatica"), {});
    inicioDiario_ = rs.rows.empty() ? 0 : rs.rows.front().front().toDouble();
    diario_ = DiarioDaExecucao(inicioDiario_);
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
    const ResumoCaixas resumo = lerDiario();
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
    if (!opcoes_.headless && !sinal_) return;
    if (sinal_) {
        if (parando_ && !janela->threadLeitura()) concluir();
        return;
    }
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

// The journal as far as it reads now: a database that does not answer keeps the last reading
// (the station pauses on it too), told once.
ResumoCaixas ExecucaoAutomatica::lerDiario() {
    try {
        resumo_ = diario_.ler(conexao_);
        diarioIlegivel_ = false;
    } catch (const std::exception& e) {
        if (!diarioIlegivel_) QTextStream(stderr) << "esteira: the journal cannot be read now: " << e.what() << Qt::endl;
        diarioIlegivel_ = true;
    }
    return resumo_;
}

// The run's good boxes whose label the demo's printer never stored; -1 when the journal cannot
// be read.
int ExecucaoAutomatica::caixasSemEtiqueta() {
    try {
        const sql::ResultSet rs = conexao_.execute(
            QStringLiteral("select le.numero_caixa from korva_pcp.producao_automatica pa "
                           "join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada "
                           "where pa.id_producao_automatica > :desde and pa.mensagem_erro = 'Gerado Lote Entrada'"),
            {{QStringLiteral("desde"), inicioDiario_}});
        QStringList numeros;
        for (const auto& linha : rs.rows) numeros << linha.front().toString();
        return demo_->caixasSemEtiqueta(numeros);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "esteira: the run's boxes cannot be read: " << e.what() << Qt::endl;
        return -1;
    }
}

void ExecucaoAutomatica::pararPorSinal() {
    if (sinal_ || concluida_) return;
    sinal_ = true;
    QTextStream(stdout) << "stop requested: the station finishes its box and stops" << Qt::endl;
    parar();
    if (!relogio_.isActive()) relogio_.start();
}

void ExecucaoAutomatica::parar() {
    parando_ = true;
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (janela && janela->executando()) janela->btnInicioClick();
}

void ExecucaoAutomatica::concluir() {
    relogio_.stop();
    const ResumoCaixas resumo = lerDiario();
    station::TF_ProducaoAutomatizada* janela = station::F_ProducaoAutomatizada;
    if (janela) janela->descarregarLog();
    const double ms = resumo.caixas > 0 ? static_cast<double>(msUltimaCaixa_) / resumo.caixas : 0;
    QTextStream out(stdout);
    out << "boxes: " << resumo.caixas << ", good: " << resumo.boas;
    for (const auto& [codigo, n] : resumo.falhas) out << ", " << codigo << ": " << n;
    QString json = resumo.json(ms);
    if (demo_) {
        json.chop(1);
        json += QStringLiteral(",\"readings\":%1,\"wrong_peer\":%2,\"unlabelled\":%3}")
                    .arg(demo_->leituras())
                    .arg(demo_->respostasAoParErrado())
                    .arg(caixasSemEtiqueta());
    }
    out << "\n" << json << Qt::endl;
    concluida_ = true;
    if (janela) janela->close();
    QApplication::closeAllWindows();
}

}  // namespace esteira
