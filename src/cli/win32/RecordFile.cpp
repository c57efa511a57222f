// The job record's file on Windows: appending writes under LockFileEx, so that programs writing
// one record take turns and each line lands whole at the end.
#include <windows.h>

#include <stdexcept>

#include "cli/JobRecord.h"
#include "forms/win32/WideText.h"
#include "platform/win32/SerialDevice.h"

namespace vxf::cli {

namespace {

HANDLE HandleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  // On failure the name is empty. On success, size counts the characters without the terminator.
  if (!::GetComputerNameW(name, &size)) return {};
  return win32::ToUtf8(std::wstring_view(name, size));
}

RecordFile::RecordFile(std::string path) : path_(std::move(path)), jsonLines_(IsJsonLinesName(path_)) {
  // Append-only access puts each write at the file's current end, and the sharing flags let other
  // programs keep the same record open.
  HANDLE handle = ::CreateFileW(win32::ToWide(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::runtime_error("the record " + path_ + " cannot be opened: " + win32::SystemErrorText(::GetLastError()));
  // Only disk files are taken. The handle is closed here because a throwing constructor runs no
  // destructor.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    throw std::runtime_error("the record " + path_ + " is not a plain file");
  }
  file_ = reinterpret_cast<std::intptr_t>(handle);
}

RecordFile::~RecordFile() {
  if (file_ != -1) ::CloseHandle(HandleOf(file_));
}

std::string RecordFile::AppendLine(const std::string& header, const std::string& line) {
  HANDLE handle = HandleOf(file_);
  OVERLAPPED whole{};
  // Locks every byte, waiting while another holder has the lock; if locking fails, the line is
  // still written without it.
  bool locked = ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
  LARGE_INTEGER size{};
  std::string text = line;
  // The header goes only into an empty file, and the size is checked under the lock so that two
  // writers cannot both add it.
  if (!header.empty() && ::GetFileSizeEx(handle, &size) && size.QuadPart == 0) text = header + line;
  DWORD written = 0;
  bool wrote = ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // Read before UnlockFileEx can overwrite the last error.
  DWORD error = ::GetLastError();
  if (locked) ::UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
  if (!wrote) return win32::SystemErrorText(error);
  if (written != text.size())
    return "only " + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes written";
  // An empty result means the whole line was written.
  return {};
}

}  // namespace vxf::cli
