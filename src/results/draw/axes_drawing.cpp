/*
 * Paints an AxesPlot with QPainter and saves it as an SVG drawing and a PNG image. PaintAxesPlot
 * sets the font, the white ground and a plot area at fixed fractions of the picture. A plot with
 * panels goes to PaintPanels. Otherwise one Frame is drawn in this order: curves, border, ticks,
 * titles, marks, legend, so the later parts lie on top. Frame turns plot coordinates into pixels
 * for every helper. SaveAxesPlot first makes sure a GUI application exists, because text needs
 * one, then paints the same plot twice: once into an SVG generator and once into an RGB32 image.
 */
#include "results/draw/axes_drawing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>

#include "results/axes_plot.h"
#include "results/draw/picture_files.h"

namespace bl {

namespace {

// Splits 0xRRGGBB into its channels, e.g. 0x3366CC gives (51, 102, 204).
QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The shortest of %g forms that tells neighbouring ticks apart.
QString TickText(double v) {
  char buf[32];
  // Six significant digits: 0.1 prints as "0.1" and 1234567 as "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%.6g", v);
  QString t = QString::fromLatin1(buf);
  t.replace(',', '.');  // the C library may follow a locale with a decimal comma
  return t;
}

// Plot area inside the picture and the mapping of plot coordinates onto it.
struct Frame {
  QRectF area;
  double x_min, x_max, y_min, y_max;
  QPointF Map(double x, double y) const {
    // Linear in both directions, with y flipped because pixel rows grow downward; e.g. area left
    // 100, width 600 and x range 0..10 put x = 5 at pixel 400.
    const double px = area.left() + (x - x_min) / (x_max - x_min) * area.width();
    const double py = area.bottom() - (y - y_min) / (y_max - y_min) * area.height();
    return {px, py};
  }
};

// Ticks sit on the bottom edge (y_min) and point 6 px down; labels are centred under them, 8 px
// below; PaintPanels passes labelled = false for every panel but the lowest.
void PaintXTicks(const AxesPlot& p, const Frame& f, QPainter& g, bool labelled) {
  const QFontMetricsF fm(g.font());
  for (double t : p.x_ticks) {
    const QPointF at = f.Map(t, p.y_min);
    g.drawLine(at, at + QPointF(0, 6));
    if (!labelled) continue;
    const QString s = TickText(t);
    g.drawText(QPointF(at.x() - fm.horizontalAdvance(s) / 2, at.y() + 8 + fm.ascent()), s);
  }
}

// Ticks sit on the left edge (x_min) and point 6 px left; each label ends 10 px left of the edge
// and is roughly centred on its tick by half the ascent.
void PaintYTicks(const AxesPlot& p, const Frame& f, QPainter& g) {
  const QFontMetricsF fm(g.font());
  for (double t : p.y_ticks) {
    const QPointF at = f.Map(p.x_min, t);
    g.drawLine(at, at - QPointF(6, 0));
    const QString s = TickText(t);
    g.drawText(QPointF(at.x() - 10 - fm.horizontalAdvance(s), at.y() + fm.ascent() / 2 - 1), s);
  }
}

void PaintTicks(const AxesPlot& p, const Frame& f, QPainter& g) {
  PaintXTicks(p, f, g, true);
  PaintYTicks(p, f, g);
}

// The y-axis title, turned upright, left of the frame's middle.
void PaintYTitle(const std::string& title, const Frame& f, QPainter& g) {
  const QFontMetricsF fm(g.font());
  // save/restore keeps the translation and rotation from reaching the later drawing.
  g.save();
  g.translate(16 + fm.ascent(), f.area.center().y());
  // After the -90 degree turn the text runs upward, so drawing at -width/2 centres it on the
  // frame's middle; the baseline lies at x = 16 + ascent.
  g.rotate(-90);
  const QString yt = QString::fromStdString(title);
  g.drawText(QPointF(-fm.horizontalAdvance(yt) / 2, 0), yt);
  g.restore();
}

void PaintTitles(const AxesPlot& p, const Frame& f, QPainter& g, int width, int height) {
  const QFontMetricsF fm(g.font());
  const QString title = QString::fromStdString(p.title);
  // The title is centred across the whole picture width, not the plot area; the x title is centred
  // under the plot area with its baseline 12 px above the bottom.
  g.drawText(QPointF((width - fm.horizontalAdvance(title)) / 2, 8 + fm.ascent()), title);
  const QString xt = QString::fromStdString(p.x_title);
  g.drawText(QPointF(f.area.center().x() - fm.horizontalAdvance(xt) / 2, height - 12), xt);
  PaintYTitle(p.y_title, f, g);
}

void PaintCurves(const AxesPlot& p, const Frame& f, QPainter& g) {
  g.save();
  // Clipping keeps curves that run past the axis ranges out of the margins; restore() undoes both
  // the clip and the pens.
  g.setClipRect(f.area);
  // The vertical line is drawn before the series, so the curves cover it where they cross.
  if (p.has_vertical_line) {
    g.setPen(QPen(Rgb(p.vertical_rgb), 2, Qt::DashLine));
    g.drawLine(f.Map(p.vertical_x, p.y_min), f.Map(p.vertical_x, p.y_max));
  }
  for (const PlotSeries& s : p.series) {
    QPainterPath path;
    // The points are read as pairs by index, so y needs at least x's length; an empty series gives
    // an empty path and draws nothing.
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      const QPointF at = f.Map(s.x[i], s.y[i]);
      if (i == 0)
        path.moveTo(at);
      else
        path.lineTo(at);
    }
    g.setPen(QPen(Rgb(s.rgb), 2, s.dashed ? Qt::DashLine : Qt::SolidLine));
    g.drawPath(path);
  }
  g.restore();
}

void PaintMarks(const AxesPlot& p, const Frame& f, QPainter& g) {
  g.setPen(QPen(Qt::black, 1.5));
  for (const PlotMark& m : p.marks) {
    const QPen pen(Rgb(m.rgb), 1.5);
    if (g.pen() != pen) g.setPen(pen);
    const QPointF at = f.Map(m.x, m.y);
    // A white fill makes each ring hide the curve beneath it; the brush is reset after the loop so
    // the legend lines are not filled.
    g.setBrush(Qt::white);
    g.drawEllipse(at, 5, 5);
    if (m.label.empty()) continue;
    // The label goes right of its mark, or left of it where it would leave the plot.
    const QString label = QString::fromStdString(m.label);
    const double w = QFontMetricsF(g.font()).horizontalAdvance(label);
    // Example: a mark at x 700 with a label 80 px wide and the area's right edge at 760 gives 700
    // + 8 + 80 = 788 > 760, so the label starts at 700 - 8 - 80 = 612.
    const double x = at.x() + 8 + w > f.area.right() ? at.x() - 8 - w : at.x() + 8;
    g.drawText(QPointF(x, at.y() - 8), label);
  }
  g.setBrush(Qt::NoBrush);
}

void PaintLegend(const AxesPlot& p, const Frame& f, QPainter& g) {
  const QFontMetricsF fm(g.font());
  double y = f.area.top() + 12;
  // The legend column is fixed at 150 px left of the frame's right edge, starting 12 px below its
  // top; each entry moves down by one line height plus 4.
  const double x = f.area.right() - 150;
  auto entry = [&](const QColor& c, Qt::PenStyle style, const QString& text) {
    g.setPen(QPen(c, 2, style));
    g.drawLine(QPointF(x, y), QPointF(x + 28, y));
    g.setPen(Qt::black);
    g.drawText(QPointF(x + 36, y + fm.ascent() / 2 - 1), text);
    y += fm.height() + 4;
  };
  // Non-overlay series come first, then overlays, each group in series order; the vertical line
  // comes last, labelled "name = value".
  for (bool overlay : {false, true})
    for (const PlotSeries& s : p.series)
      if (s.overlay == overlay)
        entry(Rgb(s.rgb), s.dashed ? Qt::DashLine : Qt::SolidLine, QString::fromStdString(s.label));
  if (p.has_vertical_line)
    entry(Rgb(p.vertical_rgb), Qt::DashLine,
          QString::fromStdString(p.vertical_label) + " = " + TickText(p.vertical_x));
}

// Text needs a GUI application; a headless program (the runner) gets an
// off-screen one, made once and kept until the process ends.
void EnsureGuiApplication() {
  // An existing application, such as the window's, is used as it is.
  if (QCoreApplication::instance()) return;
  // Static, because the application keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "branchline";
  static char* argv[] = {name, nullptr};
  // Set before the application is constructed, because the platform plugin is chosen at
  // construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's standard error carries its own lines only: the toolkit's
  // remarks about the desktop it does not have are dropped.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
  });
  // Static: made on the first call and kept until the process exits.
  static QGuiApplication app(argc, argv);
}

