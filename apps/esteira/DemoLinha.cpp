#include "DemoLinha.h"

#include <stdexcept>

#include "DemoLinhaEsteira.h"
#include "DemoLinhaSerial.h"
#include "sql/Connection.h"

namespace esteira {

DemoLinha::DemoLinha(sql::Connection& conexao, bool falhas, QObject* parent)
    : QObject(parent), conexao_(conexao), falhas_(falhas) {}

DemoLinha::~DemoLinha() {
    if (impressora_) impressora_->close();
}

void DemoLinha::iniciarImpressora() {
    if (!etiquetas_.isValid()) throw std::runtime_error("cannot create the demo's label folder");
    impressora_ = std::make_unique<simulators::SimLabelPrinter>(etiquetas_.path());
    if (!impressora_->listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error(("the demo printer cannot listen: " + impressora_->error()).toStdString());
    conexao_.execute(QStringLiteral("update korva_pcp.parametro_balanca set porta_impressora_1 = :porta "
                                    "where estacao = 'ESTEIRA-DEMO'"),
                     {{QStringLiteral("porta"), QStringLiteral("tcp://") + impressora_->address()}});
}

int linhaDoTipo(const QString& tipo) {
    if (tipo == QLatin1String("aplipack")) return 2;
    if (tipo == QLatin1String("torfresma")) return 3;
    if (tipo == QLatin1String("asuan")) return 4;
    return 1;
}

std::unique_ptr<DemoLinha> criarDemoLinha(const QString& tipo, sql::Connection& conexao, bool falhas) {
    if (tipo == QLatin1String("serial")) return std::make_unique<DemoLinhaSerial>(conexao, falhas);
    return std::make_unique<DemoLinhaEsteira>(tipo, conexao, falhas);
}

}  // namespace esteira
