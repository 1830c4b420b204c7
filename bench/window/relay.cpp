// The cost of showing a run in the working window, whose run goes in the
// runner's process and comes back as frames: the Bratu example at NDEL =
// 1000 run from the window (offscreen) against the same run of
// branchline-run (started as TimeStart starts it: no shell), and
// `relay/headless:` (the ratio of the best wall times). Built with the
// windows only.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "authoring/catalogue.h"
#include "authoring/dimensions.h"
#include "bench/bench.h"
#include "bench/measurements.h"
#include "ui/notice_window.h"
#include "ui/qt_host.h"
#include "ui/working_controller.h"
#include "ui/working_window.h"

namespace bl::bench {

namespace {

// Presses the button of every notice (and closes any other box) as soon as
// it is shown, as a user who reads nothing would.
class BoxAnswerer : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    if (auto* n = qobject_cast<ui::NoticeWindow*>(o)) {
      QTimer::singleShot(0, n, [n] { n->button()->click(); });
    } else if (auto* d = qobject_cast<QDialog*>(o)) {
      std::fprintf(stderr, "box: %s\n", qPrintable(d->windowTitle()));
      QTimer::singleShot(0, d, [d] { d->accept(); });
    }
    return false;
  }
};

// Wall time of one Run in the window: from the press of Run to the run's end.
double TimeWindowRun(ui::WorkingWindow& window, ui::WorkingController& controller) {
  const auto t0 = Clock::now();
  window.tbb_Calc_Run->click();
  while (controller.running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Times the model in dir (its own parameters) run from the working window,
// offscreen, against headless_run (the wall time of branchline-run on the same
// directory, negative when it failed), and returns the ratio of the best wall
// times; 0 when not measured.
double MeasureRelayCost(const std::filesystem::path& dir,
                        const std::function<double()>& headless_run) {
  std::printf("\nthe Bratu example at NDEL = 1000 shown in the working window (offscreen; the\n");
  std::printf("run in the runner's process, its frames drawn here) against the same run\n");
  std::printf("headless (branchline-run); wall time, best of 11, alternating\n\n");
  if (dir.empty()) {
    std::printf("  not measured (the Bratu example did not build)\n");
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "branchline-bench";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ui::WorkingWindow window;
  ui::NoticeWindow notice(&window);
  ui::QtHost host({nullptr, &window, &notice, nullptr, nullptr}, dir.parent_path());
  CurrentModel model;
  model.ProjectDir = dir.parent_path();
  ui::WorkingController controller(&window, host, model);
  BoxAnswerer boxes;
  app.installEventFilter(&boxes);
  std::optional<ModelSelection> sel =
      SelectModel(model, dir.filename().string(), DimensionTexts{}, host);
  if (!sel || !sel->source_present) {
    std::printf("  not measured (the model could not be selected)\n");
    return 0;
  }
  model = sel->model;
  controller.ShowSelection(*sel);
  controller.Open(model.dims);

  double window_best = 1e300, headless_best = 1e300;
  for (int rep = 0; rep < 11; ++rep) {
    const double headless = headless_run();
    headless_best = headless < 0 ? -1 : std::min(headless_best, headless);
    window_best = std::min(window_best, TimeWindowRun(window, controller));
  }
  if (headless_best <= 0) {
    std::printf("  not measured (the headless run failed)\n");
    return 0;
  }
  std::printf("  headless %.3f s, in the window %.3f s\n", headless_best, window_best);
  return window_best / headless_best;
}

}  // namespace

void MeasureRelay(Bench& bench) {
  const std::filesystem::path grid = PrepareBratuGrid("window", 1000);
  const std::string runner = (bench.options().bin_dir / "branchline-run").string();
  const double ratio = MeasureRelayCost(grid, [&] {
    double cpu = 0, wall = 0;
    return TimeStart({runner, grid.string()}, cpu, wall) ? wall : -1.0;
  });
  std::error_code ec;
  if (!grid.empty()) std::filesystem::remove_all(grid, ec);
  bench.Summarize("relay/headless", Fixed(ratio, 3));
}

}  // namespace bl::bench
