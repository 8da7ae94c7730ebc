/*
 * Feeds the day's boxes to a Qt table view from one deque of rows sorted by record id, newest
 * first. The list is filled either whole from an open query or in batches, where the first batch
 * sets up the columns and each later one asks for ids below the last row held. After that,
 * acrescentar merges a re-read of the newest rows and moves the id from which the next re-read
 * starts. Rows are found by binary search on the id, so every path that stores rows depends on the
 * descending order.
 */
#include "station/ListaCaixas.h"

#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/PictureMask.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "station/ErroCaixa.h"

namespace station {

// The search for ERROR is case-sensitive, and a code outside 1 to 9999 gives no colour even when
// the word is there.
std::optional<QColor> CorDaMensagem(const QString& mensagem) {
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QStringLiteral("ERROR"))) return std::nullopt;
    const int codigo = CodigoDaMensagem(texto);
    // Tested before the range below, which also contains 5 and would give the general colour.
    if (codigo == 5) return kCorCaixaUtilizada;
    if (codigo >= 1 && codigo <= 9999) return kCorErroGeral;
    return std::nullopt;
}

// The order here is the order of the grid's columns, and indices_ runs parallel to it. The last
// member marks the weights, which data() formats with the weight mask.
const std::vector<ListaCaixas::Coluna>& ListaCaixas::colunas() {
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

void ListaCaixas::definirColunas(const std::vector<sql::Column>& campos) {
    // Fields are matched by name, ignoring case, so the statement may return them in any order. A
    // grid column without a field keeps -1 and shows empty cells.
    campos_ = campos;
    const auto indice = [&](const QString& nome) {
        for (size_t i = 0; i < campos_.size(); ++i)
            if (campos_[i].name.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };
    indices_.assign(colunas().size(), -1);
    for (size_t c = 0; c < colunas().size(); ++c) indices_[c] = indice(colunas()[c].campo);
    indiceMensagem_ = indice(QStringLiteral("mensagem"));
    // The statements order by their first column, the record id.
    indiceId_ = std::max(indice(QStringLiteral("id_producao_automatica")), 0);
    indicesRepetidos_.clear();
    for (const char* campo : {"mensagem", "descproduto"})
        if (const int i = indice(QLatin1String(campo)); i >= 0) indicesRepetidos_.push_back(i);
    textos_.clear();
}

// A shift's list holds every box of the day, and most of them carry one of a few messages and
// products: one copy of each text keeps the rows small.
std::vector<sql::Value> ListaCaixas::guardada(std::vector<sql::Value> linha) {
    for (const int i : indicesRepetidos_) {
        // Short rows and values that are not text, nulls included, stay as they came.
        if (static_cast<size_t>(i) >= linha.size() || linha[i].type() != sql::DataType::Text) continue;
        const QString texto = linha[i].toString();
        auto it = textos_.constFind(texto);
        // The first row with a text puts it in the set; later rows with an equal text are rebuilt
        // from that same entry.
        if (it == textos_.constEnd()) it = textos_.insert(texto);
        linha[i] = sql::Value(*it);
    }
    return linha;
}

void ListaCaixas::carregar(const sql::Query& q) {
    beginResetModel();
    linhas_.clear();
    textos_.clear();
    // Without a batch reader canFetchMore() answers false, so the grid asks for nothing beyond the
    // query's rows.
    lerLote_ = nullptr;
    campos_.clear();
    indices_.assign(colunas().size(), -1);
    indiceMensagem_ = -1;
    desde_.reset();
    if (q.isOpen()) {
        definirColunas(q.columns());
        for (const auto& l : q.result().rows) linhas_.push_back(guardada(l));
        // The front row counts as the newest, so the query must come in descending id order. An
        // open query without rows gives 0, while a closed one leaves desde_ unset.
        desde_ = linhas_.empty() ? 0.0 : idDa(linhas_.front());
    }
    endResetModel();
}

void ListaCaixas::carregar(LerLote lerLote) {
    beginResetModel();
    linhas_.clear();
    textos_.clear();
    campos_.clear();
    indices_.assign(colunas().size(), -1);
    indiceMensagem_ = -1;
    desde_.reset();
    lerLote_ = std::move(lerLote);
    // The reset ends before the first batch is read, because lerProximoLote() announces its own
    // insertion and that must not be nested in a reset.
    endResetModel();
    if (!lerLote_) return;
    try {
        lerProximoLote();
    } catch (...) {
        // A list whose first rows failed is no day's list: the next box reloads it whole.
        beginResetModel();
        // With no columns carregada() is false, so acrescentar() refuses to merge into this list.
        campos_.clear();
        lerLote_ = nullptr;
        endResetModel();
        throw;
    }
    // Set from the first batch only: later batches hold older rows and do not change where the
    // re-read starts.
    desde_ = linhas_.empty() ? 0.0 : idDa(linhas_.front());
}

void ListaCaixas::lerProximoLote() {
    if (!lerLote_) return;
    // A null id asks for the newest rows. If the reader throws here, nothing has changed yet and
    // lerLote_ is kept, so the same batch can be asked for again.
    const sql::ResultSet lidas = lerLote_(linhas_.empty() ? sql::Value() : sql::Value(idDa(linhas_.back())));
    if (campos_.empty()) definirColunas(lidas.columns);
    // A batch below kLote is the last: 37 rows end the reading, 100 do not. A day of exactly 100
    // rows needs a second, empty read to find its end.
    if (lidas.rows.size() < static_cast<size_t>(kLote)) lerLote_ = nullptr;
    if (lidas.rows.empty()) return;
    const int primeira = rowCount();
    // Qt takes the last row inclusive: with 100 rows held and 37 read, the range is 100 to 136.
    beginInsertRows({}, primeira, primeira + static_cast<int>(lidas.rows.size()) - 1);
    for (const auto& l : lidas.rows) linhas_.push_back(guardada(l));
    endInsertRows();
}

void ListaCaixas::acrescentar(const sql::ResultSet& rs) {
    if (!carregada()) throw sql::Error(QStringLiteral("A lista de caixas não foi carregada."));
    // The same columns by name, in the list's order.
    std::vector<size_t> origem;
    // All columns are resolved before any row is touched, so a missing one throws with the list
    // unchanged.
    for (const sql::Column& c : campos_) {
        const auto it = std::find_if(rs.columns.begin(), rs.columns.end(),
                                     [&](const sql::Column& r) { return r.name.compare(c.name, Qt::CaseInsensitive) == 0; });
        if (it == rs.columns.end())
            throw sql::Error(QStringLiteral("Coluna %1 ausente na atualização da lista de caixas.").arg(c.name));
        origem.push_back(static_cast<size_t>(it - rs.columns.begin()));
    }
    // Stays valid through the loop, since rows above it are gathered apart and inserted only at
    // the end. With 500 on top, 503 and 502 are gathered and 500 is compared with the row held. In
    // an empty list every row counts as new.
    const std::optional<double> topo = linhas_.empty() ? std::nullopt : std::optional(idDa(linhas_.front()));
    std::vector<std::vector<sql::Value>> novasNoTopo;
    std::optional<double> menorNova;
    for (const auto& bruta : rs.rows) {
        std::vector<sql::Value> linha;
        linha.reserve(origem.size());
        for (size_t i : origem) linha.push_back(i < bruta.size() ? bruta[i] : sql::Value());
        linha = guardada(std::move(linha));
        const double id = idDa(linha);
        if (!topo || id > *topo) {
            menorNova = menorNova ? std::min(*menorNova, id) : id;
            novasNoTopo.push_back(std::move(linha));
            continue;
        }
        const size_t pos = posicaoDe(id);
        if (pos < linhas_.size() && idDa(linhas_[pos]) == id) {
            // An identical row sends no signal, so re-reading unchanged boxes causes no repaint.
            if (linhas_[pos] == linha) continue;
            linhas_[pos] = std::move(linha);
            const int r = static_cast<int>(pos);
            // The whole row is announced because a new message also changes the background of
            // every cell.
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
            continue;
        }
        // Below every row held while older ones are still to be read: it comes with them.
        if (pos >= linhas_.size() && lerLote_) continue;
        // A row committed late by another session, between rows held.
        menorNova = menorNova ? std::min(*menorNova, id) : id;
        // Once all batches are read, pos may equal the size, and the row is then added at the end.
        const int r = static_cast<int>(pos);
        beginInsertRows({}, r, r);
        linhas_.insert(linhas_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(linha));
        endInsertRows();
    }
    if (!novasNoTopo.empty()) {
        // The order of the rows read is not relied on here; posicaoDe() needs the block in
        // descending order.
        std::sort(novasNoTopo.begin(), novasNoTopo.end(),
                  [&](const auto& a, const auto& b) { return idDa(a) > idDa(b); });
        beginInsertRows({}, 0, static_cast<int>(novasNoTopo.size()) - 1);
        linhas_.insert(linhas_.begin(), std::make_move_iterator(novasNoTopo.begin()),
                       std::make_move_iterator(novasNoTopo.end()));
        endInsertRows();
    }
    // Moves only when a row came in: new ids 502 and 503 give 502, so both are read again next
    // time. Mere updates leave it as it was.
    if (menorNova) desde_ = menorNova;
}

std::optional<double> ListaCaixas::desdeId() const { return desde_; }

// Ids are compared as doubles, which hold whole numbers exactly up to 2^53. A row too short to
// have the id counts as 0.
double ListaCaixas::idDa(const std::vector<sql::Value>& linha) const {
    const size_t i = static_cast<size_t>(indiceId_);
    return i < linha.size() ? linha[i].toDouble() : 0.0;
}

// Binary search for the first row whose id is not above the one sought. With 9, 7, 4 held, 7 gives
// 1, 5 gives 2 and 3 gives 3, the size, so callers must check the bound before reading the row.
size_t ListaCaixas::posicaoDe(double id) const {
    const auto it = std::partition_point(linhas_.begin(), linhas_.end(),
                                         [&](const std::vector<sql::Value>& l) { return idDa(l) > id; });
    return static_cast<size_t>(it - linhas_.begin());
}

bool ListaCaixas::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && lerLote_; }

void ListaCaixas::fetchMore(const QModelIndex& parent) {
    // Called by the grid, outside any handler: a failed read goes to the error window.
    if (!parent.isValid()) platform::guarded([this] { lerProximoLote(); });
}

// A valid parent is a cell, and cells of a table have no children.
int ListaCaixas::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int ListaCaixas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas().size());
}

