// How the program creates the files it writes: never through a symbolic link planted where the
// file should be, with modes of its own rather than whatever the umask allows, and, for the files
// a job prepares for the unit, under a private name that no other job can read half-written.
#pragma once

#include <string>
#include <string_view>

namespace vxf {

// Modes of the files the program creates: its own logs private, images readable by others.
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kSharedFileMode = 0644;

// Opens `path` for writing (reading too when `readWrite`), creating it with exactly `mode` when
// it is not there, emptying it when `truncate`, appending when `append`. A symbolic link (on
// Windows a reparse point) at `path` is refused rather than followed. Returns the descriptor;
// throws InOutError.
int OpenForWriting(const std::string& path, unsigned mode, bool readWrite, bool truncate, bool append);

// Opens an existing file for reading; -1 with errno set when it cannot be. On Windows others may
// still rename or delete the file meanwhile, as they may on POSIX systems, so that a finished file
// can be replaced while a job reads its own copy.
int OpenForReading(const std::string& path);

// Creates a new file beside `target` under a name no other file has (created exclusively, so
// never through a link) and returns its descriptor; `temporaryPath` receives its name. The file
// is empty, readable and writable, with `mode`.
int CreatePrivateBeside(const std::string& target, unsigned mode, std::string& temporaryPath);

// Puts the file `from` in place of `target`, in one step: a reader of `target` sees either the
// file that was there or the new one whole. A link at `target` is replaced, not followed. False,
// with errno set, when the system refuses (on Windows, a `target` another program holds open).
bool ReplaceFile(const std::string& from, const std::string& target);

// Why a directory the program keeps its files in must not be used, or empty when it may be: one
// that every user can write and that lacks the sticky bit lets another user swap a file for a link
// between the program's steps.
std::string UnsafeDirectoryReason(const std::string& directory);

// The file name of `path`, without its directory.
std::string_view FileNameOf(std::string_view path);

}  // namespace vxf
