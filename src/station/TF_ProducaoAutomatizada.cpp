/*
 * Builds the production window and runs the reader threads behind it. A start takes the rows of
 * the selected line into a context, creates a reader thread on that context and keeps both as one
 * Execucao; a stop only asks the thread to end. The thread's finish notice, queued to the window's
 * thread, then joins it and frees the pair, so a new run may begin while an older one is still
 * leaving its box. The thread reaches the screen through callbacks stored in the context, and the
 * destructor waits for the threads because those callbacks and pointers lead back into the window.
 * The box list is read by day and line in pages, and rows of later boxes are appended to it.
 */
#include "station/TF_ProducaoAutomatizada.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QSplitter>
#include <QVBoxLayout>

#include "database/Korva.h"
#include "labels/TEtiqueta.h"
#include "labels/SaidaImpressora.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "sql/SqlText.h"
#include "station/DespachoEtiqueta.h"
#include "station/ExecucaoLeitura.h"
#include "station/DetalheCaixa.h"
#include "station/ListaCaixas.h"
#include "station/PainelEtiqueta.h"
#include "station/PreviaDaLinha.h"
#include "station/PainelTurno.h"
#include "station/FaixaDispositivos.h"
#include "station/FiltroCaixas.h"
#include "station/MonitorEstacao.h"
#include "station/TThreadLeitura.h"

namespace station {

// A QPointer goes null by itself when the window is destroyed, so its readers can test it before
// use.
QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

namespace {

constexpr int kIntervaloReinicio = 1500000;  // 25 minutes
const QString kAsuan = QStringLiteral("Asuan");

// The palette colour shows only because autoFillBackground is on; without it the frame would keep
// its parent's background.
QFrame* amostraCor(QWidget* parent, const QString& nome, const QColor& cor) {
    auto* f = new QFrame(parent);
    f->setObjectName(nome);
    f->setFixedSize(24, 16);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, cor);
    f->setPalette(p);
    return f;
}

}  // namespace

