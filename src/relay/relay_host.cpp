#include "relay/relay_host.h"

#include <algorithm>

#include "common/error.h"
#include "relay/relay_client.h"
#include "relay/run_messages.h"
#include "state/run_state.h"

namespace bl::relay {

Frame RelayHost::Ask(const Frame& f) {
  channel_.Send(f);
  Frame answer = channel_.Receive();
  if (answer.kind != FrameKind::kAnswer) throw Error("The window did not answer the run's box");
  return answer;
}

void RelayHost::ShowMessage(const std::string& text) { Ask(TextFrame(FrameKind::kMessage, text)); }

void RelayHost::ShowError(const std::string& text) { Ask(TextFrame(FrameKind::kError, text)); }

void RelayHost::ShowNotice(const std::string& text, bool place_at_run_position) {
  Ask(TextFrame(FrameKind::kNotice, text, place_at_run_position ? 1 : 0));
}

bool RelayHost::Confirm(const std::string& question) {
  const Frame answer = Ask(TextFrame(FrameKind::kConfirm, question));
  PayloadReader in(answer.payload);
  return in.Int() != 0;
}

std::optional<std::string> RelayHost::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& default_text) {
  PayloadWriter w;
  w.Text(caption);
  w.Text(prompt);
  w.Text(default_text);
  const Frame answer = Ask({FrameKind::kInput, std::move(w.bytes())});
  PayloadReader in(answer.payload);
  if (in.Int() == 0) return std::nullopt;
  return in.Text();
}

void RelayHost::ShowSyntaxReport(const std::string& text) {
  Ask(TextFrame(FrameKind::kSyntax, text));
}

void RelayHost::ClearMultiplicityDiagram() {
  multiplicity_sent_ = 0;
  channel_.Send({FrameKind::kClearMultiplicity, {}});
}

void RelayHost::DrawComponentDiagram(const RunState& s) { channel_.Send(EncodeComponent(s)); }

void RelayHost::ExtendMultiplicityDiagram(const RunState& s) {
  // The segment's two ends are sent again each time: BIFC writes the newest.
  const int from = std::min(multiplicity_sent_, std::max(s.ISTEP, 0));
  channel_.Send(EncodeMultiplicity(s, from));
  multiplicity_sent_ = std::max(multiplicity_sent_, s.ISTEP + 2);
}

void RelayHost::UpdateRunReadouts(const RunState& s) { channel_.Send(EncodeReadouts(s)); }

void RelayHost::SpecialPointRecorded(const SpecialMark& mark) {
  channel_.Send(EncodeSpecialPoint(mark));
}

void RelayHost::NoticePassed(const std::string& text) {
  channel_.Send(TextFrame(FrameKind::kNoticePassed, text));
}

void RelayHost::RunEnded(RunEnd end, int step) { channel_.Send(EndFrame(end, step)); }

Frame ConfirmAnswer(bool yes) {
  PayloadWriter w;
  w.Int(yes ? 1 : 0);
  return {FrameKind::kAnswer, std::move(w.bytes())};
}

Frame InputAnswer(const std::optional<std::string>& text) {
  PayloadWriter w;
  w.Int(text ? 1 : 0);
  if (text) w.Text(*text);
  return {FrameKind::kAnswer, std::move(w.bytes())};
}

Frame Acknowledgement() { return {FrameKind::kAnswer, {}}; }

}  // namespace bl::relay
