// The information page's picture and lines: Branchline's own name, version
// and licence, and a drawing of a branch folding twice.
#pragma once

#include <QImage>
#include <QStringList>

namespace bl::ui {

QImage DrawInfoPicture(int width, int height);
QStringList InfoLines();

}  // namespace bl::ui
