// The frames between a run and its window: every kind goes there and back
// unchanged, and a frame that is cut short, longer than its fields, of an
// unknown kind or out of range is refused with its error while the window's
// copy of the run state stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "relay/relay_client.h"
#include "relay/run_messages.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

using relay::Frame;
using relay::FrameKind;

// A run state of 10 intervals whose every field a frame carries has a value
// of its own.
void FillRun(RunState& s, int NMAX) {
  // The window in each test is allocated with the same 2, 1 and 30 but an NMAX of 20, so whether a
  // run's frames fit the window depends on NMAX and the node count alone.
  AllocateRunArrays(s, 2, 1, NMAX, 30);
  s.NDEL = 10;
  s.N5 = 11;
  // N5 is NDEL + 1, the number of nodes filled below; the rows are prepared only after NDEL is
  // set.
  PrepareRunRows(s, s.NDEL);
  s.ISTEP = 7;
  s.IIND = 4;
  s.JIND = 2;
  s.QMOD = 1.25;
  s.INACC = 3e-9;
  s.XMin = 0;
  s.XMax = 1;
  s.XScale = 400;
  s.QMin = -1;
  s.QMax = 4;
  s.QScale = 80;
  s.QSolv = 2;
  // Entry 0 is never used; curves 1 and 4 get component 1, curve 2 gets component 2, and curves 3
  // and 5 get 0.
  const int components[6] = {0, 1, 2, 0, 1, 0};
  for (int k = 1; k <= 5; ++k) {
    s.CurveComponent[k] = components[k];
    s.CurveMin[k] = -k;
    s.CurveMax[k] = k;
    s.CurveScale[k] = 10.0 * k;
  }
  for (int m = 1; m <= 2; ++m) {
    s.BFMin[m] = -m;
    s.BFMax[m] = 2.0 * m;
    s.BFScale[m] = 5.0 * m;
  }
  for (int i = 0; i <= 3; ++i) s.NKC.v[i] = i;
  for (int i = 1; i <= s.N5; ++i) {
    s.D[i] = 0.1 * (i - 1);
    for (int j = 1; j <= 2; ++j) {
      s.V[i][j] = i + 0.5 * j;
      s.WD[i][j] = -i - 0.25 * j;
    }
  }
  // ISTEP + 2 points, indices 0 to 8 for ISTEP = 7; each of the three arrays in the multiplicity
  // frame carries this many values, which the from_at offset below relies on.
  for (int i = 0; i <= s.ISTEP + 1; ++i) {
    s.BFX[i] = 0.5 * i;
    s.BF1[i] = i * i;
    s.BF2[i] = -i;
  }
}

// Everything of the window's copy that frames can write, as bytes.
std::string Snapshot(const RunState& s) {
  // Encoding the window's own copy turns every field the three frame kinds can write into bytes,
  // so two states compare equal exactly when all three frames would be alike.
  return relay::EncodeComponent(s).payload + relay::EncodeMultiplicity(s, 0).payload +
         relay::EncodeReadouts(s).payload;
}

// The display calls do nothing, so a client can handle frames with no picture to draw.
struct NoDisplay : RunDisplay {
  void ClearMultiplicityDiagram() override {}
  void DrawComponentDiagram(const RunState&) override {}
  void ExtendMultiplicityDiagram(const RunState&) override {}
  void UpdateRunReadouts(const RunState&) override {}
};

