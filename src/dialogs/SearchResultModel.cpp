/*
 * Feeds a result to the view either whole or batch by batch from a cursor, and keeps one mark per
 * held row beside it. fetchBatch is the one place that reads the cursor; scrolling, locate and
 * markedRows all reach it. Marks set on the whole result also change unread_, which initialMark
 * applies to the rows of later batches. Bindings translate grid columns to result columns, so they
 * and the check column belong in place before a result is loaded, because initial marks are worked
 * out through them.
 */
#include "dialogs/SearchResultModel.h"

#include <QColor>
#include <algorithm>
#include <stdexcept>

#include "platform/Exceptions.h"

namespace dialogs {

// Text is compared as text after trimming, so " 1 " counts but "1.0" does not, while the number
// 1.0 does.
bool isOne(const sql::Value& value) {
    switch (value.type()) {
    case sql::DataType::Integer:
    case sql::DataType::Float:
    case sql::DataType::Boolean:
        return value.toDouble() == 1.0;
    case sql::DataType::Text:
        return value.toString().trimmed() == QLatin1String("1");
    default:
        return false;
    }
}

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultModel::setBindings(std::vector<int> bindings) {
    beginResetModel();
    bindings_ = std::move(bindings);
    result_ = {};
    marks_.clear();
    cursor_.reset();
    endResetModel();
}

int SearchResultModel::binding(int gridColumn) const {
    if (gridColumn < 0 || gridColumn >= static_cast<int>(bindings_.size())) return kUnbound;
    const int bound = bindings_[static_cast<size_t>(gridColumn)];
    // A binding beyond the columns of the current result counts as unbound, so callers can index
    // result_.columns with whatever other value comes back. With no result loaded, every grid
    // column is therefore unbound.
    return bound < static_cast<int>(result_.columns.size()) ? bound : kUnbound;
}

void SearchResultModel::setCheckColumn(int gridColumn) {
    beginResetModel();
    checkColumn_ = gridColumn;
    endResetModel();
}

void SearchResultModel::setActiveColumn(int resultColumn) {
    beginResetModel();
    activeColumn_ = resultColumn;
    endResetModel();
}

void SearchResultModel::setResult(const sql::ResultSet& result) {
    beginResetModel();
    cursor_.reset();
    unread_ = Unread::FromSel;
    result_ = result;
    marks_.clear();
    // initialMark reads result_.columns through binding and also unread_, so both must already
    // hold their new values here.
    for (const auto& row : result_.rows) marks_.push_back(initialMark(row));
    endResetModel();
}

void SearchResultModel::setCursor(std::unique_ptr<sql::Cursor> cursor) {
    beginResetModel();
    result_ = {};
    marks_.clear();
    unread_ = Unread::FromSel;
    cursor_ = std::move(cursor);
    // The columns are set inside the reset so that the headers are right when the view asks again.
    // The first batch waits until the reset has ended, because fetchBatch announces its rows with
    // an insertion of its own, which must not be nested in a reset.
    if (cursor_) result_.columns = cursor_->columns();
    endResetModel();
    if (cursor_) fetchBatch();
}

void SearchResultModel::clear() {
    beginResetModel();
    result_ = {};
    marks_.clear();
    cursor_.reset();
    endResetModel();
}

// The mark of a row as it arrives: its SEL value, unless a markAll has since replaced or inverted
// that starting point. Without a bound check column SEL counts as clear, so NotSel then marks the
// row.
bool SearchResultModel::initialMark(const std::vector<sql::Value>& row) const {
    const int sel = binding(checkColumn_);
    const bool fromSel = sel != kUnbound && isOne(row[static_cast<size_t>(sel)]);
    switch (unread_) {
    case Unread::All: return true;
    case Unread::None: return false;
    case Unread::NotSel: return !fromSel;
    case Unread::FromSel: break;
    }
    return fromSel;
}

bool SearchResultModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && cursor_; }

void SearchResultModel::fetchMore(const QModelIndex& parent) {
    // Called by the view, outside any handler: a failed read goes to the error window.
    if (!parent.isValid()) platform::guarded([this] { fetchBatch(); });
}

// Moves one batch from the cursor into the model. The cursor is released as soon as a batch comes
// back short or the cursor reports its end, and also when the read fails; the error still goes to
// the caller, and the rows already held stay usable.
void SearchResultModel::fetchBatch() {
    if (!cursor_) return;
    std::vector<std::vector<sql::Value>> rows;
    try {
        rows = cursor_->fetch(kBatch);
    } catch (...) {
        cursor_.reset();  // a broken read ends the result where it stands
        throw;
    }
    // Done with the statement as soon as its rows are out: nothing stays pending on the session.
    if (rows.size() < static_cast<size_t>(kBatch) || cursor_->atEnd()) cursor_.reset();
    // An empty batch would give an insertion range whose last row lies before its first, which Qt
    // does not allow.
    if (rows.empty()) return;
    // Taken before anything is appended: with 256 rows held and 100 read, the view is told of rows
    // 256 to 355.
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows) {
        // marks_ and result_.rows grow together, so the same index always means the same row. The
        // mark is worked out first, because the row is moved away on the next line.
        marks_.push_back(initialMark(row));
        result_.rows.push_back(std::move(row));
    }
    endInsertRows();
}

