#pragma once
// The operator's window of the automated production station: pick the line and the day, start
// and stop the reader thread, watch the day's boxes coloured by their errors.
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "sql/Query.h"
#include "station/ContextoEstacao.h"
#include "dialogs/ErrorTableReport.h"

class QComboBox;
class QDateEdit;
class QEventLoop;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QTableView;

namespace labels {
class JobSteps;
}

namespace station {

class ListaCaixas;
class PainelTurno;
class FaixaDispositivos;
class FiltroCaixas;
class MonitorEstacao;
class TThreadLeitura;

inline const QString kParado = QStringLiteral("Parado");
inline const QString kIniciar = QStringLiteral("Iniciar");
inline const QString kParar = QStringLiteral("Parar");
inline const QString kAguardandoIniciar = QStringLiteral("Aguardando iniciar o processo...");
inline const QString kAguardandoPesagem = QStringLiteral("Aguardando a pesagem...");

// Whether the window's process runs; caption, colours and the restart timer follow from it.
enum class EstadoProcesso { Parado, Executando };

// Colours of the start panel.
inline const QColor kPainelParado(128, 128, 128);
inline const QColor kPainelPronto(0, 128, 0);
inline const QColor kPainelExecutando(204, 0, 0);

class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
    // Never destroys a running reader thread: asks it to stop and serves the main thread's queue
    // until it has left its box.
    ~TF_ProducaoAutomatizada() override;

    // The window's statements (their texts sit beside this code as data).
    sql::Query Q_Empresa, Q_Processo, Q_Parametros, Q_ParametrosProducao, Q_ValidaTodasLinhasAplipack,
        Q_ValidaTodasLinhasTorfresma, MainTable;
    dialogs::ErrorTableReport ppRListError;  // holds Q_ListError

    // What the device events fill and the reader thread takes.
    CaixasCorreio correio;
    std::atomic<bool> vErroThread{false};
    int codControleConexao = 0;
    QTimer TimerThread;

    void FormShow();
    // F10 acts as a click on the start button while the start panel is enabled.
    void FormKeyDown(int key);
    void AtualizarBotaoInicio();
    // 1: running, 0: stopped.
    void AlterarEstadoProcesso(int estado);
    void btnInicioClick();
    // Reloads the whole day's list of the selected line and date.
    void btnatualizarClick();
    // After a box: reads only the newest rows when the list holds the selected day and line;
    // reloads it otherwise.
    void atualizarListaAposCaixa();
    void btnTabelaErrosClick();
    void Q_EmpresaAfterScroll();
    // One error label job for a failed box, awaited; from a thread other than the main one.
    bool ImpressaoErro(int qtd, const QString& numeroCaixa, double idioma);
    // Adds a line to the station log; from any thread.
    void Monitoragem(const QString& mensagem);
    // Every log line from now on also goes to this file (see MonitorEstacao::gravarEm). The
    // environment's ESTEIRA_LOG_FILE names one for every run.
    bool gravarLogEm(const QString& arquivo, QString* erro = nullptr);
    // Shows (and writes) the log lines other threads left pending.
    void descarregarLog();

    // For the command line and the tests.
    QString status() const;
    bool selecionarLinha(int idLinhaProducao);  // false when the line is not in the list
    void definirData(const QDate& data);  // a null date empties the field
    QDate data() const;
    bool executando() const { return estado_ == EstadoProcesso::Executando; }
    EstadoProcesso estado() const { return estado_; }
    // The current reader thread (none once its end has been handled).
    TThreadLeitura* threadLeitura() const;
    ListaCaixas* listaCaixas() const { return lista_; }

    // The label job's steps for error labels; the plant's when empty (tests replace them).
    std::shared_ptr<labels::JobSteps> passosEtiqueta;
    // Builds the reader thread on start; TThreadLeitura when empty (tests give their own kind).
    std::function<std::unique_ptr<TThreadLeitura>(ContextoEstacao&, QObject*)> fabricaThread;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // A started process: the thread and what it sees of the window, which must outlive it.
    struct Execucao {
        std::unique_ptr<ContextoEstacao> contexto;
        std::unique_ptr<TThreadLeitura> thread;
        bool iniciada = false;
    };

    void montarTela();
    void pintarPainel(const QColor& cor);
    // The one place the run state changes: the button's caption, the panel's colour and the
    // PLC line's restart timer follow it.
    void definirEstado(EstadoProcesso estado, bool asuan);
    void edtprogressoChange(const QString& texto);
    void iniciarProcesso();
    std::unique_ptr<ContextoEstacao> criarContexto();
    bool ImpressaoErroDe(const ContextoEstacao& contexto, int qtd, const QString& numeroCaixa, double idioma,
                         double idLayout);
    void ExecutarDepoisThread(TThreadLeitura* thread);
    sql::Value linhaDaLista() const;
    void aguardarThreads();

    QComboBox* DBLookupComboBox1 = nullptr;
    QDateEdit* cxDateEdit1 = nullptr;
    QLineEdit* edtestacao = nullptr;
    QLineEdit* edtprogresso = nullptr;
    QPushButton* btnatualizar = nullptr;
    QPushButton* btnTabelaErros = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    QFrame* pnInicio = nullptr;
    QPushButton* btnInicio = nullptr;
    QCheckBox* cbMonitorar = nullptr;
    QPlainTextEdit* mmMonitorar = nullptr;
    ListaCaixas* lista_ = nullptr;
    PainelTurno* painelTurno_ = nullptr;
    FaixaDispositivos* faixaDispositivos_ = nullptr;
    FiltroCaixas* filtro_ = nullptr;
    // The day and line the list holds (valid after a load).
    QDate diaDaLista_;
    sql::Value linhaDaLista_;
    MonitorEstacao* monitor_ = nullptr;

    EstadoProcesso estado_ = EstadoProcesso::Parado;
    Execucao atual_;  // the current reader thread, if any
    std::vector<Execucao> encerrando_;  // stopped threads still finishing their box
    std::shared_ptr<QPointer<TF_ProducaoAutomatizada>> vivo_;  // read on the main thread only
    bool destruindo_ = false;
    std::atomic<bool> monitorar_{false};  // cbMonitorar, readable from any thread
    QEventLoop* esperaThreads_ = nullptr;
};

// The most recently created station window; clears itself when that window is destroyed
// (closed and deleted, or freed after a modal run). Main thread only.
extern QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

}  // namespace station
