// What a picture shows, as text: one line for every visible named widget of
// a window, "name<TAB>class<TAB>x,y,w,h<TAB>text", its place relative to the
// window. Two platforms' pictures of the same layout are compared through
// these lines (the same panels, texts and series in the same places) rather
// than pixel by pixel, since their fonts are drawn differently.
#pragma once

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace ondavia::tools {

inline QString LayoutText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return QString();
}

inline QStringList LayoutLines(const QWidget* window) {
    QStringList lines;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")) ||
            !child->isVisibleTo(window))
            continue;
        const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
        QString text = LayoutText(child);
        text.replace(QLatin1Char('\t'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << QStringLiteral("%1\t%2\t%3,%4,%5,%6\t%7")
                     .arg(child->objectName(),
                          QString::fromLatin1(child->metaObject()->className()))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(text);
    }
    lines.sort();
    return lines;
}

inline bool WriteLayout(const QWidget* window, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray text =
        (LayoutLines(window).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return file.write(text) == text.size();
}

}  // namespace ondavia::tools
