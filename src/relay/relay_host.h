// The host of a run that is shown in a window of another process: every
// diagram, read-out and special point goes out as a frame, in the order the
// run produces it; every box goes out as a frame and the run waits for the
// window's answer, as it waits for a modal box in the window.
#pragma once

#include <string>

#include "core/run_host.h"
#include "relay/relay_frames.h"

namespace bl::relay {

// The run's end of the connection to the window.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual void Send(const Frame& f) = 0;
  // Waits for the next frame from the window. Throws Error when the window
  // has gone.
  virtual Frame Receive() = 0;
  // True once Receive found the window's end closed.
  virtual bool Closed() const { return false; }
};

class RelayHost : public Host, public RunDisplay {
 public:
  explicit RelayHost(Channel& channel) : channel_(channel) {}

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;

  void ClearMultiplicityDiagram() override;
  void DrawComponentDiagram(const RunState& s) override;
  void ExtendMultiplicityDiagram(const RunState& s) override;
  void UpdateRunReadouts(const RunState& s) override;
  void SpecialPointRecorded(const SpecialMark& mark) override;
  void NoticePassed(const std::string& text) override;
  void RunEnded(RunEnd end, int step) override;

 private:
  // Sends f and waits for the window's answer.
  Frame Ask(const Frame& f);

  Channel& channel_;
  int multiplicity_sent_ = 0;  // BF entries below this index are with the window
};

}  // namespace bl::relay
