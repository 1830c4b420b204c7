#include "ui/info_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace bl::ui {

QImage DrawInfoPicture(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(QColor(255, 255, 240));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(0, 0, width - 1, height - 1);
  // Axes.
  const int left = 40, bottom = height - 30, top = 20, right = width - 20;
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.drawLine(left, bottom, right, bottom);
  p.drawLine(left, bottom, left, top);
  // An S-shaped branch with two folds: lambda(u) = u exp(-u / (1 + eps u))
  // with eps = 0.2 turns at u = 1.91 and u = 13.09, drawn as a curve in the
  // solution measure u.
  QPainterPath path;
  const int n = 600;
  const double u_max = 30.0;
  for (int i = 0; i <= n; ++i) {
    const double u = u_max * i / n;
    const double eps = 0.2;
    const double lambda = u * std::exp(-u / (1 + eps * u));
    const double x = left + (right - left) * (lambda / 0.55);
    const double y = bottom - (bottom - top) * (u / u_max);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.setPen(QPen(QColor(211, 19, 83), 3));
  p.drawPath(path);
  // The value line where three solutions share one parameter value.
  p.setPen(QPen(QColor(204, 204, 68), 2));
  const int xs = left + static_cast<int>((right - left) * (0.42 / 0.55));
  p.drawLine(xs, top, xs, bottom);
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setItalic(true);
  p.setFont(f);
  p.drawText(right - 20, bottom + 20, "Q");
  p.drawText(left - 25, top + 10, "u");
  return img;
}

QStringList InfoLines() {
  return {
      "Branchline, version 0.1",
      "Free software under the MIT licence",
      "Written by the Branchline developers",
      "Parameter continuation on an adaptive fourth-order difference grid",
      "Models in Object Pascal, compiled with Free Pascal",
  };
}

}  // namespace bl::ui
