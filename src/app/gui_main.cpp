// The workbench program. Until the windows are built this start-up only
// reports that it is a placeholder.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMessageBox::information(nullptr, "Branchline",
                           "Branchline: the workbench windows are not built yet.\n"
                           "Use branchline-run for headless runs.");
  return 0;
}
