// Drawing the diagrams with real axes (results/axes_plot.h) with QPainter,
// and saving them as SVG and PNG.
#pragma once

#include <string>

class QPainter;

namespace bl {

struct AxesPlot;

// The saved pictures are twice the window's diagrams in each direction.
inline constexpr int kAxesWidth = 846;
inline constexpr int kAxesHeight = 922;

// Paints the plot into a width x height area: white background, frame, tick
// marks with their numbers, axis titles, the curves, the QSolv line, the
// marks with their labels and a legend in the curves' colours.
void PaintAxesPlot(const AxesPlot& plot, QPainter& painter, int width, int height);

// Writes path_base + ".svg" and path_base + "@2x.png" (the PNG at twice the
// window pictures' size), each beside and renamed over (picture_files.h);
// throws the Error that names the file when either cannot be written.
void SaveAxesPlot(const AxesPlot& plot, const std::string& path_base);

}  // namespace bl
