// The host: every modal interaction that happens inside an action goes
// through this interface. The windows, the headless runner and the tests each
// implement it, so all of them run the same action code.
#pragma once

#include <optional>
#include <string>

namespace bl {

class Host {
 public:
  virtual ~Host() = default;

  // Standard modal message box with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // One numbered step of Save or Cmpl reporting itself ("0_1) ...", "4_0) ...").
  // A host may keep such reports quiet when the user asked for it; errors
  // and questions never come this way.
  virtual void ShowStep(const std::string& text) { ShowMessage(text); }
  // Standard error box for a failed action (the error's text).
  virtual void ShowError(const std::string& text) = 0;
  // The notice window: the text on its one button, shown modally. When
  // place_at_run_position is true the window is first moved to the working
  // window's left + 417, top + 548.
  virtual void ShowNotice(const std::string& text, bool place_at_run_position) = 0;
  // Confirmation box with Yes and No; true only for Yes.
  virtual bool Confirm(const std::string& question) = 0;
  // "Save changes to ...?" before work that is not saved is left, with the
  // desktop's Save, Discard and Cancel. A host with only Yes and No asks
  // Confirm: Yes saves, No discards.
  enum class SaveChoice { kSave, kDiscard, kCancel };
  virtual SaveChoice AskSaveChanges(const std::string& question) {
    return Confirm(question) ? SaveChoice::kSave : SaveChoice::kDiscard;
  }
  // Input box; nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& default_text) = 0;
  // The syntax window showing the compiler's report, modal.
  virtual void ShowSyntaxReport(const std::string& text) = 0;
};

}  // namespace bl
