// The frames that a run in its own process exchanges with the window that
// shows it. A frame is a kind, a payload length (both 32-bit, host order: the
// two processes are the same program on the same machine) and the payload.
// Numbers travel as their bytes, so the window draws from the very doubles
// that the run computed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bl::relay {

enum class FrameKind : std::uint32_t {
  // window -> run
  kRunRequest = 1,  // what to run (RunRequest)
  kAnswer = 2,      // the answer to a box that the run waits for
  // run -> window, in the order the run produces them
  kClearMultiplicity = 10,
  kComponent = 11,     // the accepted point's profile and the diagram scales
  kMultiplicity = 12,  // the multiplicity path up to the accepted point
  kReadouts = 13,
  kSpecialPoint = 14,
  kMessage = 15,  // the boxes: the run waits for kAnswer after each
  kError = 16,
  kNotice = 17,
  kConfirm = 18,
  kInput = 19,
  kSyntax = 20,
  kEnd = 21,           // the run returned: its RunEnd and last step
  kNoticePassed = 22,  // a solution-found notice that does not wait for OK
  // written by the supervising process after the run's process ended
  kDied = 30,     // a fault ended the run: the text to show
  kStopped = 31,  // the run was stopped: the text to show
};

struct Frame {
  FrameKind kind{};
  std::string payload;
};

// The bytes of a frame: header and payload.
std::string EncodeFrame(const Frame& f);
// Takes the first complete frame off the front of buffer; false when the
// buffer does not hold one yet. Throws Error when a header is impossible
// (the stream is not ours).
bool TakeFrame(std::string& buffer, Frame& out);
inline constexpr std::size_t kFrameHeaderSize = 8;
// The payload length in a frame header (8 bytes).
std::uint32_t PayloadLength(std::string_view header);

// Builds a payload.
class PayloadWriter {
 public:
  void Int(std::int32_t v) { Raw(&v, sizeof v); }
  void Double(double v) { Raw(&v, sizeof v); }
  void Put(std::int32_t v) { Int(v); }
  void Put(double v) { Double(v); }
  void Doubles(const double* v, std::size_t n) {
    Int(static_cast<std::int32_t>(n));
    Raw(v, n * sizeof(double));
  }
  void Text(const std::string& s) {
    Int(static_cast<std::int32_t>(s.size()));
    Raw(s.data(), s.size());
  }
  std::string& bytes() { return bytes_; }

 private:
  void Raw(const void* p, std::size_t n) {
    if (n) bytes_.append(static_cast<const char*>(p), n);
  }
  std::string bytes_;
};

// Reads a payload in the order it was written; throws Error when it is
// shorter than what is read.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
  std::int32_t Int();
  double Double();
  void Get(std::int32_t& v) { v = Int(); }
  void Get(double& v) { v = Double(); }
  // n doubles into out[0..n-1] when n <= capacity; returns n. Throws Error
  // when n exceeds capacity.
  std::size_t Doubles(double* out, std::size_t capacity);
  std::string Text();
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  void Raw(void* p, std::size_t n);
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace bl::relay
