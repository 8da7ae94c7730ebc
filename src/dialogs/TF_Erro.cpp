/*
 * Shows errors to the operator in one reusable window. Translate sorts them: silent ones are
 * dropped, those from other threads are passed to the main thread, and those arriving while the
 * window is up join its list. Of the rest, accounting failures go to ProcessarContabilizacao and
 * the others to MostrarMensagem, which starts a new list and runs the window. Listar and
 * MostrarMensagem both fill listados_, from which AtualizarMemo rebuilds the visible text and the
 * technical text that the copy command uses.
 */
#include "dialogs/TF_Erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/SqlText.h"

namespace dialogs {

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

// The background artwork: white with a pale blue band and a navy rim, since the window has no
// border of its own.
QPixmap fundo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, 0, 56);
    band.setColorAt(0, QColor(214, 227, 247));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, size.width(), 56), band);
    p.setPen(QPen(kNavy, 2));
    // Inset by one pixel, since a two-pixel pen is centred on the outline and would be cut off at
    // the very edge.
    p.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    return pixmap;
}

// An exception_ptr can only be examined by throwing it again, hence the try blocks in this and the
// next two helpers. The text is read as UTF-8, and anything not derived from std::exception gets a
// fixed wording.
QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

bool isDatabaseError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const sql::Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Matches platform::SilentAbort and whatever derives from it.
bool isSilent(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::SilentAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Runs the SQL resource of that name. Failures are thrown, and ProcessarContabilizacao handles
// them separately for each block.
void execBlock(const char* name) {
    sql::Query q;
    q.setSql(sql::sqlText(QStringLiteral(":/dialogs/%1.sql").arg(QLatin1String(name))));
    q.exec();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setFixedSize(479, 208);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // Covers the whole window and is created first: sibling widgets stack in creation order, so
    // the icon, memo and button lie above it.
    Image1->setGeometry(rect());
    Image1->setPixmap(fundo(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(16, 12, 32, 32);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(16, 56, 447, 104);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, kNavy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    // Replaces the memo's built-in menu with PopupMenu1, opened by the last connection below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("&OK");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(383, 168, 80, 28);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPalette);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 = PopupMenu1->addAction("Copiar informações técnicas");
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    Fechar1 = PopupMenu1->addAction("Fechar");
    Fechar1->setObjectName("Fechar1");
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1);  // Enter closes while the menu is not open, too
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {
    // The memo's lines each end with a line break; an empty last line is not a line of its own.
    QStringList exibida = Memo1->toPlainText().split(u'\n');
    if (!exibida.isEmpty() && exibida.last().isEmpty()) exibida.removeLast();
    QString text = QStringLiteral("****** Mensagem Exibida ******\n");
    for (const QString& line : exibida) text += line + u'\n';
    text += QStringLiteral("\n\n****** Mensagem Técnica ******\n");
    text += mensagemTecnica_ + u'\n';
    QGuiApplication::clipboard()->setText(text);
}

void TF_Erro::Translate(std::exception_ptr error) {
    if (!error || isSilent(error)) return;
    if (!platform::isMainThread()) {
        // Windows live on the main thread; the thread that failed waits for the operator.
        try {
            // The same function runs again on the main thread, where the thread check passes. If
            // the hand-over itself fails, the catch below can only log both errors, as no window
            // can be opened from here.
            platform::synchronize([this, error] { Translate(error); });
        } catch (const std::exception& e) {
            qCritical("Error not shown (%s): %s", e.what(), qPrintable(messageOf(error)));
        }
        return;
    }
    const QString message = messageOf(error);
    // exec keeps processing events while the window is up, so a timer or another thread's call can
    // bring a second error here before the first is closed.
    if (isVisible()) {
        // The operator is reading this window: the error joins its list.
        Listar(message, isDatabaseError(error));
        return;
    }
    // The choice rests on the message text alone: it must contain CTB_ONLINE in exactly that case,
    // whatever the exception's type.
    if (message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive))
        ProcessarContabilizacao(message);
    else
        MostrarMensagem(message, isDatabaseError(error));
}

void TF_Erro::Listar(const QString& technical, bool database) {
    for (Listado& l : listados_) {
        // Repeats are recognised by the technical text and return before MensagemOperador, so a
        // burst of the same error does not query the database each time.
        if (l.tecnica == technical) {
            ++l.vezes;
            AtualizarMemo();
            return;
        }
    }
    // Past the bound an error is only counted: neither its wording nor its technical text is kept,
    // so the copied information leaves it out.
    if (static_cast<int>(listados_.size()) >= kMaximoListados) {
        ++omitidos_;
    } else {
        QString shown = MensagemOperador(technical, database);
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        listados_.push_back({technical, shown.trimmed(), 1});
    }
    AtualizarMemo();
}

// Rebuilds both texts from the list. An error seen three times reads "... (3 vezes)" in the memo
// but appears once in the technical text, and omitted errors add one closing line.
void TF_Erro::AtualizarMemo() {
    QStringList blocos;
    QStringList tecnicas;
    for (const Listado& l : listados_) {
        blocos << (l.vezes > 1 ? l.exibida + QStringLiteral(" (%1 vezes)").arg(l.vezes) : l.exibida);
        tecnicas << l.tecnica;
    }
    if (omitidos_ > 0) blocos << QStringLiteral("... e mais %1 erro(s) diferente(s).").arg(omitidos_);
    mensagemTecnica_ = tecnicas.join(u'\n');
    // A lone error seen once is shown plain and from its beginning, so a long message starts at
    // its first line; a list scrolls to its end instead.
    if (listados_.size() == 1 && listados_.front().vezes == 1 && omitidos_ == 0) {
        Memo1->setPlainText(listados_.front().exibida);
        return;
    }
    Memo1->setPlainText(blocos.join(QStringLiteral("\n\n")));
    Memo1->moveCursor(QTextCursor::End);  // the newest error in sight
}

// Looks up the wording for the operator and falls back to the bare text. The lookup is itself a
// query, and it may well fail when the error being shown is a lost connection, so its exceptions
// are logged and not passed on.
QString TF_Erro::MensagemOperador(const QString& technical, bool database) const {
    // The plant's wording stands as it is; the engine's bare text is introduced for the operator.
    const QString bare = database ? sql::operatorMessage(technical) : technical;
    QString wording;
    try {
        sql::Query q;
        q.setSql(sql::sqlText(":/dialogs/erro_mensagem.sql"));
        q.setParam("1", technical);
        q.open();
        wording = q.field("mensagem").asString();
    } catch (const std::exception& e) {
        // Without the plant's wording the operator still gets the error itself.
        qWarning("Operator wording of an error not available: %s", e.what());
        return bare;
    }
    // A blank answer, or one that merely repeats the technical text, counts as no wording. The
    // comparison is against the technical text, so database errors still get their introduction.
    return wording.trimmed().isEmpty() || wording.trimmed() == technical.trimmed() ? bare : wording;
}

void TF_Erro::MostrarMensagem(const QString& technical, bool database) {
    QString shown = MensagemOperador(technical, database);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Starts a new showing: the window object is reused, so the list and the omitted count of the
    // previous one must go.
    listados_ = {{technical, shown, 1}};
    omitidos_ = 0;
    AtualizarMemo();
    // Without an operator nobody could close a modal window and exec would never return, so the
    // error is logged and recorded instead.
    if (!platform::isInteractive()) {
        qWarning("%s", qPrintable(technical));
        platform::showError(Memo1->toPlainText());
        return;
    }
    exec();
}

// Records the inconsistencies, shows them if there are some, then resets the table. A failure is
// held in a variable instead of leaving the function, so the reset runs in every case and messages
// come last.
void TF_Erro::ProcessarContabilizacao(const QString& technical) {
    std::exception_ptr failure;
    bool semInconsistencias = false;
    try {
        // Must run before AbrirInconsistencias, so that the rows it records are there when the
        // window reads them.
        execBlock("erro_grava_inconsistencia");
        TF_ProcessarContabilizacaoInconsistencia window(printers_);
        window.AbrirInconsistencias();
        if (window.Q_Inconsistencia.recordCount() > 0)
            window.Mostrar();
        else
            semInconsistencias = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The table must not keep this failure's rows for the next one.
    try {
        // If both steps fail, the first failure is the one shown and this one is only logged.
        execBlock("erro_zera_inconsistencia");
    } catch (...) {
        if (failure)
            qWarning("Accounting inconsistencies not reset: %s", qPrintable(messageOf(std::current_exception())));
        else
            failure = std::current_exception();
    }
    // The handler of last resort cannot pass an error on: it shows it like any other.
    if (failure && !isSilent(failure))
        MostrarMensagem(messageOf(failure), isDatabaseError(failure));
    else if (semInconsistencias)
        MostrarMensagem(technical);  // no report to show, but the operation did fail
}

}  // namespace dialogs
