#include "dialogs/TRelatorioInconsistencia.h"

#include <QFontMetricsF>
#include <algorithm>
#include <memory>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <stdexcept>

#include "platform/DateFormat.h"

namespace dialogs {

namespace {

struct Coluna {
    const char* titulo;
    double esquerdaMm;
    double larguraMm;
};

// Detail columns, left to right, in millimetres from the left margin.
constexpr Coluna kEmpresa{"Empresa", 0, 15};
constexpr Coluna kEspecie{"Espécie", 16, 20};
constexpr Coluna kData{"Data", 37, 33};
constexpr Coluna kChave{"Chave", 71, 29};
constexpr Coluna kDocumento{"Documento", 101, 29};
constexpr Coluna kDescricao{"Descrição", 131, 59};
constexpr Coluna kColunas[] = {kEmpresa, kEspecie, kData, kChave, kDocumento, kDescricao};

QFont fonte(double pontos, bool negrito = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

class Pagina {
public:
    Pagina(QPrinter& printer, QPainter& p, const TRelatorioInconsistencia& r)
        : printer_(printer), p_(p), r_(r), mm_(printer.resolution() / 25.4),
          largura_(printer.pageLayout().paintRectPixels(printer.resolution()).width()),
          altura_(printer.pageLayout().paintRectPixels(printer.resolution()).height()),
          emissao_(platform::formatShortDate(platform::DateTime::now())) {}

    double mm(double v) const { return v * mm_; }
    QRectF celula(const Coluna& c, double y, double h) const {
        return QRectF(mm(c.esquerdaMm), y, mm(c.larguraMm), h);
    }
    double corpoInicio() const { return corpoInicio_; }
    double corpoFim() const { return altura_ - mm(12); }

    void comecar() {
        ++numero_;
        cabecalho();
    }
    void proxima() {
        rodape();
        printer_.newPage();
        comecar();
    }
    void terminar() { rodape(); }

    double y = 0;

private:
    void texto(const QRectF& area, const QString& s, const QFont& f, int alinhamento) {
        p_.setFont(f);
        const QString cabe = QFontMetricsF(f, &printer_).elidedText(s, Qt::ElideRight, area.width());
        p_.drawText(area, alinhamento | Qt::AlignVCenter | Qt::TextSingleLine, cabe);
    }

    void cabecalho() {
        const double linha = mm(5);
        texto(QRectF(0, 0, largura_, mm(8)), QStringLiteral("Relação Inconsistências Contabilização"),
              fonte(12, true), Qt::AlignHCenter);
        double topo = mm(10);
        texto(QRectF(0, topo, mm(18), linha), QStringLiteral("Empresa:"), fonte(8, true), Qt::AlignLeft);
        texto(QRectF(mm(18), topo, mm(100), linha), r_.pplbEmpresa, fonte(8), Qt::AlignLeft);
        texto(QRectF(mm(122), topo, mm(16), linha), QStringLiteral("Período:"), fonte(8, true), Qt::AlignLeft);
        texto(QRectF(mm(138), topo, largura_ - mm(138), linha), r_.pplbPeriodo, fonte(8), Qt::AlignLeft);
        topo += linha + mm(2);
        for (const Coluna& c : kColunas)
            texto(celula(c, topo, linha), QString::fromUtf8(c.titulo), fonte(8, true), Qt::AlignLeft);
        topo += linha;
        p_.drawLine(QPointF(0, topo), QPointF(largura_, topo));
        y = corpoInicio_ = topo + mm(1);
    }

    void rodape() {
        const double topo = altura_ - mm(8);
        p_.drawLine(QPointF(0, topo), QPointF(largura_, topo));
        const QRectF area(0, topo + mm(1), largura_, mm(5));
        texto(area, QStringLiteral("Korva - Sistemas Corporativos - RB"), fonte(7), Qt::AlignLeft);
        texto(QRectF(mm(95), area.y(), mm(15), area.height()), QStringLiteral("Emissão:"), fonte(7, true), Qt::AlignLeft);
        texto(QRectF(mm(110), area.y(), mm(30), area.height()), emissao_, fonte(7), Qt::AlignLeft);
        texto(QRectF(largura_ - mm(25), area.y(), mm(10), area.height()), QStringLiteral("Pag.:"), fonte(7, true), Qt::AlignLeft);
        texto(QRectF(largura_ - mm(15), area.y(), mm(15), area.height()), QString::number(numero_), fonte(7), Qt::AlignLeft);
    }

    QPrinter& printer_;
    QPainter& p_;
    const TRelatorioInconsistencia& r_;
    double mm_;
    double largura_;
    double altura_;
    QString emissao_;
    int numero_ = 0;
    double corpoInicio_ = 0;
};

// The description's lines, broken at its own line breaks and at the column's width.
std::unique_ptr<QTextLayout> linhasDescricao(const QString& descricao, double largura, QPrinter& printer) {
    QString s = descricao;
    s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    s.replace(u'\n', QChar::LineSeparator);
    s.replace(u'\r', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(s, fonte(8), &printer);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(opcao);
    layout->beginLayout();
    for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) l.setLineWidth(largura);
    layout->endLayout();
    return layout;
}

void detalhe(Pagina& pg, QPainter& p, QPrinter& printer, const TLinhaInconsistencia& l) {
    const double altura = QFontMetricsF(fonte(8), &printer).height();
    const auto descricao = linhasDescricao(l.descricaoErro, pg.mm(kDescricao.larguraMm), printer);
    const int linhas = descricao->lineCount();
    // A detail that fits on one page starts on a new page rather than being split; a longer one
    // starts where it is, as long as one line still fits.
    const double necessaria = std::max(linhas, 1) * altura;
    if (pg.y + necessaria > pg.corpoFim() &&
        (necessaria <= pg.corpoFim() - pg.corpoInicio() || pg.y + altura > pg.corpoFim()))
        pg.proxima();

    const QString data = l.temData ? platform::formatDateTime(QStringLiteral("c"), l.data) : QString();
    const std::pair<Coluna, QString> celulas[] = {
        {kEmpresa, l.empresa}, {kEspecie, l.especie}, {kData, data}, {kChave, l.chave}, {kDocumento, l.documento}};
    p.setFont(fonte(8));
    for (const auto& [c, s] : celulas) {
        const QRectF area = pg.celula(c, pg.y, altura);
        const QString cabe = QFontMetricsF(fonte(8), &printer).elidedText(s, Qt::ElideRight, area.width());
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cabe);
    }
    double y = pg.y;
    for (int i = 0; i < linhas; ++i) {
        if (y + altura > pg.corpoFim()) {
            pg.proxima();
            y = pg.y;
        }
        const QTextLine linha = descricao->lineAt(i);
        linha.draw(&p, QPointF(pg.mm(kDescricao.esquerdaMm), y - linha.y()));
        y += altura;
    }
    pg.y = std::max(y, pg.y + altura) + pg.mm(1);
}

}  // namespace

void TRelatorioInconsistencia::Print(QPrinter& printer, const std::vector<TLinhaInconsistencia>& linhas) {
    if (BeforePrint) BeforePrint();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(QStringLiteral("Relação Inconsistências Contabilização"));
    QPainter p;
    if (!p.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    Pagina pagina(printer, p, *this);
    pagina.comecar();
    for (const TLinhaInconsistencia& l : linhas) detalhe(pagina, p, printer, l);
    pagina.terminar();
    p.end();
}

}  // namespace dialogs
