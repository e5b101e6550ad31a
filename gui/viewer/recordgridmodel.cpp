/*
 * Presents a Recording's rows as a flat, read-only table for a QTableView. Rows come from
 * rec_->rows; column count, captions, widths and alignment come from the shared grid format
 * tables. Cells are formatted through CellText only when the view asks, so nothing is cached, and
 * every change of rec_ must go through SetRecording.
 */
#include "gui/viewer/recordgridmodel.hpp"

#include "core/common/cp949.hpp"
#include "core/common/text.hpp"
#include "core/data/gridformat.hpp"

namespace ondavia::gui {

QString GroupDigits(long long value) { return QString::fromStdString(FormatThousands(value)); }

RecordGridModel::RecordGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset around the pointer change makes attached views drop all rows and indexes. Without it,
// views would keep the old row count against the new data.
void RecordGridModel::SetRecording(const Recording* rec) {
    beginResetModel();
    rec_ = rec;
    endResetModel();
}

int RecordGridModel::rowCount(const QModelIndex& parent) const {
    // Valid parents have no children, which keeps the model flat; with no recording the grid has
    // no rows.
    return parent.isValid() || !rec_ ? 0 : static_cast<int>(rec_->rows.size());
}

int RecordGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumnCount;
}

// WriteGridCellText fills a fixed buffer of kGridCellCapacity bytes and returns the length used.
// File-text columns hold CP949 bytes and are converted to UTF-8; all other columns are read as
// Latin-1.
QString RecordGridModel::CellText(const GridRow& r, int column) {
    char buf[kGridCellCapacity];
    const size_t n = WriteGridCellText(r, column, buf);
    if (GridColumnTraitsOf(column).kind == GridCellKind::FileText)
        return QString::fromStdString(Cp949ToUtf8(std::string_view(buf, n)));
    return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

Qt::Alignment RecordGridModel::CellAlignment(int column) {
    return GridColumnTraitsOf(column).align == GridAlign::Right ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignCenter;
}

int RecordGridModel::ColumnWidth(int column) { return GridColumnTraitsOf(column).width; }

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
    // The row check stops a view that asks for a row past the end from reading outside rows.
    if (!rec_ || !index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole)
        return CellText(rec_->rows[static_cast<size_t>(index.row())], index.column());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(CellAlignment(index.column()));
    return {};
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kGridColumnCount)
        return QString::fromUtf8(kGridCaptions[section]);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    // Vertical headers return an empty text, so rows show no numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    return {};
}

}  // namespace ondavia::gui