bool SearchResultModel::fetchUntil(int rows) {
    while (rowCount() < rows && cursor_) fetchBatch();
    // The loop above ends because each pass either adds at least a full batch or drops the cursor.
    // Asking for 300 rows of a long result reads two batches and leaves 512 held.
    return rowCount() >= rows;
}

void SearchResultModel::fetchAll() {
    while (cursor_) fetchBatch();
}

int SearchResultModel::locate(int resultColumn, const std::function<bool(const QString&)>& match, int from) {
    if (resultColumn < 0 || resultColumn >= static_cast<int>(result_.columns.size())) return -1;
    for (int r = std::max(from, 0);; ++r) {
        // Reads on only when the search has passed the last row held, so a match among the loaded
        // rows costs no database access.
        if (r >= rowCount() && !fetchUntil(r + 1)) return -1;
        if (match(text(r, resultColumn))) return r;
    }
}

void SearchResultModel::markAll(int how) {
    // Loaded rows change here and unread_ below makes the same change for the rest. After a clear,
    // an inversion turns the held marks on and unread_ from None to All, so later batches arrive
    // marked as well.
    for (size_t r = 0; r < marks_.size(); ++r) marks_[r] = how < 0 ? !marks_[r] : how == 1;
    if (how == 1)
        unread_ = Unread::All;
    else if (how == 0)
        unread_ = Unread::None;
    else
        unread_ = unread_ == Unread::All ? Unread::None
                  : unread_ == Unread::None ? Unread::All
                  : unread_ == Unread::FromSel ? Unread::NotSel
                                               : Unread::FromSel;
    if (checkColumn_ != kUnbound && rowCount() > 0)
        emit dataChanged(index(0, checkColumn_), index(rowCount() - 1, checkColumn_), {Qt::CheckStateRole});
}

// The marks of the whole result as row indexes. It may read the entire remaining cursor, and a
// failed read is thrown to the caller.
std::vector<int> SearchResultModel::markedRows() {
    // Unread rows can be marked unless everything was cleared, or nothing has SEL to start from.
    const bool unreadMayBeMarked =
        unread_ == Unread::All || unread_ == Unread::NotSel || (unread_ == Unread::FromSel && binding(checkColumn_) != kUnbound);
    if (unreadMayBeMarked) fetchAll();
    std::vector<int> rows;
    for (size_t r = 0; r < marks_.size(); ++r)
        if (marks_[r]) rows.push_back(static_cast<int>(r));
    return rows;
}

QString SearchResultModel::text(int row, int resultColumn) const {
    if (row < 0 || row >= rowCount() || resultColumn < 0 || resultColumn >= static_cast<int>(result_.columns.size()))
        throw std::out_of_range(QString("Coluna %1 da linha %2 inexistente no resultado da pesquisa.")
                                    .arg(resultColumn + 1)
                                    .arg(row + 1)
                                    .toStdString());
    return result_.rows[static_cast<size_t>(row)][static_cast<size_t>(resultColumn)].toString();
}

void SearchResultModel::setMarked(int row, bool marked) {
    // The bounds-checked access throws std::out_of_range for a row that is not held, before any
    // view is notified.
    marks_.at(static_cast<size_t>(row)) = marked;
    if (checkColumn_ != kUnbound) {
        const QModelIndex cell = index(row, checkColumn_);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
    }
}

bool SearchResultModel::isActive(int row) const {
    // With no active column set, or one the result does not have, no row is painted red.
    if (activeColumn_ == kUnbound || activeColumn_ >= static_cast<int>(result_.columns.size())) return true;
    return isOne(result_.rows.at(static_cast<size_t>(row))[static_cast<size_t>(activeColumn_)]);
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(result_.rows.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(bindings_.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    if (role == Qt::TextAlignmentRole) {
        // The check column is dealt with before its binding is looked at, here and below, so a
        // bound SEL value shows as a box and never as text.
        if (index.column() == checkColumn_) return int(Qt::AlignCenter);
        const int bound = binding(index.column());
        if (bound == kUnbound) return {};
        switch (result_.columns[static_cast<size_t>(bound)].type) {
        case sql::DataType::Integer:
        case sql::DataType::Float:
        case sql::DataType::Boolean: return int(numberAlignment_);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role == Qt::ForegroundRole) return isActive(row) ? QColor(Qt::black) : QColor(Qt::red);
    if (index.column() == checkColumn_) {
        if (role == Qt::CheckStateRole) return isMarked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const int bound = binding(index.column());
    if (bound == kUnbound || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return text(row, bound);
}

bool SearchResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check box can be edited; returning false tells the view that nothing was changed.
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole) return false;
    setMarked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (section == checkColumn_) return QString();
    const int bound = binding(section);
    return bound == kUnbound ? QString() : result_.columns[static_cast<size_t>(bound)].name;
}

Qt::ItemFlags SearchResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace dialogs
