#pragma once
// The placeholder of a command the preview does not draw: its text in a frame.
#include <QPainterPath>
#include <QPointF>
#include <QStringList>

namespace zpl {

// linhas: one line of text each; altura: the letters' height in dots; the frame's top-left at origem.
QPainterPath marcador(const QStringList& linhas, double altura, QPointF origem);

}  // namespace zpl