// Searches the statement's columns, not the grid's, so fields without a grid column can be read
// too. A row out of range or an unknown name gives an empty value.
sql::Value ListaCaixas::valor(int row, const QString& campo) const {
    if (row < 0 || row >= rowCount()) return {};
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].name.compare(campo, Qt::CaseInsensitive) == 0) return linhas_[static_cast<size_t>(row)][i];
    return {};
}

QVariant ListaCaixas::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto& linha = linhas_[static_cast<size_t>(index.row())];
    if (role == Qt::BackgroundRole) {
        // The colour depends on the row's message alone, so all its cells get the same one, even
        // when their own field is missing.
        if (indiceMensagem_ < 0) return {};
        const sql::Value& m = linha[static_cast<size_t>(indiceMensagem_)];
        if (m.isNull()) return {};
        const auto cor = CorDaMensagem(m.toString());
        return cor ? QVariant(*cor) : QVariant();
    }
    // A cell the column cuts short shows its whole text on hover.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const int i = indices_[static_cast<size_t>(index.column())];
    if (i < 0) return {};
    const sql::Value& v = linha[static_cast<size_t>(i)];
    // A null shows as an empty cell, and the invalid variant for the other role means no tooltip
    // appears.
    if (v.isNull()) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (colunas()[static_cast<size_t>(index.column())].peso) return platform::formatFloat(kMascaraPeso, v.toDouble());
    return v.toString();
}

QVariant ListaCaixas::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header goes to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return colunas()[static_cast<size_t>(section)].titulo;
}

Qt::ItemFlags ListaCaixas::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ManterPosicaoNaInsercao(QTableView* grade) {
    // Row by row, the scroll bar's value is the first row shown.
    grade->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Connects to the model the grid has at this moment, so the model must be set before the call.
    // With the grid as context, the connection ends when the grid is destroyed.
    QObject::connect(grade->model(), &QAbstractItemModel::rowsInserted, grade,
                     [grade](const QModelIndex& pai, int primeira, int ultima) {
                         QScrollBar* barra = grade->verticalScrollBar();
                         const int topo = barra->value();
                         // Batches added at the end start below the first visible row and need no
                         // shift.
                         if (pai.isValid() || topo == 0 || primeira > topo) return;
                         // With row 20 first in view and rows 0 to 2 inserted, the new value is
                         // 23, the same box as before.
                         const int novo = topo + ultima - primeira + 1;
                         // The grid widens its range only at its next layout.
                         if (barra->maximum() < novo) barra->setMaximum(novo);
                         barra->setValue(novo);
                     });
}

}  // namespace station
