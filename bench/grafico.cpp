// Draws a box's cost against the day's size from the station benchmark's own JSON output
// (--benchmark_out): one line for the CPU a box costs, one for its wall time.
//   bench_grafico RESULTS.json OUT.png
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// One run's mean cost per box on both scales; linha picks one of the two fields through a member
// pointer.
struct Ponto {
    double cpuMs = 0;
    double paredeMs = 0;
};

// The CaixaComDiaCheio runs by day size; the benchmark reports times in milliseconds.
std::map<double, Ponto> pontos(const QJsonDocument& doc) {
    // Keyed by day size, so iteration runs from the smallest day to the largest: the curves depend
    // on that order, and rbegin gives the end of the x axis.
    std::map<double, Ponto> porTamanho;
    for (const QJsonValue& v : doc.object().value("benchmarks").toArray()) {
        const QJsonObject b = v.toObject();
        // The slash ends the benchmark's name before its argument, so a longer name with the same
        // beginning does not match.
        if (!b.value("name").toString().startsWith("CaixaComDiaCheio/")) continue;
        Ponto p;
        p.cpuMs = b.value("cpu_time").toDouble();
        p.paredeMs = b.value("real_time").toDouble();
        // 2500 us becomes 2.5 ms, so both units share one axis.
        if (b.value("time_unit").toString() == "us") {
            p.cpuMs /= 1000;
            p.paredeMs /= 1000;
        }
        // A later run with the same day_rows replaces the earlier one.
        porTamanho[b.value("day_rows").toDouble()] = p;
    }
    return porTamanho;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argc and argv here, so the count below sees what is left.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_grafico RESULTS.json OUT.png\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const auto dados = pontos(QJsonDocument::fromJson(f.readAll()));
    // Unparsable JSON ends here too, as an empty map. Two different sizes, none negative, also
    // keep maxX above zero for the division in em.
    if (dados.size() < 2) {
        std::fprintf(stderr, "%s holds fewer than two CaixaComDiaCheio runs\n", argv[1]);
        return 1;
    }

    const QSize tamanho(900, 520);
    const QRectF area(90, 50, 760, 380);
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    double maxY = 0;
    for (const auto& [x, pt] : dados) maxY = std::max({maxY, pt.cpuMs, pt.paredeMs});
    // A quarter of headroom, rounded up to whole milliseconds: a peak of 3.3 gives 4.125, then 5,
    // and a grid line at each millisecond.
    maxY = std::ceil(maxY * 1.25);
    const double maxX = dados.rbegin()->first;
    // Data to pixels, with y turned over because the image's y grows downwards. With maxX 40000
    // and maxY 5, the point (10000, 2) lands at 90 + 190 = 280 across and 430 - 152 = 278 down.
    const auto em = [&](double x, double y) {
        return QPointF(area.left() + area.width() * x / maxX, area.bottom() - area.height() * y / maxY);
    };

    QFont fonte = p.font();
    fonte.setPixelSize(14);
    p.setFont(fonte);
    p.setPen(QColor(220, 220, 220));
    for (int i = 0; i <= 5; ++i) {
        const double y = maxY * i / 5;
        p.drawLine(em(0, y), em(maxX, y));
    }
    p.setPen(Qt::black);
    p.drawRect(area);
    for (int i = 0; i <= 5; ++i) {
        const double y = maxY * i / 5;
        p.drawText(QRectF(0, em(0, y).y() - 10, 80, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(y, 'f', 1));
    }
    for (const auto& [x, pt] : dados)
        p.drawText(QRectF(em(x, 0).x() - 50, area.bottom() + 6, 100, 20), Qt::AlignCenter, QString::number(x, 'f', 0));
    p.drawText(QRectF(area.left(), area.bottom() + 30, area.width(), 20), Qt::AlignCenter,
               QStringLiteral("journal rows already in the day"));
    // The origin moves before the turn, so the text is centred on the axis and reads upwards;
    // without the restore, all later drawing would be turned as well.
    p.save();
    p.translate(20, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-100, -10, 200, 20), Qt::AlignCenter, QStringLiteral("ms per box"));
    p.restore();
    fonte.setPixelSize(17);
    p.setFont(fonte);
    p.drawText(QRectF(0, 10, tamanho.width(), 30), Qt::AlignCenter,
               QStringLiteral("One box through the cycle and the list's refresh, by the day's size"));

    const auto linha = [&](QColor cor, double Ponto::*campo, const QString& nome, int ordem) {
        QPainterPath caminho;
        bool primeiro = true;
        for (const auto& [x, pt] : dados) {
            const QPointF q = em(x, pt.*campo);
            primeiro ? caminho.moveTo(q) : caminho.lineTo(q);
            primeiro = false;
        }
        p.setPen(QPen(cor, 2.5));
        // The marker brush of the previous call is still set, and drawPath would fill the area
        // under the curve with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(caminho);
        p.setBrush(cor);
        for (const auto& [x, pt] : dados) p.drawEllipse(em(x, pt.*campo), 4, 4);
        // Legend rows are 22 pixels apart: ordem 0 sits at y 70, ordem 1 at y 92.
        const QPointF legenda(area.left() + 20, area.top() + 20 + 22 * ordem);
        p.drawLine(legenda, legenda + QPointF(30, 0));
        p.setPen(Qt::black);
        fonte.setPixelSize(14);
        p.setFont(fonte);
        p.drawText(legenda + QPointF(38, 5), nome);
    };
    linha(QColor(200, 60, 40), &Ponto::paredeMs, QStringLiteral("wall time per box"), 0);
    linha(QColor(30, 90, 200), &Ponto::cpuMs, QStringLiteral("CPU per box (all threads)"), 1);
    // The painter must let go of the image before it is saved.
    p.end();
    if (!img.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
