#pragma once
// The runtime services over the host's file system. One drive, C:, stands
// for the host's root directory; paths take `\` or `/`; names are kept
// whole, long and in their own case; wildcards match as DOS matches them,
// ignoring case; only regular files open (a name is looked at before it is
// opened, or was just listed as a regular file, so that no device is ever
// opened), and nothing ever blocks on a FIFO or a device.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime.h"

namespace quarmel::platform {

struct HostOptions {
  // The directory relative paths start from, as a host path ("/home/me").
  // Empty: the process's working directory, asked at each use.
  std::string working_dir = {};
  // Whether standard output takes UTF-8. Unset: decided from the locale and
  // whether standard output is a terminal (UTF-8 when it is not one).
  std::optional<bool> console_utf8 = {};
  // The most bytes a stream reads from one file; a file with more fails
  // with Stream::kTooBig. 0: no limit (the viewer plays any size).
  std::uint64_t read_limit = 0;
};

class HostRuntime : public Runtime {
 public:
  explicit HostRuntime(Keyboard& keyboard, HostOptions options = {});

  std::unique_ptr<Stream> fopen(const std::string& name, const char* mode) override;
  // The same for reading a file that a directory listing showed as a
  // regular file of its own (not a link): opened without a look first.
  std::unique_ptr<Stream> fopen_listed(const std::string& name);
  int findfirst(const std::string& pattern, ffblk* blk, int attrib) override;
  int getdisk() override { return 2; }  // C:
  int getcurdir(int drive, std::string& dir) override;
  PathLimits limits() const override { return kHostLimits; }
  // UTF-8 names as code page 437, `?` for what it lacks.
  std::string screen_text(const std::string& name) const override;
  // Code page 437 text as the console shows it: UTF-8 on a UTF-8 console.
  std::string console_text(const std::string& cp437) const override;

  // The host path a program path names ("C:\a\b" -> "/a/b", "x.vdt" ->
  // "<working dir>/x.vdt"), or nothing when it names another drive.
  std::optional<std::string> host_path(const std::string& path) const;
  // The other way: an absolute host path behind the drive C: ("/a/b" ->
  // "C:/a/b"); anything else unchanged.
  std::string program_path(const std::string& host) const override;

 private:
  std::string working_dir() const;
  // The stream of an opened file `fd` if it is a regular file; otherwise
  // nothing, `fd` closed. -1 gives nothing.
  std::unique_ptr<Stream> stream_of(int fd) const;

  HostOptions options_;
  bool console_utf8_;
};

}  // namespace quarmel::platform