// vivo_ is a shared QPointer to this window. Queued functions keep a copy of the shared_ptr, so
// the QPointer itself outlives the window and simply reads null once the window is gone.
TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent)
    : QDialog(parent), vivo_(std::make_shared<QPointer<TF_ProducaoAutomatizada>>(this)) {
    setObjectName("F_ProducaoAutomatizada");
    setWindowTitle(QStringLiteral("Produção Automática"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    const std::pair<sql::Query*, const char*> textos[] = {
        {&Q_Empresa, "empresa"},
        {&Q_Processo, "processo"},
        {&Q_Parametros, "parametros"},
        {&Q_ValidaTodasLinhasAplipack, "valida_todas_linhas"},
        {&Q_ValidaTodasLinhasTorfresma, "valida_todas_linhas"},
        {&MainTable, "main_table"},
    };
    for (const auto& [q, nome] : textos) q->setSql(textoSql(QString::fromLatin1(nome)));
    // Both queries were given the same text above; only this parameter tells them apart.
    Q_ValidaTodasLinhasAplipack.setParam("fornecedor", QStringLiteral("Aplipack"));
    Q_ValidaTodasLinhasTorfresma.setParam("fornecedor", QStringLiteral("Torfresma"));
    // The station's peripheral row is the workstation's default scale item, as the devices read it.
    Q_ParametrosProducao.setSql(sql::sqlText(QStringLiteral(":/devices/parametrizacao_periferico.sql")));
    // Appends to the text set just before, so the two calls cannot change places.
    Q_ParametrosProducao.addSql(sql::sqlText(QStringLiteral(":/devices/parametrizacao_periferico_padrao.sql")));
    Q_ParametrosProducao.setParam("ITEM_BALANCA", 0);
    montarTela();
    TimerThread.setInterval(kIntervaloReinicio);
    // While running, the first click stops the current thread and the second starts a fresh one.
    // The finish notice of the old thread is still queued at that point, so iniciarProcesso moves
    // it to encerrando_ instead of waiting for it.
    connect(&TimerThread, &QTimer::timeout, this, [this] {
        platform::guarded([this] {
            btnInicioClick();
            btnInicioClick();
        });
    });
    // No window manager maximises it everywhere; most of the screen otherwise.
    resize(1200, 760);
    if (const QScreen* tela = screen()) {
        // Nine tenths of the free area, but not below 1200 x 760: 1920 x 1080 gives 1728 x 972,
        // while 1280 x 800 would give 1152 x 720 and so stays at 1200 x 760.
        const QRect area = tela->availableGeometry();
        resize(std::max(1200, area.width() * 9 / 10), std::max(760, area.height() * 9 / 10));
    }
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada() {
    // Set before the wait: from here on, functions queued through naJanela are dropped, and
    // ExecutarDepoisThread only joins and wakes the wait instead of touching the run lists.
    destruindo_ = true;
    TimerThread.stop();
    aguardarThreads();
}

// Creates the widgets with their starting values first and connects most signals at the end, so
// that filling in those values does not run handlers that query the database.
void TF_ProducaoAutomatizada::montarTela() {
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QFrame(this);
    topo->setObjectName("pnTopo");
    auto* gTopo = new QGridLayout(topo);
    gTopo->addWidget(new QLabel(QStringLiteral("Linha de Produção"), topo), 0, 0);
    gTopo->addWidget(new QLabel(QStringLiteral("Data de Produção"), topo), 0, 1);
    gTopo->addWidget(new QLabel(QStringLiteral("Estação de Trabalho"), topo), 0, 2);
    DBLookupComboBox1 = new QComboBox(topo);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMinimumWidth(360);
    cxDateEdit1 = new QDateEdit(topo);
    cxDateEdit1->setObjectName("cxDateEdit1");
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    // The minimum stands for an empty date.
    cxDateEdit1->setMinimumDate(QDate(1899, 12, 30));
    // Must be a blank and not an empty string: Qt takes an empty special text as none and would
    // show the minimum date itself.
    cxDateEdit1->setSpecialValueText(QStringLiteral(" "));
    // Without this the edit would open on Qt's own default date, and data() would report a real
    // day.
    cxDateEdit1->setDate(cxDateEdit1->minimumDate());
    edtestacao = new QLineEdit(topo);
    edtestacao->setObjectName("edtestacao");
    edtestacao->setReadOnly(true);
    edtestacao->setEnabled(false);
    gTopo->addWidget(DBLookupComboBox1, 1, 0);
    gTopo->addWidget(cxDateEdit1, 1, 1);
    gTopo->addWidget(edtestacao, 1, 2);
    edtprogresso = new QLineEdit(kParado, topo);
    edtprogresso->setObjectName("edtprogresso");
    edtprogresso->setReadOnly(true);
    QFont grande = edtprogresso->font();
    grande.setPointSize(16);
    grande.setBold(true);
    edtprogresso->setFont(grande);
    gTopo->addWidget(edtprogresso, 2, 0, 1, 3);
    raiz->addWidget(topo);

    painelTurno_ = new PainelTurno(this);
    raiz->addWidget(painelTurno_);
    connect(painelTurno_, &PainelTurno::filtrar, this, [this](int codigo) {
        filtro_->filtrarCodigo(codigo);
        cxGrid1DBTableView1->scrollToTop();
    });
    faixaDispositivos_ = new FaixaDispositivos(this);
    raiz->addWidget(faixaDispositivos_);

    auto* meio = new QHBoxLayout;
    auto* ferramentas = new QVBoxLayout;
    btnatualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btnatualizar->setObjectName("btnatualizar");
    btnatualizar->setToolTip(QStringLiteral("Atualizar registros"));
    btnTabelaErros = new QPushButton(QStringLiteral("Erros"), this);
    btnTabelaErros->setObjectName("btnTabelaErros");
    btnTabelaErros->setToolTip(QStringLiteral("Imprimir tabela de erros"));
    ferramentas->addWidget(btnatualizar);
    ferramentas->addWidget(btnTabelaErros);
    ferramentas->addStretch();
    meio->addLayout(ferramentas);

    lista_ = new ListaCaixas(this);
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName("cxGrid1DBTableView1");
    filtro_ = new FiltroCaixas(lista_, this);
    cxGrid1DBTableView1->setModel(filtro_);
    ManterPosicaoNaInsercao(cxGrid1DBTableView1);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    // Room for each column's usual content; the message takes what is left.
    const int larguras[] = {135, 85, 70, 200, 85, 65, 85, 40, 80, 110};
    for (int c = 0; c < static_cast<int>(std::size(larguras)); ++c) cxGrid1DBTableView1->setColumnWidth(c, larguras[c]);
    // The grid with its detail line, and the last label beside it; the operator moves the split.
    auto* divisao = new QSplitter(Qt::Horizontal, this);
    auto* coluna = new QWidget(divisao);
    auto* lColuna = new QVBoxLayout(coluna);
    lColuna->setContentsMargins(0, 0, 0, 0);
    lColuna->addWidget(cxGrid1DBTableView1, 1);
    lColuna->addWidget(new DetalheCaixa(cxGrid1DBTableView1, coluna));
    divisao->addWidget(coluna);
    auto* painelEtiqueta = new PainelEtiqueta(divisao);
    divisao->addWidget(painelEtiqueta);
    new PreviaDaLinha(cxGrid1DBTableView1, lista_, painelEtiqueta);
    // Extra width goes to the grid when the window grows; the label panel keeps the width it has.
    divisao->setStretchFactor(0, 1);
    divisao->setStretchFactor(1, 0);
    divisao->setSizes({1000, 220});
    meio->addWidget(divisao, 1);
    raiz->addLayout(meio, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Legendas:"), this));
    rodape->addWidget(amostraCor(this, "pnERROR_9999", kCorErroGeral));
    rodape->addWidget(new QLabel(QStringLiteral("Erros gerais"), this));
    rodape->addWidget(amostraCor(this, "pnERROR_0005", kCorCaixaUtilizada));
    rodape->addWidget(new QLabel(QStringLiteral("Caixa já utilizada"), this));
    rodape->addStretch();
    cbMonitorar = new QCheckBox(QStringLiteral("Monitorar"), this);
    cbMonitorar->setObjectName("cbMonitorar");
    cbMonitorar->hide();
    rodape->addWidget(cbMonitorar);
    pnInicio = new QFrame(this);
    pnInicio->setObjectName("pnInicio");
    pnInicio->setAutoFillBackground(true);
    pnInicio->setMinimumSize(180, 48);
    auto* lInicio = new QHBoxLayout(pnInicio);
    lInicio->setContentsMargins(0, 0, 0, 0);
    btnInicio = new QPushButton(kIniciar, pnInicio);
    btnInicio->setObjectName("btnInicio");
    btnInicio->setFlat(true);
    btnInicio->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: bold; font-size: 16pt; background: transparent; border: none; }"));
    lInicio->addWidget(btnInicio);
    rodape->addWidget(pnInicio);
    raiz->addLayout(rodape);

    auto* pnlLog = new QFrame(this);
    pnlLog->setObjectName("pnlLog");
    auto* lLog = new QVBoxLayout(pnlLog);
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName("mmMonitorar");
    mmMonitorar->setReadOnly(true);
    lLog->addWidget(mmMonitorar);
    pnlLog->hide();
    raiz->addWidget(pnlLog);
    monitor_ = new MonitorEstacao(mmMonitorar, this);
    // Unset or empty means no log file. A file that cannot be opened gives only a warning, and the
    // window is still built.
    if (const QString arquivo = qEnvironmentVariable("ESTEIRA_LOG_FILE"); !arquivo.isEmpty()) {
        QString erro;
        if (!gravarLogEm(arquivo, &erro))
            qWarning("esteira: cannot open the log %s: %s", qPrintable(arquivo), qPrintable(erro));
    }
    pintarPainel(kPainelParado);
    // The start button is a child of this panel, so disabling the panel disables the button with
    // it. FormKeyDown tests the same panel for F10.
    pnInicio->setEnabled(false);

    connect(edtprogresso, &QLineEdit::textChanged, this, &TF_ProducaoAutomatizada::edtprogressoChange);
    // The first text was set before the connection above, so its colour has to be applied by hand.
    edtprogressoChange(edtprogresso->text());
    connect(cbMonitorar, &QCheckBox::toggled, this, [this](bool marcado) {
        monitorar_ = marcado;
        if (marcado) monitor_->limpar();
    });
    // Q_Empresa must stand on the chosen line before the process query is reopened from it. With
    // index -1 the cursor stays where it was, and the list is read with a null line.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        platform::guarded([&] {
            if (i >= 0) Q_Empresa.locate(QStringLiteral("ID_LINHA_PRODUCAO"), DBLookupComboBox1->itemData(i).toInt());
            Q_EmpresaAfterScroll();
            btnatualizarClick();
        });
    });
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this] {
        AtualizarBotaoInicio();
        platform::guarded([this] { btnatualizarClick(); });
    });
    connect(btnInicio, &QPushButton::clicked, this, [this] { platform::guarded([this] { btnInicioClick(); }); });
    connect(btnatualizar, &QPushButton::clicked, this, [this] { platform::guarded([this] { btnatualizarClick(); }); });
    connect(btnTabelaErros, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { btnTabelaErrosClick(); }); });
}

