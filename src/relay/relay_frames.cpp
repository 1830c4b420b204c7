/*
 * Turns frames into bytes and back. EncodeFrame writes an 8-byte header (kind, then payload
 * length, each a host-order uint32) in front of the payload. TakeFrame takes complete frames off
 * the front of a growing receive buffer and leaves a partial frame in place for a later call.
 * PayloadReader walks a payload with one cursor, so fields must be read in the order PayloadWriter
 * wrote them. Each read checks the bytes that are left and throws Error rather than read past the
 * end.
 */
#include "relay/relay_frames.h"

#include <cstring>

#include "common/error.h"
#include "common/messages.h"

namespace bl::relay {

namespace {
// No frame of a run comes near this: a profile of 30000 components at
// 100000000 nodes is refused long before (memory check at Work).
constexpr std::uint32_t kLargestPayload = 1u << 30;
constexpr std::uint32_t kLargestKind = 64;
}  // namespace

std::string EncodeFrame(const Frame& f) {
  std::string out(kFrameHeaderSize, '\0');
  const auto kind = static_cast<std::uint32_t>(f.kind);
  const auto size = static_cast<std::uint32_t>(f.payload.size());
  std::memcpy(out.data(), &kind, 4);
  std::memcpy(out.data() + 4, &size, 4);
  out += f.payload;
  return out;
}

std::uint32_t PayloadLength(std::string_view header) {
  std::uint32_t size = 0;
  std::memcpy(&size, header.data() + 4, 4);
  return size;
}

bool TakeFrame(std::string& buffer, Frame& out) {
  if (buffer.size() < kFrameHeaderSize) return false;
  std::uint32_t kind = 0;
  std::memcpy(&kind, buffer.data(), 4);
  const std::uint32_t size = PayloadLength(buffer);
  // The header is checked before the length test below, so an impossible header throws at once.
  // Without this, TakeFrame would keep returning false while it waited for up to 1 GiB of payload.
  if (kind == 0 || kind > kLargestKind || size > kLargestPayload) throw Error(msg::kNotAFrame);
  if (buffer.size() < kFrameHeaderSize + size) return false;
  out.kind = static_cast<FrameKind>(kind);
  out.payload.assign(buffer, kFrameHeaderSize, size);
  buffer.erase(0, kFrameHeaderSize + size);
  return true;
}

void PayloadReader::Raw(void* p, std::size_t n) {
  if (n == 0) return;
  // Written as a subtraction because pos_ only ever advances by at most the remaining bytes, so
  // bytes_.size() - pos_ never wraps.
  if (n > bytes_.size() - pos_) throw Error(msg::kFrameEndedEarly);
  std::memcpy(p, bytes_.data() + pos_, n);
  pos_ += n;
}

std::int32_t PayloadReader::Int() {
  std::int32_t v = 0;
  Raw(&v, sizeof v);
  return v;
}

double PayloadReader::Double() {
  double v = 0;
  Raw(&v, sizeof v);
  return v;
}

std::size_t PayloadReader::Doubles(double* out, std::size_t capacity) {
  const std::int32_t n = Int();
  // A negative or oversized count throws before any byte is copied, so out never receives more
  // than capacity doubles.
  if (n < 0 || static_cast<std::size_t>(n) > capacity) throw Error(msg::kFrameDoesNotFit);
  Raw(out, static_cast<std::size_t>(n) * sizeof(double));
  return static_cast<std::size_t>(n);
}

std::string PayloadReader::Text() {
  const std::int32_t n = Int();
  if (n < 0 || static_cast<std::size_t>(n) > bytes_.size() - pos_)
    throw Error(msg::kFrameEndedEarly);
  std::string s(bytes_.substr(pos_, static_cast<std::size_t>(n)));
  pos_ += static_cast<std::size_t>(n);
  return s;
}

}  // namespace bl::relay
