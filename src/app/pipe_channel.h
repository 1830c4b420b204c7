// The run's end of the connection to the window: frames are read from one
// file descriptor and written to another (the run's standard input and a
// copy of its standard output).
#pragma once

#include "relay/relay_host.h"

namespace bl {

class PipeChannel : public relay::Channel {
 public:
  PipeChannel(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {}
  void Send(const relay::Frame& f) override;
  relay::Frame Receive() override;
  bool Closed() const override { return closed_; }

 private:
  int in_, out_;
  bool closed_ = false;  // the window closed its end
};

// Makes a private copy of standard output for the frames and points standard
// output at standard error, so that whatever a model writes cannot mix with
// the frames. Returns the copy's descriptor.
int TakeStandardOutputForFrames();

}  // namespace bl
