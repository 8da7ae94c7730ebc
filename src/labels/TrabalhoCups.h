#pragma once
// The print system (CUPS) as the label routes use it: installed printers, the process-wide
// printer selection, and print jobs built step by step so that each step's failure can be told
// apart. Every call opens its own connection to the server named by CUPS_SERVER (or the
// client configuration), so job threads share nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct _http_s http_t;

namespace labels::cups {

inline constexpr const char* kFormatoRaw = "application/vnd.cups-raw";
// Lets the print system type the data and filter it for the printer.
inline constexpr const char* kFormatoAuto = "application/octet-stream";

// Destination names in the print system's order; empty when there is none or no server.
QStringList impressorasInstaladas();

// The printer chosen for the process; empty means the print system's default destination.
QString impressoraAtual();
void selecionarImpressora(const QString& nome);

// One job. A job that was created but not concluded is cancelled on destruction, so a failed
// label never lingers in the queue.
class TrabalhoCups {
public:
    TrabalhoCups() = default;
    ~TrabalhoCups();
    TrabalhoCups(const TrabalhoCups&) = delete;
    TrabalhoCups& operator=(const TrabalhoCups&) = delete;

    // Connects and finds the destination; an empty name is the default destination.
    bool abrirImpressora(const QString& nome);
    bool criar(const QString& titulo);
    bool iniciarDocumento(const QString& nomeDocumento, const char* formato);
    bool escrever(const QByteArray& dados);
    // Ends the document, which schedules the job.
    bool concluir();

    // The print system's status of the last failure (IPP status code); never 0 after one.
    int codigoErro() const { return codigoErro_; }
    const QString& mensagemErro() const { return mensagemErro_; }
    const QString& impressora() const { return impressora_; }

private:
    bool falha(int codigo, const QString& mensagem);
    void cancelar();

    http_t* http_ = nullptr;
    QString impressora_;
    int job_ = 0;
    bool emDocumento_ = false;
    bool concluido_ = false;
    int codigoErro_ = 0;
    QString mensagemErro_;
};

}  // namespace labels::cups