TEST(Frames, EveryKindGoesThereAndBackUnchanged) {
  RunState run;
  FillRun(run, 20);
  RunState window;
  AllocateRunArrays(window, 2, 1, 20, 30);
  RecordingHost boxes;
  NoDisplay display;
  std::vector<Frame> replies;
  // Decoded frames are written into window; any frame the client sends back is collected in
  // replies.
  relay::RelayClient client(window, boxes, display, [&](const Frame& f) { replies.push_back(f); });
  for (const Frame& f : {relay::EncodeComponent(run), relay::EncodeMultiplicity(run, 0),
                         relay::EncodeReadouts(run)}) {
    client.Handle(relay::Frame(f));
  }
  // Equal snapshots show that each frame, decoded into a differently filled state, encodes back to
  // the same bytes.
  EXPECT_EQ(Snapshot(window), Snapshot(run));
  // The profile columns are also checked value by value: curves 1, 2 and 4 draw from V[i][1],
  // V[i][2] and WD[i][1].
  for (int i = 1; i <= run.N5; ++i) {
    EXPECT_EQ(window.D[i], run.D[i]);
    EXPECT_EQ(window.V[i][1], run.V[i][1]);    // curve 1
    EXPECT_EQ(window.V[i][2], run.V[i][2]);    // curve 2
    EXPECT_EQ(window.WD[i][1], run.WD[i][1]);  // curve 4
  }

  relay::RunRequest request;
  request.model_name = "Bratu";
  request.model_dir = "/p/Bratu";
  request.NDIM = 2;
  request.NPAR = 1;
  request.NMAX = 200;
  request.NBIF = 1000;
  request.sets.method.SetSize(3, 2);
  request.sets.method.Cell(1, 1) = "  100";
  request.sets.graph.line[5] = "1.0";
  request.initial_table_path = "/p/fTABL.rsl";
  request.write_csv = true;
  request.accuracy.precise = true;
  request.notices_do_not_stop = true;
  const Frame encoded = relay::EncodeRunRequest(request);
  // Re-encoding the decoded request gives the original bytes, so every field survives; the next
  // line shows that a cell keeps its leading blanks.
  EXPECT_EQ(relay::EncodeRunRequest(relay::DecodeRunRequest(encoded)).payload, encoded.payload);
  EXPECT_EQ(relay::DecodeRunRequest(encoded).sets.method.Cell(1, 1), "  100");

  const SpecialMark mark{"switch", 2, 3.5, 9, true, 3.51, 1e-8};
  const SpecialMark back = relay::DecodeSpecialPoint(relay::EncodeSpecialPoint(mark));
  EXPECT_EQ(back.kind, mark.kind);
  EXPECT_EQ(back.number, mark.number);
  EXPECT_EQ(back.q, mark.q);
  EXPECT_EQ(back.step_after, mark.step_after);
  EXPECT_EQ(back.estimated, mark.estimated);
  EXPECT_EQ(back.extrapolated, mark.extrapolated);
  EXPECT_EQ(back.error_estimate, mark.error_estimate);

  int flag = 0;
  // The number given to TextFrame comes back through the flag pointer beside the text.
  EXPECT_EQ(relay::FrameText(relay::TextFrame(FrameKind::kNotice, " Solution # 1", 1), &flag),
            " Solution # 1");
  EXPECT_EQ(flag, 1);
  const relay::InputBoxText box =
      relay::DecodeInputBox(relay::EncodeInputBox({"   NBIF = 9", "   Input dNEND: ", "0"}));
  EXPECT_EQ(box.caption + "|" + box.prompt + "|" + box.default_text,
            "   NBIF = 9|   Input dNEND: |0");
  const relay::RunReturned end = relay::DecodeEnd(relay::EndFrame(RunEnd::kStopped, 12));
  EXPECT_EQ(end.end, RunEnd::kStopped);
  EXPECT_EQ(end.step, 12);
  EXPECT_TRUE(relay::DecodeConfirmAnswer(relay::ConfirmAnswer(true)));
  EXPECT_FALSE(relay::DecodeConfirmAnswer(relay::ConfirmAnswer(false)));
  EXPECT_EQ(relay::DecodeInputAnswer(relay::InputAnswer(std::string("5"))), "5");
  EXPECT_EQ(relay::DecodeInputAnswer(relay::InputAnswer(std::nullopt)), std::nullopt);
  EXPECT_NO_THROW(relay::DecodeAcknowledgement(relay::Acknowledgement()));

  // The boxes the run sends are shown and answered.
  boxes.confirm_answers = {false};
  // With the host set to answer false, the confirm frame makes the client show the box, log it and
  // send exactly one reply carrying that answer.
  client.Handle(relay::TextFrame(FrameKind::kConfirm, "Go on?"));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(relay::DecodeConfirmAnswer(replies[0]));
  EXPECT_EQ(boxes.log, (std::vector<std::string>{"confirm: Go on?"}));
}

