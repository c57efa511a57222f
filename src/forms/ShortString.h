// A byte string of at most 255 characters. Every assignment and append cuts at the capacity,
// so no cut can be forgotten anywhere texts are built from received or file data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vxf {

class ShortString {
 public:
  static constexpr std::size_t kCapacity = 255;

  ShortString() = default;
  ShortString(std::string_view text) : text_(text.substr(0, kCapacity)) {}       // NOLINT: implicit by design
  ShortString(const char* text) : ShortString(std::string_view(text)) {}         // NOLINT
  ShortString(const std::string& text) : ShortString(std::string_view(text)) {}  // NOLINT

  ShortString& operator=(std::string_view text) {
    text_.assign(text.substr(0, kCapacity));
    return *this;
  }
  ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }
  ShortString& operator=(const char* text) { return *this = std::string_view(text); }
  ShortString& operator+=(std::string_view text) {
    std::size_t room = kCapacity - text_.size();
    text_.append(text.substr(0, room));
    return *this;
  }
  ShortString& operator+=(char c) {
    if (text_.size() < kCapacity) text_.push_back(c);
    return *this;
  }
  friend ShortString operator+(ShortString left, std::string_view right) { return left += right; }

  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  bool full() const { return text_.size() == kCapacity; }
  char operator[](std::size_t i) const { return text_[i]; }
  void clear() { text_.clear(); }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace vxf
