// The workbench program. It takes no arguments and works in the directory it
// was started from (the project directory).
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "ui/start_window.h"
#include "ui/workbench.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bl::ui::Workbench workbench(std::filesystem::current_path());
  workbench.Show();
  return app.exec();
}