// Frames that cannot be taken, each with the error it is refused with.
TEST(Frames, FramesThatDoNotFitAreRefusedAndChangeNothing) {
  RunState run;
  FillRun(run, 20);
  // NDEL = 50 gives 51 nodes, more than the 20 the window was allocated for.
  RunState big;  // a run sized for more nodes than the window
  FillRun(big, 60);
  big.NDEL = 50;
  big.N5 = 51;
  PrepareRunRows(big, big.NDEL);
  RunState wide;  // a curve on a component the window does not have
  FillRun(wide, 20);
  // Component 5 is beyond the 2 components the window holds.
  wide.CurveComponent[2] = 5;
  // Dropping the last byte leaves a field incomplete.
  auto cut = [](Frame f) {
    f.payload.pop_back();
    return f;
  };
  // Four zero bytes after the last field make the frame longer than its fields.
  auto longer = [](Frame f) {
    f.payload += std::string(4, '\0');
    return f;
  };
  // Overwrites the four bytes at offset at with v in the machine's byte order.
  auto with_int = [](Frame f, std::size_t at, std::int32_t v) {
    f.payload.replace(at, sizeof v, reinterpret_cast<const char*>(&v), sizeof v);
    return f;
  };
  const Frame multiplicity = relay::EncodeMultiplicity(run, 0);
  // The "from" field follows the counters and the view.
  const std::size_t from_at =
      multiplicity.payload.size() - 3 * (4 + 8 * static_cast<std::size_t>(run.ISTEP + 2)) - 4;
  const struct Case {
    const char* name;
    Frame frame;
    const char* error;
  } cases[] = {
      {"component cut short", cut(relay::EncodeComponent(run)), msg::kFrameEndedEarly},
      {"component with bytes after its fields", longer(relay::EncodeComponent(run)),
       msg::kFrameTooLong},
      {"component of more nodes than the window holds", relay::EncodeComponent(big),
       msg::kFrameDoesNotFit},
      {"component on a column the window does not have", relay::EncodeComponent(wide),
       msg::kFrameDoesNotFit},
      {"multiplicity cut short", cut(multiplicity), msg::kFrameEndedEarly},
      {"multiplicity from beyond the arrays", with_int(multiplicity, from_at, 1000),
       msg::kFrameDoesNotFit},
      {"readouts of more nodes than the window holds", relay::EncodeReadouts(big),
       msg::kFrameDoesNotFit},
      {"readouts with bytes after their fields", longer(relay::EncodeReadouts(run)),
       msg::kFrameTooLong},
      {"special point cut short", cut(relay::EncodeSpecialPoint({"given", 1, 2.0, 3})),
       msg::kFrameEndedEarly},
      {"end of an unknown kind", with_int(relay::EndFrame(RunEnd::kPlanned, 3), 0, 99),
       msg::kFrameValueOutOfRange},
      {"notice with bytes after its text", longer(relay::TextFrame(FrameKind::kNotice, "x")),
       msg::kFrameTooLong},
      {"a frame of an unknown kind", Frame{static_cast<FrameKind>(40), {}}, msg::kUnknownFrameKind},
  };
  // Each case gets a fresh window, preloaded with a component and a multiplicity frame, so the
  // snapshot taken before the refused frame has real content to compare against.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState window;
    AllocateRunArrays(window, 2, 1, 20, 30);
    RecordingHost boxes;
    NoDisplay display;
    relay::RelayClient client(window, boxes, display, [](const Frame&) {});
    client.Handle(relay::EncodeComponent(run));
    client.Handle(relay::EncodeMultiplicity(run, 0));
    const std::string before = Snapshot(window);
    EXPECT_EQ(ErrorText([&] { client.Handle(c.frame); }), c.error);
    EXPECT_EQ(Snapshot(window), before);
    EXPECT_TRUE(boxes.log.empty());
    // Even the end frame of an unknown kind must not mark the run as ended.
    EXPECT_FALSE(client.outcome().ended);
  }

  // Requests and answers that the run cannot take.
  relay::RunRequest request;
  Frame bad_flag = relay::EncodeRunRequest(request);
  // Only the values 0 and 1 are taken for this flag.
  bad_flag = with_int(bad_flag, bad_flag.payload.size() - 4, 7);  // notices_do_not_stop = 7
  EXPECT_EQ(ErrorText([&] { relay::DecodeRunRequest(bad_flag); }), msg::kFrameValueOutOfRange);
  EXPECT_EQ(ErrorText([&] { relay::DecodeRunRequest(cut(relay::EncodeRunRequest(request))); }),
            msg::kFrameEndedEarly);
  // An acknowledgement is a frame of another kind, so no request can be read from it.
  EXPECT_EQ(ErrorText([&] { relay::DecodeRunRequest(relay::Acknowledgement()); }),
            msg::kNoRunRequest);
  EXPECT_EQ(ErrorText([&] { relay::DecodeConfirmAnswer(relay::EncodeReadouts(run)); }),
            msg::kBoxNotAnswered);
  // The confirm answer carries a payload, while an acknowledgement carries none.
  EXPECT_EQ(ErrorText([&] { relay::DecodeAcknowledgement(relay::ConfirmAnswer(true)); }),
            msg::kFrameTooLong);

  // A stream that is not made of frames: a header of an impossible kind.
  std::string stream = relay::EncodeFrame({static_cast<FrameKind>(0), "x"});
  // Kind 0 in the header is refused before any payload is read.
  Frame taken;
  EXPECT_EQ(ErrorText([&] { relay::TakeFrame(stream, taken); }), msg::kNotAFrame);
}

}  // namespace
}  // namespace bl::test
