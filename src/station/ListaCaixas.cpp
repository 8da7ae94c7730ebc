/*
 * Serves the day's boxes to a Qt view from its own copy of the rows. carregar copies the rows and
 * resolves the grid columns to field indices of the query; data and valor then read through those
 * indices, so the query is not needed afterwards. The table returned by colunas() drives the
 * headers, the field lookup and the weight format, and its order is the order on screen. A column
 * the query lacks keeps index -1 and shows blank.
 */
#include "station/ListaCaixas.h"

#include "platform/PictureMask.h"
#include "sql/Query.h"
#include "station/ErroCaixa.h"

namespace station {

std::optional<QColor> CorDaMensagem(const QString& mensagem) {
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QStringLiteral("ERROR"))) return std::nullopt;
    const int codigo = CodigoDaMensagem(texto);
    // Tested before the range, because 5 also lies within 1 to 9999. Code 4 falls through to
    // kCorErroGeral; 0 or 10000 gets no colour.
    if (codigo == 5) return kCorCaixaUtilizada;
    if (codigo >= 1 && codigo <= 9999) return kCorErroGeral;
    return std::nullopt;
}

const std::vector<ListaCaixas::Coluna>& ListaCaixas::colunas() {
    // Built once on first use. indices_ runs parallel to this list by position, so data can use
    // the view's column number for both.
    static const std::vector<Coluna> lista{
        {QStringLiteral("Registro"), QStringLiteral("data_criacao"), false},
        {QStringLiteral("Serial"), QStringLiteral("id_pre_etiqueta"), false},
        {QStringLiteral("Produto"), QStringLiteral("codigo_produto"), false},
        {QStringLiteral("Descrição"), QStringLiteral("descproduto"), false},
        {QStringLiteral("Peso Bruto"), QStringLiteral("peso"), true},
        {QStringLiteral("Tara"), QStringLiteral("tara"), true},
        {QStringLiteral("Peso Liquido"), QStringLiteral("peso_liquido"), true},
        {QStringLiteral("Qtd"), QStringLiteral("qtd_pecas"), false},
        {QStringLiteral("OP"), QStringLiteral("op"), false},
        {QStringLiteral("Número"), QStringLiteral("numero_caixa"), false},
        {QStringLiteral("Mensagem"), QStringLiteral("mensagem"), false},
    };
    return lista;
}

ListaCaixas::ListaCaixas(QObject* parent) : QAbstractTableModel(parent) {}

void ListaCaixas::carregar(const sql::Query& q) {
    beginResetModel();
    linhas_.clear();
    // Reset even when the query is closed, so no index from an earlier load outlives its rows.
    indices_.assign(colunas().size(), -1);
    indiceMensagem_ = -1;
    if (q.isOpen()) {
        const auto& cols = q.columns();
        const auto indice = [&](const QString& nome) {
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].name.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
            return -1;
        };
        for (size_t c = 0; c < colunas().size(); ++c) indices_[c] = indice(colunas()[c].campo);
        indiceMensagem_ = indice(QStringLiteral("mensagem"));
        linhas_ = q.result().rows;
    }
    endResetModel();
}

int ListaCaixas::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int ListaCaixas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas().size());
}

sql::Value ListaCaixas::valor(int row, const QString& campo) const {
    // The name is looked up among the grid's columns, not the query's: a field the query has but
    // the grid does not show comes back empty, as does a row out of range.
    if (row < 0 || row >= rowCount()) return {};
    for (size_t c = 0; c < colunas().size(); ++c)
        if (colunas()[c].campo.compare(campo, Qt::CaseInsensitive) == 0 && indices_[c] >= 0)
            return linhas_[static_cast<size_t>(row)][static_cast<size_t>(indices_[c])];
    return {};
}

QVariant ListaCaixas::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto& linha = linhas_[static_cast<size_t>(index.row())];
    if (role == Qt::BackgroundRole) {
        if (indiceMensagem_ < 0) return {};
        const sql::Value& m = linha[static_cast<size_t>(indiceMensagem_)];
        if (m.isNull()) return {};
        const auto cor = CorDaMensagem(m.toString());
        return cor ? QVariant(*cor) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    const int i = indices_[static_cast<size_t>(index.column())];
    if (i < 0) return {};
    const sql::Value& v = linha[static_cast<size_t>(i)];
    // Checked before the weight format, so a missing weight shows as blank instead of 0.
    if (v.isNull()) return QString();
    if (colunas()[static_cast<size_t>(index.column())].peso) return platform::formatFloat(kMascaraPeso, v.toDouble());
    return v.toString();
}

QVariant ListaCaixas::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return colunas()[static_cast<size_t>(section)].titulo;
}

Qt::ItemFlags ListaCaixas::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace station