void TF_ProducaoAutomatizada::pintarPainel(const QColor& cor) {
    QPalette p = pnInicio->palette();
    p.setColor(QPalette::Window, cor);
    pnInicio->setPalette(p);
}

// Red only when the text equals kParado exactly; another status is black.
void TF_ProducaoAutomatizada::edtprogressoChange(const QString& texto) {
    QPalette p = edtprogresso->palette();
    p.setColor(QPalette::Text, texto == kParado ? QColor(Qt::red) : QColor(Qt::black));
    edtprogresso->setPalette(p);
}

// A spontaneous show comes from the window system, such as a restore after minimising. Skipping it
// keeps a running station from being reset by FormShow.
void TF_ProducaoAutomatizada::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) platform::guarded([this] { FormShow(); });
}

// Resets the window each time the program shows it. Q_Empresa is opened first because the process,
// parameter and title steps below read its current row; no line is left selected, so the start
// button stays disabled until the operator picks one.
void TF_ProducaoAutomatizada::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    // toggled fires only on a change: unchecking first makes the next call run the handler even if
    // the box was already checked.
    cbMonitorar->setChecked(false);
    cbMonitorar->setChecked(true);  // clears the log

    Q_Empresa.close();
    Q_Empresa.open();
    {
        // The first item added to an empty combo becomes current. Unblocked, that would run the
        // selection handler in the middle of this loop, which moves the cursor of Q_Empresa while
        // it is being walked.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->clear();
        for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
            DBLookupComboBox1->addItem(Q_Empresa.field("DESCRICAO").asString(),
                                       static_cast<int>(Q_Empresa.field("ID_LINHA_PRODUCAO").asInteger()));
        // The loop left the cursor past the last row; the steps below read the company from the
        // first one.
        Q_Empresa.first();
        DBLookupComboBox1->setCurrentIndex(-1);
    }
    Q_ValidaTodasLinhasAplipack.close();
    Q_ValidaTodasLinhasAplipack.open();
    Q_ValidaTodasLinhasTorfresma.close();
    Q_ValidaTodasLinhasTorfresma.open();
    Q_EmpresaAfterScroll();

    const QString fornecedor = Q_Empresa.eof() ? QString() : Q_Empresa.field("FORNECEDOR_ESTEIRA_AUTOMAT").asString();
    setWindowTitle(fornecedor == kAsuan ? QStringLiteral("Produção Automática - Asuan")
                                        : QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
    AtualizarBotaoInicio();

    // A changed date fires the handler that reads the box list, here still with no line chosen.
    cxDateEdit1->setDate(database::DataHoraServidor().datePart().date());
    edtestacao->setText(database::NomeTerminal());

    // Null when there is no production line at all; the two parameter queries are still opened,
    // with that null.
    const sql::Value empresa = Q_Empresa.eof() ? sql::Value() : Q_Empresa.field("CODIGO_EMPRESA").value();
    Q_Parametros.close();
    Q_Parametros.setParam("codigo_empresa", empresa);
    Q_Parametros.open();
    Q_ParametrosProducao.close();
    Q_ParametrosProducao.setParam("CODIGO_EMPRESA", empresa);
    Q_ParametrosProducao.setParam("NOME_ESTACAO", database::NomeTerminal());
    Q_ParametrosProducao.open();

    edtprogresso->setText(kAguardandoIniciar);
    TimerThread.stop();
    TimerThread.setInterval(kIntervaloReinicio);
    codControleConexao = 10;
    // No signal is connected to the station name, so the button has to be judged again now that it
    // is filled in.
    AtualizarBotaoInicio();
}