// The panels of p in a column inside `area`, each with its own y-axis and
// legend; x tick labels and the x title under the lowest only.
void PaintPanels(const AxesPlot& p, const QRectF& area, QPainter& g, int width, int height) {
  const int n = static_cast<int>(p.panels.size());
  const double gap = 0.03 * height;
  // Example at 846 x 922 with two panels: the area is 765.26 px high, gap = 27.66, and h = (765.26
  // - 27.66) / 2 = 368.8 px per panel. Only called with at least one panel, so n is never zero
  // here.
  const double h = (area.height() - gap * (n - 1)) / n;
  const QFontMetricsF fm(g.font());
  for (int k = 0; k < n; ++k) {
    const AxesPlot& panel = p.panels[k];
    const Frame f{QRectF(area.left(), area.top() + k * (h + gap), area.width(), h), panel.x_min,
                  panel.x_max, panel.y_min, panel.y_max};
    PaintCurves(panel, f, g);
    g.setPen(QPen(Qt::black, 1));
    g.drawRect(f.area);
    PaintXTicks(panel, f, g, k == n - 1);
    PaintYTicks(panel, f, g);
    PaintYTitle(panel.y_title, f, g);
    // Marks are not drawn in panel mode.
    PaintLegend(panel, f, g);
  }
  // Title and x title are drawn once for the whole column, after the panels.
  g.setPen(Qt::black);
  const QString title = QString::fromStdString(p.title);
  g.drawText(QPointF((width - fm.horizontalAdvance(title)) / 2, 8 + fm.ascent()), title);
  const QString xt = QString::fromStdString(p.x_title);
  g.drawText(QPointF(area.center().x() - fm.horizontalAdvance(xt) / 2, height - 12), xt);
}

}  // namespace

