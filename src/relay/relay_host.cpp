/*
 * Implements the run's side of the window protocol over a Channel. Each box goes through Ask,
 * which sends a frame and blocks on the next received frame. The matching decoder throws Error
 * unless that frame is an answer of the right shape, so at most one box is outstanding at a time.
 * Diagrams, read-outs, special points and the end are sent without waiting. The only state is
 * multiplicity_sent_, which lets ExtendMultiplicityDiagram send just the part of the multiplicity
 * path the window lacks.
 */
#include "relay/relay_host.h"

#include <algorithm>

#include "common/error.h"
#include "relay/run_messages.h"
#include "state/run_state.h"

namespace bl::relay {

Frame RelayHost::Ask(const Frame& f) {
  channel_.Send(f);
  return channel_.Receive();
}

void RelayHost::ShowMessage(const std::string& text) {
  DecodeAcknowledgement(Ask(TextFrame(FrameKind::kMessage, text)));
}

void RelayHost::ShowError(const std::string& text) {
  DecodeAcknowledgement(Ask(TextFrame(FrameKind::kError, text)));
}

void RelayHost::ShowNotice(const std::string& text, bool place_at_run_position) {
  DecodeAcknowledgement(Ask(TextFrame(FrameKind::kNotice, text, place_at_run_position ? 1 : 0)));
}

bool RelayHost::Confirm(const std::string& question) {
  return DecodeConfirmAnswer(Ask(TextFrame(FrameKind::kConfirm, question)));
}

std::optional<std::string> RelayHost::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& default_text) {
  return DecodeInputAnswer(Ask(EncodeInputBox({caption, prompt, default_text})));
}

void RelayHost::ShowSyntaxReport(const std::string& text) {
  DecodeAcknowledgement(Ask(TextFrame(FrameKind::kSyntax, text)));
}

void RelayHost::ClearMultiplicityDiagram() {
  // After a reset, the next extension sends the path again from index 0.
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

}  // namespace bl::relay