// Reopens the process query for the row Q_Empresa stands on, or with a null line when it has none.
// criarContexto later reads the result, so this has to run after each move of the cursor.
void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll() {
    AtualizarBotaoInicio();
    Q_Processo.close();
    Q_Processo.setParam("ID_LINHA_PRODUCAO",
                        Q_Empresa.eof() ? sql::Value() : Q_Empresa.field("ID_LINHA_PRODUCAO").value());
    Q_Processo.open();
}

// A start needs a station name, a selected line and a date. While the process runs only the colour
// is set, and the panel keeps its enabled state so that the same button can stop it.
void TF_ProducaoAutomatizada::AtualizarBotaoInicio() {
    const bool pronto = !edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty() &&
                        !data().isNull();
    if (pronto) {
        if (executando()) {
            pintarPainel(kPainelExecutando);
        } else {
            pintarPainel(kPainelPronto);
            pnInicio->setEnabled(true);
        }
    } else {
        pintarPainel(kPainelParado);
        pnInicio->setEnabled(false);
    }
}

// Does the same as the button, so F10 also stops a running process; the panel's state stands in
// for the button's.
void TF_ProducaoAutomatizada::FormKeyDown(int key) {
    if (key == Qt::Key_F10 && pnInicio->isEnabled()) btnInicioClick();
}