void PaintAxesPlot(const AxesPlot& p, QPainter& g, int width, int height) {
  g.setRenderHint(QPainter::Antialiasing, true);
  QFont font(QStringLiteral("DejaVu Sans"));
  // Integer division: a height of 922 gives 20 px text.
  font.setPixelSize(height / 46);
  g.setFont(font);
  g.fillRect(QRectF(0, 0, width, height), Qt::white);
  // At 846 x 922 the area runs from (118.44, 64.54) to (812.16, 829.8), leaving room on the left
  // for the y labels and title.
  const QRectF area(QPointF(0.14 * width, 0.07 * height), QPointF(0.96 * width, 0.9 * height));
  if (!p.panels.empty()) {
    PaintPanels(p, area, g, width, height);
    return;
  }
  Frame f{area, p.x_min, p.x_max, p.y_min, p.y_max};
  PaintCurves(p, f, g);
  g.setPen(QPen(Qt::black, 1));
  g.drawRect(f.area);
  PaintTicks(p, f, g);
  PaintTitles(p, f, g, width, height);
  PaintMarks(p, f, g);
  PaintLegend(p, f, g);
}

void SaveAxesPlot(const AxesPlot& plot, const std::string& path_base) {
  EnsureGuiApplication();
  // The SVG is written first; if it fails, SavePictureFile throws and no PNG is written. The
  // lambda reports failure when the painter cannot start or cannot end.
  SavePictureFile(path_base + ".svg", [&](QIODevice& file) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(kAxesWidth, kAxesHeight));
    svg.setViewBox(QRect(0, 0, kAxesWidth, kAxesHeight));
    svg.setTitle(QString::fromStdString(plot.title));
    QPainter g;
    if (!g.begin(&svg)) return false;
    PaintAxesPlot(plot, g, kAxesWidth, kAxesHeight);
    return g.end();
  });
  QImage image(kAxesWidth, kAxesHeight, QImage::Format_RGB32);
  {
    // The painter is scoped so it has finished with the image before the image is encoded.
    QPainter g(&image);
    PaintAxesPlot(plot, g, kAxesWidth, kAxesHeight);
  }
  SavePng(image, path_base + "@2x.png");
}

}  // namespace bl
