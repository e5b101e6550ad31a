/*
 * Paints a grid cell in two passes. First the style draws the item's background, selection and
 * focus with no text. Then the saved text is drawn by hand, elided at the right, one pixel in from
 * each side. It is white on selected rows and the palette's text colour otherwise.
 */
#include "gui/viewer/gridcelldelegate.hpp"

#include <QApplication>
#include <QPainter>

namespace ondavia::gui {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is cleared so the style pass draws none of its own; the copy kept above is painted
    // afterwards.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(selected ? QColor(Qt::white) : opt.palette.color(QPalette::Text));
    painter->setFont(opt.font);
    const QRect area = opt.rect.adjusted(1, 0, -1, 0);
    painter->drawText(area, static_cast<int>(opt.displayAlignment),
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}

}  // namespace ondavia::gui
