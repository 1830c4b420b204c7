// Named status-bar panels and help topics of the two main windows.
#pragma once

namespace bl::ui {

// Panels of the eight-panel status bars.
namespace panel {
inline constexpr int kModelName = 0;  // both windows: ModelName after a selection
inline constexpr int kCaret = 1;      // start window: caret position in the editor
inline constexpr int kTableFile = 1;  // working window: the table file shown
inline constexpr int kMethodFile = 2;
inline constexpr int kModelFile = 3;
inline constexpr int kProblemFile = 4;
inline constexpr int kGraphFile = 5;
inline constexpr int kLastClearable = 5;  // All Clear empties panels 0..5
inline constexpr int kDate = 6;           // date of the program's start
inline constexpr int kTime = 7;           // time of the program's start
}  // namespace panel

// A help file (its name without ".html", in the project directory) and the
// context number whose anchor "context-N" the help window shows.
struct HelpTopic {
  const char* file;
  int context;
};

namespace help {
inline constexpr HelpTopic kStartMain{"ZELT_Help", 4};
inline constexpr HelpTopic kStartEquations{"ZELT_Help", 20};
inline constexpr HelpTopic kLanguage{"Delphi", 1};
inline constexpr HelpTopic kProblems{"Probl", 1};
inline constexpr HelpTopic kWorkEquations{"ZELT_Help", 6};
inline constexpr HelpTopic kWorkMethod{"ZELT_Help", 7};
inline constexpr HelpTopic kWorkModelProblem{"ZELT_Help", 8};
inline constexpr HelpTopic kWorkCalcDraw{"ZELT_Help", 11};
inline constexpr HelpTopic kWorkTables{"ZELT_Help", 12};
}  // namespace help

}  // namespace bl::ui
