#include "DemoLinhaSerial.h"

#include <stdexcept>

#include "DemoTurno.h"
#include "simulators/SimReaderCodes.h"
#include "simulators/SimScaleFrames.h"
#include "sql/Connection.h"

namespace esteira {

using namespace simulators;

namespace {

// One failing box in every four, cycling through these kinds.
enum class Falha { PreEtiquetaInexistente, PreEtiquetaUsada, CodigoCurto, Pesada, Leve };
constexpr Falha kFalhas[] = {Falha::PreEtiquetaInexistente, Falha::Pesada, Falha::PreEtiquetaUsada, Falha::Leve,
                             Falha::CodigoCurto};

}  // namespace

DemoLinhaSerial::DemoLinhaSerial(sql::Connection& conexao, bool falhas, QObject* parent)
    : DemoLinha(QStringLiteral("serial"), conexao, falhas, parent) {
    formato_.end = "\r";
    quadros_.setInterval(100);
    connect(&quadros_, &QTimer::timeout, this, &DemoLinhaSerial::enviarQuadro);
}

DemoLinhaSerial::~DemoLinhaSerial() { quadros_.stop(); }

QString DemoLinhaSerial::descricao() const {
    return QStringLiteral("demo line: reader COM2, scale COM3, printer storing labels in ") + pastaEtiquetas();
}

void DemoLinhaSerial::iniciar() {
    if (!portas_.isValid()) throw std::runtime_error("cannot create the demo's folders");
    // The station finds COM2 and COM3 in this folder.
    qputenv("ESTEIRA_SERIAL_DIR", portas_.path().toUtf8());
    leitor_ = std::make_unique<SimLinePty>(QStringLiteral("COM2"));
    balanca_ = std::make_unique<SimLinePty>(QStringLiteral("COM3"));
    iniciarImpressora();
    prepararTurno(conexao_, 1);
    carregarCaixas();
    quadros_.start();
}

// The unused pre-labels of the serial line, each with its product and a weight its order takes.
void DemoLinhaSerial::carregarCaixas() {
    const sql::ResultSet rs = conexao_.execute(QStringLiteral(
        "select pe.id_pre_etiqueta, p.codigo_produto, p.peso_bruto "
        "  from korva_pcp.pre_etiqueta pe "
        "  join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto "
        " where pe.id_linha_producao = 1 and pe.peso_liquido is null "
        "   and not exists (select 1 from korva_pcp.producao_automatica pa "
        "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta) "
        " order by pe.id_pre_etiqueta"), {});
    for (const auto& r : rs.rows) caixas_.push_back({r[0].toInt(), r[1].toInt(), r[2].toDouble()});
}

void DemoLinhaSerial::ligarFalhas(const QStringList& modos, bool ligar) {
    quadrosDanificados_ = ligar && modos.contains(QLatin1String("damaged"));
    balancaMuda_ = ligar && modos.contains(QLatin1String("silent"));
    quadrosCortados_ = ligar && modos.contains(QLatin1String("cut"));
    leituraDupla_ = ligar && modos.contains(QLatin1String("double"));
}

void DemoLinhaSerial::enviarQuadro() {
    if (!balanca_ || balancaMuda_) return;
    if (quadrosDanificados_) {
        // Every frame of the box spoiled, cycling through the ways a frame goes bad.
        static const std::vector<SimDamage> danos = allSimDamages();
        const quint32 n = quadrosDanificadosEnviados_++;
        balanca_->send(simDamagedFrame(formato_, pesoAtual_, true, danos[n % danos.size()], n));
        return;
    }
    const QByteArray quadro = simScaleFrame(formato_, pesoAtual_, true);
    // A line that drops in the middle of each frame: the halves never end a frame.
    balanca_->send(quadrosCortados_ ? quadro.left(quadro.size() / 2) : quadro);
}

void DemoLinhaSerial::ler(const QByteArray& codigo, qint64 preEtiqueta) {
    leitor_->send(codigo + "\r");
    leituraEnviada(preEtiqueta);
    if (leituraDupla_) {
        leitor_->send(codigo + "\r");
        leituraEnviada(preEtiqueta);
    }
}

void DemoLinhaSerial::repetirCaixa() {
    if (ultimoCodigo_.isEmpty()) return;
    desligarFalhas();
    pesoAtual_ = ultimoPeso_;
    enviarQuadro();
    ler(ultimoCodigo_, ultimaLida_);
}

void DemoLinhaSerial::proximaCaixa() {
    if (proxima_ >= caixas_.size()) return;
    const Caixa caixa = caixas_[proxima_];
    SimReaderFields campos;
    campos.product = caixa.produto;
    campos.preLabel = caixa.preEtiqueta;
    campos.pieces = 1;
    double peso = caixa.peso;
    QByteArray codigo;
    const bool falha = falhas_ && ++enviadas_ % 4 == 0;
    falharEstaCaixa();
    if (falha) {
        switch (kFalhas[(enviadas_ / 4 - 1) % std::size(kFalhas)]) {
            case Falha::PreEtiquetaInexistente: campos.preLabel = 9999999; break;
            case Falha::PreEtiquetaUsada: campos.preLabel = ultimaPreEtiqueta_; break;
            case Falha::Pesada: peso *= 2; ++proxima_; break;
            case Falha::Leve: peso *= 0.3; ++proxima_; break;
            case Falha::CodigoCurto: codigo = simReaderCode(campos).left(24); break;
        }
    } else {
        ++proxima_;
        ultimaPreEtiqueta_ = caixa.preEtiqueta;
    }
    if (codigo.isEmpty()) codigo = simReaderCode(campos);
    pesoAtual_ = peso;
    enviarQuadro();
    // A pre-label the plant never printed is no box of the line.
    const qint64 lida = campos.preLabel == 9999999 ? 0 : campos.preLabel;
    ultimoCodigo_ = codigo;
    ultimaLida_ = lida;
    ultimoPeso_ = peso;
    ler(codigo, lida);
}

}  // namespace esteira