void TF_ProducaoAutomatizada::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        platform::guarded([&] { FormKeyDown(event->key()); });
        event->accept();
        return;
    }
    // Other keys keep their dialog meaning, among them Escape, which ends in reject.
    QDialog::keyPressEvent(event);
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event) {
    // While running the close box is gone; the window goes only once the process is stopped.
    if (executando()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_ProducaoAutomatizada::reject() {
    // Escape reaches a QDialog as reject, so it needs the same guard as the close box.
    if (executando()) return;
    QDialog::reject();
}

// The state is stored first because AtualizarBotaoInicio, called last, paints by whether the
// process is running. The restart timer is started only for an Asuan line, and a stop ends it for
// whichever line.
void TF_ProducaoAutomatizada::definirEstado(EstadoProcesso estado, bool asuan) {
    estado_ = estado;
    const bool rodando = estado == EstadoProcesso::Executando;
    btnInicio->setText(rodando ? kParar : kIniciar);
    if (rodando && asuan)
        TimerThread.start();
    else if (!rodando)
        TimerThread.stop();
    AtualizarBotaoInicio();
}

void TF_ProducaoAutomatizada::btnInicioClick() {
    if (!executando())
        iniciarProcesso();
    else
        AlterarEstadoProcesso(0);
}

// Takes the rows on the window's thread as they stand at the start, so the run works from these.
// The context also holds pointers to window members and callbacks that capture the window, which
// is why the destructor must see the threads ended before those members go.
std::unique_ptr<ContextoEstacao> TF_ProducaoAutomatizada::criarContexto() {
    auto c = std::make_unique<ContextoEstacao>();
    c->linha = RegistroConsulta::daConsulta(Q_Empresa);
    c->processo = RegistroConsulta::daConsulta(Q_Processo);
    c->parametrosProducao = RegistroConsulta::daConsulta(Q_ParametrosProducao);
    c->estacao = edtestacao->text();
    c->correio = &correio;
    c->vErroThread = &vErroThread;
    c->Monitoragem = [this](const QString& texto) { Monitoragem(texto); };
    // The raw pointer leads to the context that holds this very function. It stays good when the
    // unique_ptr is moved, because the object itself does not move. Error labels of a run thus use
    // the rows of that run.
    c->ImpressaoErro = [this, contexto = c.get()](int qtd, const QString& numero, double idioma, double idLayout) {
        return ImpressaoErroDe(*contexto, qtd, numero, idioma, idLayout);
    };
    // Run later on the window's thread; dropped when the window is gone or going.
    c->naJanela = [vivo = vivo_](std::function<void()> fn) {
        platform::queue([vivo, fn = std::move(fn)] {
            if (*vivo && !(*vivo)->destruindo_) fn();
        });
    };
    // This callback and the ones after it touch widgets directly, so they must be called on the
    // window's thread; naJanela is the way there.
    c->mostrarStatus = [this](const QString& texto) { edtprogresso->setText(texto); };
    c->atualizarLista = [this] { platform::guarded([this] { atualizarListaAposCaixa(); }); };
    c->caixaConcluida = [this](int codigo) { painelTurno_->caixaConcluida(codigo); };
    c->progressoItem = [this](const ProgressoItem& p) { painelTurno_->progresso(p); };
    c->estadoDispositivo = [this](Dispositivo d, EstadoDispositivo e, const QString& detalhe) {
        faixaDispositivos_->informar(d, e, detalhe);
    };
    return c;
}

// Prepares everything before changing the state: if creating the thread fails, the window stays
// stopped and the previous run is left in atual_.
void TF_ProducaoAutomatizada::iniciarProcesso() {
    monitor_->limpar();
    painelTurno_->zerar();
    faixaDispositivos_->iniciar(DispositivosDaLinha(
        Q_Empresa.eof() ? QString() : Q_Empresa.field("FORNECEDOR_ESTEIRA_AUTOMAT").asString()));
    auto contexto = criarContexto();
    std::unique_ptr<TThreadLeitura> thread;
    try {
        // fabricaThread, when set, supplies the thread instead. Either way the thread is given the
        // context by reference, so the context must live longer than the thread.
        thread = fabricaThread ? fabricaThread(*contexto, this) : std::make_unique<TThreadLeitura>(*contexto, this);
    } catch (const platform::SilentAbort&) {
        return;  // the operator has been told
    } catch (...) {
        platform::handleException(std::current_exception());
        return;
    }
    // Taken now because the owning pointer is moved below. The finish notice carries it to tell
    // which run has ended.
    TThreadLeitura* t = thread.get();
    thread->setOnFinished([vivo = vivo_, t] {
        platform::queue([vivo, t] {
            if (*vivo) (*vivo)->ExecutarDepoisThread(t);
        });
    });
    // A stopped thread that is still in its box finishes on its own.
    if (atual_.thread) encerrando_.push_back(std::move(atual_));
    // The old run has been moved out first, as assigning over it would destroy a thread that may
    // still be running. iniciada is false so that the next call starts the thread, and does so
    // only once.
    atual_ = Execucao{std::move(contexto), std::move(thread), false};
    AlterarEstadoProcesso(1);
}

// 1 starts, another value stops. A stop is only a request: the thread object stays in atual_ until
// its finish notice arrives. With no thread, only the screen and the state change.
void TF_ProducaoAutomatizada::AlterarEstadoProcesso(int estado) {
    TThreadLeitura* t = atual_.thread.get();
    if (estado == 1) {
        // Read first: a failure leaves the window stopped.
        const sql::Value rendimento = t ? database::LerConfiguracao(QStringLiteral("utiliza_rendimento")) : sql::Value();
        vErroThread = false;
        edtprogresso->setText(kAguardandoPesagem);
        definirEstado(EstadoProcesso::Executando, t && t->vEsteira == kAsuan);
        if (t) {
            // These fields are filled before start(), so a new thread finds them set from its
            // first step. A missing setting counts as 0.
            t->LimparLeitura();
            t->utiliza_rendimento = rendimento.isNull() ? sql::Value(0) : rendimento;
            t->idioma = 0;
            if (!atual_.iniciada) {
                atual_.iniciada = true;
                t->start();
            }
        }
        // The context was taken from this line, so line and date stay locked until the stop.
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
        return;
    }
    edtprogresso->setText(kParado);
    definirEstado(EstadoProcesso::Parado, t && t->vEsteira == kAsuan);
    if (t) {
        // A thread already told to end is not disconnected a second time.
        if (!t->terminated()) {
            t->DesconectarThread();
            t->terminate();
        }
        Monitoragem(QStringLiteral("Finalizando Processo"));
    }
    DBLookupComboBox1->setEnabled(true);
    cxDateEdit1->setEnabled(true);
}

// Runs on the window's thread when a reader thread ends. It meets three cases: the window is being
// destroyed, the thread is the current one, or it is an older one that was replaced while still
// finishing.
void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura* thread) {
    if (destruindo_) {
        // Its end is posted before the thread is done: join it, so that the wait below does
        // not see it unfinished and go back to sleep with nothing left to wake it.
        thread->join();
        if (esperaThreads_) esperaThreads_->quit();
        return;
    }
    const auto encerrar = [](Execucao& e) {
        // The notice is posted from the thread's last steps, so this join has only those left to
        // wait for.
        e.thread->join();
        e.thread.reset();  // before the context it reads
        e.contexto.reset();
    };
    if (thread == atual_.thread.get()) {
        edtprogresso->setText(kParado);
        // Comes before the run is released because AlterarEstadoProcesso still reads
        // atual_.thread. After an error it unlocks the line and date and offers the start again.
        if (vErroThread) AlterarEstadoProcesso(0);
        encerrar(atual_);
        atual_.iniciada = false;
        return;
    }
    // An older run ends silently: the status text and the button now belong to the newer one.
    for (auto it = encerrando_.begin(); it != encerrando_.end(); ++it) {
        if (it->thread.get() == thread) {
            encerrar(*it);
            // erase invalidates the iterator, hence the return right after it.
            encerrando_.erase(it);
            return;
        }
    }
}

// Called from the destructor: asks each running thread to end, serves events until they have
// finished, then frees them.
void TF_ProducaoAutomatizada::aguardarThreads() {
    std::vector<Execucao*> todas{&atual_};
    // These pointers into encerrando_ hold only while nothing is added to or removed from it.
    // ExecutarDepoisThread keeps to that by returning early once destruindo_ is set.
    for (auto& e : encerrando_) todas.push_back(&e);
    for (Execucao* e : todas) {
        if (!e->thread || !e->iniciada || e->thread->terminated()) continue;
        try {
            e->thread->DesconectarThread();
        } catch (...) {
            // going away: nothing to tell anyone
        }
        e->thread->terminate();
    }
    // A thread that was never started sends no finish notice, so it must not count as pending or
    // the wait would have no end.
    const auto pendente = [&] {
        for (Execucao* e : todas)
            if (e->thread && e->iniciada && !e->thread->finished()) return true;
        return false;
    };
    // The thread may need this thread for its label jobs' screen steps: serve the queue, do not
    // block in a join, until every thread has left its box.
    if (pendente() && QCoreApplication::instance()) {
        // Each finish notice quits the loop once, so the condition is tested again. With two
        // threads pending, the first notice returns from exec, pendente() is still true, and exec
        // runs again for the second.
        QEventLoop espera;
        esperaThreads_ = &espera;
        while (pendente()) espera.exec();
        // The loop object dies with this block, so no pointer to it may remain.
        esperaThreads_ = nullptr;
    }
    for (Execucao* e : todas) {
        if (e->thread) e->thread->join();
        // Thread before context here too, as the thread reads the context by reference.
        e->thread.reset();
        e->contexto.reset();
    }
    encerrando_.clear();
}

// The ID_LINHA_PRODUCAO kept as the item's data, or null when no line is selected.
sql::Value TF_ProducaoAutomatizada::linhaDaLista() const {
    const int i = DBLookupComboBox1->currentIndex();
    return i < 0 ? sql::Value() : sql::Value(DBLookupComboBox1->itemData(i).toInt());
}

// MainTable is not opened here. It carries the day and line of the current list, which the page
// reader below copies and atualizarListaAposCaixa reads back later.
void TF_ProducaoAutomatizada::btnatualizarClick() {
    MainTable.close();
    const QDate dia = data();
    MainTable.setParam("data_criacao",
                       dia.isNull() ? sql::Value() : sql::Value(platform::DateTime::fromCalendar(dia.year(), dia.month(), dia.day())));
    MainTable.setParam("id_linha_producao", linhaDaLista());
    // Remembers what the list was read for, so that a later append can tell whether the selection
    // has changed since.
    diaDaLista_ = dia;
    linhaDaLista_ = linhaDaLista();
    const sql::Value diaDaConsulta = MainTable.param(QStringLiteral("data_criacao"));
    const sql::Value linhaDaConsulta = MainTable.param(QStringLiteral("id_linha_producao"));
    // A day of many boxes shows its newest rows at once; the grid reads older ones as it scrolls.
    auto lerLote = [diaDaConsulta, linhaDaConsulta](const sql::Value& abaixoDe) {
        sql::Query pagina;
        pagina.setSql(textoSql(QStringLiteral("main_table_pagina")));
        pagina.setParam("data_criacao", diaDaConsulta);
        pagina.setParam("id_linha_producao", linhaDaConsulta);
        pagina.setParam("abaixo_de", abaixoDe);
        pagina.setParam("linhas", ListaCaixas::kLote);
        pagina.open();
        return pagina.result();
    };
    try {
        lista_->carregar(lerLote);
    } catch (...) {
        // Replaces the reader that failed with an empty one, then passes the error on to the
        // caller's guard.
        lista_->carregar(ListaCaixas::LerLote());
        throw;
    }
}

// After a box, reads only the rows from the last known id on and appends them. It falls back to a
// full read when there is no such id, when the first load did not complete, or when the day or
// line differs from the one the list was read for.
void TF_ProducaoAutomatizada::atualizarListaAposCaixa() {
    const std::optional<double> desde = lista_->desdeId();
    if (!desde || !lista_->carregada() || diaDaLista_ != data() || linhaDaLista_ != linhaDaLista()) {
        btnatualizarClick();
        return;
    }
    sql::Query novas;
    novas.setSql(textoSql(QStringLiteral("main_table_desde")));
    novas.setParam("data_criacao", MainTable.param(QStringLiteral("data_criacao")));
    novas.setParam("id_linha_producao", MainTable.param(QStringLiteral("id_linha_producao")));
    novas.setParam("id_producao_automatica", *desde);
    novas.open();
    lista_->acrescentar(novas.result());
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick() {
    dialogs::ImprimirTabelaErros(ppRListError, dialogs::ReportDevice::Screen, this);
}

// Prints an error label from outside a run, using the window's present rows and the line's own
// error layout. Returns false when the rows cannot be read.
bool TF_ProducaoAutomatizada::ImpressaoErro(int qtd, const QString& numeroCaixa, double idioma) {
    // The rows as the window shows them now, taken on its thread.
    ContextoEstacao contexto;
    try {
        // The call has to wait for the window's thread: it fills a local by reference, and that
        // local is used right after.
        platform::synchronize([&] {
            contexto.linha = RegistroConsulta::daConsulta(Q_Empresa);
            contexto.parametrosProducao = RegistroConsulta::daConsulta(Q_ParametrosProducao);
            contexto.estacao = edtestacao->text();
        });
    } catch (...) {
        return false;
    }
    return ImpressaoErroDe(contexto, qtd, numeroCaixa, idioma,
                           contexto.linha.real(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")));
}

// True only when the print job reports that it completed. The main thread, a printer that recently
// gave no answer and an exception each give false, so an error label that fails does not interrupt
// the caller.
bool TF_ProducaoAutomatizada::ImpressaoErroDe(const ContextoEstacao& contexto, int qtd, const QString& numeroCaixa,
                                              double idioma, double idLayout) {
    // The job runs its screen steps on the main thread: awaited there it could never end.
    if (platform::isMainThread()) return false;
    try {
        const labels::TEtiqueta etq = RegistroEtiquetaErro(contexto, qtd, numeroCaixa, idioma, idLayout);
        // A printer that let the box's own label wait out its deadline an instant ago would hold
        // the line once more for nothing.
        if (labels::impressoraSemRespostaRecente(etq.portaImpressora)) {
            contexto.log(QStringLiteral("Etiqueta de erro não impressa: impressora sem resposta"));
            return false;
        }
        const auto job = labels::TGeraEtiquetaTesteira::CriarEtq(etq, false, passosEtiqueta);
        // Holds the calling thread until the job ends, so the result below is final.
        job->aguardarTermino();
        return job->processoTerminado();
    } catch (...) {
        return false;
    }
}

void TF_ProducaoAutomatizada::Monitoragem(const QString& mensagem) {
    // Read atomically because the checkbox changes it on the window's thread while a reader thread
    // may be logging.
    if (monitorar_.load()) monitor_->Monitoragem(mensagem);
}

bool TF_ProducaoAutomatizada::gravarLogEm(const QString& arquivo, QString* erro) {
    return monitor_->gravarEm(arquivo, erro);
}

void TF_ProducaoAutomatizada::descarregarLog() { monitor_->descarregar(); }

QString TF_ProducaoAutomatizada::status() const { return edtprogresso->text(); }

// An unknown id gives false and leaves the selection as it was. A new index fires the combo's
// handler, which moves Q_Empresa and reads the list again; choosing the line already selected
// fires nothing and still returns true.
bool TF_ProducaoAutomatizada::selecionarLinha(int idLinhaProducao) {
    const int i = DBLookupComboBox1->findData(idLinhaProducao);
    if (i < 0) return false;
    DBLookupComboBox1->setCurrentIndex(i);
    return true;
}

// An invalid date is stored as the minimum, which data() turns back into a null date: 30/12/1899
// in the edit reads as no date.
void TF_ProducaoAutomatizada::definirData(const QDate& data) {
    cxDateEdit1->setDate(data.isValid() ? data : cxDateEdit1->minimumDate());
}

QDate TF_ProducaoAutomatizada::data() const {
    const QDate d = cxDateEdit1->date();
    return d == cxDateEdit1->minimumDate() ? QDate() : d;
}

// Null before the first start and again once the finish notice has freed the run. The window keeps
// ownership, so the pointer should not be held across events.
TThreadLeitura* TF_ProducaoAutomatizada::threadLeitura() const { return atual_.thread.get(); }

}  // namespace station
