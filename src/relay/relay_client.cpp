/*
 * Turns each frame from the run's process into a display call or a box, answering each box kind it
 * knows with one reply frame. Handle applies data frames to mirror_ first and then draws from the
 * mirror. It records end frames in outcome_ and passes every other kind to HandleBox, which shows
 * the box through boxes_ and answers through reply_ unless quiet_ is set.
 */
#include "relay/relay_client.h"

#include "common/error.h"
#include "common/messages.h"
#include "core/run_host.h"
#include "relay/run_messages.h"
#include "results/axes_plot.h"
#include "state/run_state.h"

namespace bl::relay {

void RelayClient::HandleBox(const Frame& f) {
  int flag = 0;
  // When quiet, boxes get fixed answers without being shown: an acknowledgement, No for a confirm,
  // no text for an input. Error frames bypass this and are still shown; other kinds fall through
  // and throw below.
  if (quiet_ && f.kind != FrameKind::kError) {
    switch (f.kind) {
      case FrameKind::kMessage:
      case FrameKind::kNotice:
      case FrameKind::kSyntax:
        reply_(Acknowledgement());
        return;
      case FrameKind::kConfirm:
        reply_(ConfirmAnswer(false));
        return;
      case FrameKind::kInput:
        reply_(InputAnswer(std::nullopt));
        return;
      default:
        break;  // not a box: refused below
    }
  }
  switch (f.kind) {
    case FrameKind::kMessage:
      boxes_.ShowMessage(FrameText(f));
      reply_(Acknowledgement());
      return;
    case FrameKind::kError:
      boxes_.ShowError(FrameText(f));
      reply_(Acknowledgement());
      return;
    case FrameKind::kNotice: {
      // FrameText fills flag from the frame, and a non-zero flag reaches ShowNotice as true.
      const std::string text = FrameText(f, &flag);
      boxes_.ShowNotice(text, flag != 0);
      reply_(Acknowledgement());
      return;
    }
    case FrameKind::kConfirm:
      reply_(ConfirmAnswer(boxes_.Confirm(FrameText(f))));
      return;
    case FrameKind::kSyntax:
      boxes_.ShowSyntaxReport(FrameText(f));
      reply_(Acknowledgement());
      return;
    case FrameKind::kInput: {
      const InputBoxText box = DecodeInputBox(f);
      reply_(InputAnswer(boxes_.InputBox(box.caption, box.prompt, box.default_text)));
      return;
    }
    default:
      throw Error(msg::kUnknownFrameKind);
  }
}

void RelayClient::Handle(const Frame& f) {
  switch (f.kind) {
    case FrameKind::kClearMultiplicity:
      display_.ClearMultiplicityDiagram();
      return;
    case FrameKind::kComponent:
      ApplyComponent(f, mirror_);
      display_.DrawComponentDiagram(mirror_);
      return;
    case FrameKind::kMultiplicity:
      ApplyMultiplicity(f, mirror_);
      display_.ExtendMultiplicityDiagram(mirror_);
      return;
    case FrameKind::kReadouts:
      ApplyReadouts(f, mirror_);
      display_.UpdateRunReadouts(mirror_);
      return;
    case FrameKind::kSpecialPoint:
      display_.SpecialPointRecorded(DecodeSpecialPoint(f));
      return;
    case FrameKind::kNoticePassed:
      display_.NoticePassed(FrameText(f));
      return;
    // Nothing is shown for an end; the caller reads it from outcome().
    case FrameKind::kEnd: {
      const RunReturned r = DecodeEnd(f);
      outcome_.ended = true;
      outcome_.end = r.end;
      outcome_.step = r.step;
      outcome_.how = FrameKind::kEnd;
      return;
    }
    case FrameKind::kDied:
    case FrameKind::kStopped: {
      int step = 0;
      outcome_.ended = true;
      outcome_.report = FrameText(f, &step);
      outcome_.step = step;
      outcome_.how = f.kind;
      // Both kinds carry a report text and the step; kDied is recorded as RunEnd::kError.
      outcome_.end = f.kind == FrameKind::kStopped ? RunEnd::kStopped : RunEnd::kError;
      return;
    }
    // Any kind not listed above is treated as a box; HandleBox throws for kinds it does not know.
    default:
      HandleBox(f);
  }
}

}  // namespace bl::relay
