// esteira sim torfresma: the Torfresma controller of a line, a TCP client of the station that
// sends one reading per box, from a script or from the pre-labels of a plant database, and waits
// for the station's answer before the next one.
#include <QStringList>
#include <QTimer>
#include <limits>
#include <stdexcept>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "simulators/SimCaixasDaLinha.h"
#include "simulators/SimEndereco.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLinhasDoScript.h"
#include "simulators/SimLoop.h"
#include "simulators/SimTorfresma.h"

namespace esteira {

using namespace simulators;

namespace {

const char* kUsage =
    "usage: esteira sim torfresma --connect HOST:PORT (--script FILE | --boxes-from DB --line ID)\n"
    "                             [--count N] [--answer-timeout MS] [--repeat N] [--fault N|MODE]\n"
    "                             [--split-pause MS]\n"
    "  --connect HOST:PORT   the station's server; tried every 500 ms until it listens, and again\n"
    "                        when it drops the connection\n"
    "  --script FILE         one reading per line, sent as it stands\n"
    "  --boxes-from DB       the unused pre-labels of --line ID in the plant database DB, each with\n"
    "                        its product and the product's gross weight, one piece\n"
    "  --count N             stop after N boxes\n"
    "  --answer-timeout MS   how long to wait for the station's answer (5000)\n"
    "  --repeat N            every Nth reading is sent twice (the station takes it once)\n"
    "  --fault N             every Nth box is a fault, ERRO1 to ERRO4 in turn; it takes no reading\n"
    "  --fault MODE          fail on purpose (repeatable, or a comma list):\n"
    "%1"
    "  --split-pause MS      the pause inside a split reading (120)\n"
    "Prints \"connecting to HOST:PORT\" first, then \"sent TEXT\" and \"answer TEXT\" (or \"no answer\")\n"
    "per box. Ends after the last box, or on SIGINT or SIGTERM.\n";

}  // namespace

int runSimTorfresma(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("connect", "HOST:PORT"), CommandLine::valued("script", "FILE"),
                               CommandLine::valued("boxes-from", "DB"), CommandLine::valued("line", "ID"),
                               CommandLine::valued("count", "N"), CommandLine::valued("answer-timeout", "MS"),
                               CommandLine::valued("repeat", "N"), CommandLine::repeatable("fault", "N|MODE"),
                               CommandLine::valued("split-pause", "MS"),
                               CommandLine::help()});
    if (o.has("help")) {
        simPrintLine(QString::fromLatin1(kUsage).arg(simFaultHelp(SimTorfresma::faultNames())).trimmed());
        return 0;
    }
    if (!o.has("connect")) throw UsageError{"missing --connect HOST:PORT"};
    if (o.has("script") == o.has("boxes-from")) throw UsageError{"give one of --script FILE or --boxes-from DB"};
    if (o.has("boxes-from") != o.has("line")) throw UsageError{"--boxes-from DB goes with --line ID"};
    const SimEnderecoTcp estacao = simEnderecoTcp(o.text("connect"), "--connect");
    if (estacao.host.isEmpty() || estacao.porta == 0) throw UsageError{"--connect needs a host and a port"};
    const qint64 maximo = o.integer("count", 0, 1, std::numeric_limits<qint64>::max());
    const int espera = static_cast<int>(o.integer("answer-timeout", 5000, 1, 24 * 3600 * 1000));
    const qint64 repetir = o.integer("repeat", 0, 1, std::numeric_limits<int>::max());
    // --fault N: the controller's own fault readings; --fault MODE: this simulator failing.
    qint64 falha = 0;
    QStringList modos;
    for (const QString& valor : o.values("fault")) {
        bool numero = false;
        const qint64 n = valor.toLongLong(&numero);
        if (!numero) {
            modos << valor;
            continue;
        }
        if (n < 1 || n > std::numeric_limits<int>::max())
            throw UsageError{QStringLiteral("--fault wants a whole number from 1 to %1 or a fault mode, not \"%2\"")
                                 .arg(std::numeric_limits<int>::max())
                                 .arg(valor)};
        falha = n;
    }
    const SimTorfresma::Faults faults = simParseFaults(modos, SimTorfresma::faultNames());
    const int pausa = static_cast<int>(o.integer("split-pause", 120, 1, 60000));
    const qint64 linha = o.integer("line", 0, 1, std::numeric_limits<qint64>::max());

    QStringList leituras;
    try {
        if (o.has("script")) {
            leituras = simLinhasDoScript(o.text("script"));
        } else {
            const auto conexao = openPlantDatabase(o.text("boxes-from"));
            for (const SimCaixa& c : simCaixasDaLinha(*conexao, linha))
                leituras << SimTorfresma::leitura(c.produto, c.preEtiqueta, 1, c.kg);
            if (leituras.isEmpty())
                throw std::runtime_error(QStringLiteral("line %1 has no unused pre-labels").arg(linha).toStdString());
        }
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim torfresma: ") + e.what());
        return 1;
    }

    SimLoop laco;
    SimTorfresma controlador;
    controlador.setFaults(faults);
    controlador.setSplitPauseMs(pausa);
    if (!faults.empty()) simNote("fault modes: " + simFaultList(faults, SimTorfresma::faultNames()));
    QObject::connect(&controlador, &SimTorfresma::evento, laco.context(), [](const QString& t) { simPrintLine(t); });
    const QString destino = estacao.host + ":" + QString::number(estacao.porta);
    simPrintLine("connecting to " + destino);

    qint64 caixas = 0;      // boxes sent, faults included
    qint64 feitas = 0;      // readings sent
    qsizetype proxima = 0;  // next reading
    qint64 respondidas = 0;
    qint64 semResposta = 0;
    bool aguardando = false;
    bool terminando = false;
    QTimer prazo;
    prazo.setSingleShot(true);
    prazo.setInterval(espera);

    const auto terminar = [&] {
        terminando = true;
        controlador.fechar();
        laco.quit();
    };
    // The next box, once connected and the last one's answer is in (or overdue).
    const auto proximaCaixa = [&] {
        if (terminando || aguardando || !controlador.conectado()) return;
        const bool ehFalha = falha > 0 && (caixas + 1) % falha == 0;
        // The script's (or the line's) readings run out: no fault is sent after the last one.
        if ((maximo > 0 && caixas >= maximo) || proxima >= leituras.size()) {
            terminar();
            return;
        }
        ++caixas;
        QString texto;
        int vezes = 1;
        if (ehFalha) {
            texto = QStringLiteral("ERRO%1").arg((caixas / falha - 1) % 4 + 1);
        } else {
            texto = leituras[proxima++];
            if (repetir > 0 && ++feitas % repetir == 0) vezes = 2;
        }
        for (int i = 0; i < vezes; ++i) {
            controlador.enviar(texto);
            simPrintLine("sent " + texto);
        }
        aguardando = true;
        prazo.start();
    };
    const auto seguir = [&] {
        aguardando = false;
        prazo.stop();
        // From the loop, not from inside the socket's signal.
        QTimer::singleShot(0, laco.context(), proximaCaixa);
    };

    QObject::connect(&controlador, &SimTorfresma::conectou, laco.context(), [&] {
        simPrintLine("connected to " + destino);
        proximaCaixa();
    });
    QObject::connect(&controlador, &SimTorfresma::desconectou, laco.context(),
                     [&] { simPrintLine("disconnected from " + destino); });
    QObject::connect(&controlador, &SimTorfresma::resposta, laco.context(), [&](const QString& texto) {
        simPrintLine("answer " + texto);
        if (!aguardando) return;  // a late or extra answer: shown, but it settles no box
        ++respondidas;
        seguir();
    });
    QObject::connect(&prazo, &QTimer::timeout, laco.context(), [&] {
        simPrintLine(QStringLiteral("no answer"));
        ++semResposta;
        seguir();
    });

    controlador.conectar(estacao.host, estacao.porta);
    const int codigo = laco.exec();
    simPrintLine(QStringLiteral("done: %1 boxes sent, %2 answered, %3 without answer")
                     .arg(caixas)
                     .arg(respondidas)
                     .arg(semResposta));
    return codigo;
}

}  // namespace esteira
