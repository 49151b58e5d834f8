#pragma once
// Looking at files by what they are rather than by how they are named:
// the file a name leads to (links followed), the first bytes of a regular
// file, and writing straight into what is no regular file (a FIFO, a
// terminal, a device such as /dev/null).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarmel::platform {

// A file itself: two names of the same file have the same identity.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The file `path` leads to, links followed; nothing when there is none.
std::optional<FileIdentity> file_identity(const std::string& path);

// Up to `count` first bytes of `path` when it is a regular file (looked at
// before it is opened, so that no device is ever opened); empty otherwise.
std::string file_head(const std::string& path, std::size_t count);

// What an output name leads to, links followed.
enum class OutputKind { missing, regular, directory, other };
OutputKind output_kind(const std::string& path);

// What the last name of `path` is, a link at its end not followed: the
// writer looks once, and follows a link itself only when there is one.
enum class NameKind { missing, regular, directory, link, other };
NameKind name_kind(const std::string& path);

// Writes `bytes` to the new file `temporary` (never an existing one, nor
// through a link) and renames it to `target`. False, with the reason and
// whether the temporary name was already taken, when it could not; the
// temporary file is gone then.
bool write_and_rename(const std::string& temporary, const std::string& target,
                      const std::vector<std::uint8_t>& bytes, std::string& error, bool& taken);

// Makes `target`, where nothing is yet, holding `bytes`: they are written
// into a file with no name in `target`'s directory, which then takes the
// name. The file appears whole or not at all, and a program stopped half
// way leaves nothing behind. `unsupported` when that cannot be done here
// (a file system without unnamed files, no /proc) and `taken` when the
// name came to be used meanwhile: nothing is made then, and the caller
// goes through a temporary name instead. `failed`, with the reason, when
// the bytes could not be written. `ways` remembers, from one file to the
// next, which ways the system turned down, so that each is tried once.
enum class NewFile { made, failed, taken, unsupported };
struct NewFileWays {
  bool unnamed = true;        // files with no name at all
  bool by_descriptor = true;  // naming one by its descriptor alone
};
NewFile write_new(const std::string& target, const std::vector<std::uint8_t>& bytes,
                  NewFileWays& ways, std::string& error);

// Writes `bytes` into the existing non-regular file `path`: opened for
// writing only, never created or truncated. An open or a write that a stop
// signal interrupts fails. False, with the reason, when it could not.
bool write_into(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error);

}  // namespace quarmel::platform
