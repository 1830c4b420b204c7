/*
 * Carries relay frames over POSIX file descriptors. Send encodes a frame and writes all its bytes.
 * Receive reads the fixed-size header, takes the payload length from it, reads exactly that many
 * further bytes, then decodes the frame. A short read marks the channel closed before throwing, so
 * Closed reports it afterwards. TakeStandardOutputForFrames keeps a duplicate of standard output
 * for the frames and redirects the original to standard error.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/pipe_channel.h"
#include "common/error.h"
#include "common/messages.h"

namespace bl {

namespace {

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Error(msg::WindowGone(strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
}

// False when the other end has closed the pipe.
bool ReadAll(int fd, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes read means end of file: the other end has closed.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void PipeChannel::Send(const relay::Frame& f) { WriteAll(out_, relay::EncodeFrame(f)); }

relay::Frame PipeChannel::Receive() {
  std::string bytes(relay::kFrameHeaderSize, '\0');
  bool whole = ReadAll(in_, bytes.data(), bytes.size());
  if (whole) {
    const std::uint32_t size = relay::PayloadLength(bytes);
    bytes.resize(relay::kFrameHeaderSize + size);
    whole = ReadAll(in_, bytes.data() + relay::kFrameHeaderSize, size);
  }
  if (!whole) {
    closed_ = true;
    throw Error(msg::kWindowGone);
  }
  relay::Frame f;
  if (!relay::TakeFrame(bytes, f)) throw Error(msg::kIncompleteFrame);
  return f;
}

int TakeStandardOutputForFrames() {
  const int frames = dup(STDOUT_FILENO);
  if (frames < 0) throw Error(msg::kCannotKeepOutput);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return frames;
}

}  // namespace bl
