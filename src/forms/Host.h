// What a form needs from its surroundings: the message loop, modal boxes, help, the clock.
// The window provides it with Qt, the command line with its own loop, tests with fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vxf {

class TForm;

enum class MessageKind { mtError, mtInformation, mtWarning };

// A time of day, without date, to the millisecond.
struct TimeOfDay {
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  std::int32_t MillisecondsSinceMidnight() const { return ((Hour * 60 + Minute) * 60 + Second) * 1000 + Millisecond; }
};

class Host {
 public:
  virtual ~Host() = default;

  // Handles every pending message (received-data notifications, clicks) until none is left.
  virtual void ProcessMessages() = 0;
  // Queues a message for the loop: it runs at the next ProcessMessages, never inside Post.
  virtual void Post(std::function<void()> message) = 0;
  // A modal box with a single OK button.
  virtual void ShowMessage(std::string_view text, MessageKind kind) = 0;
  // A modal question with Yes and No buttons; true for Yes. The loop goes on serving the port
  // and the timer while it is open. A host with no operator to ask (the command line) answers No.
  virtual bool AskYesNo(std::string_view /*question*/) { return false; }
  // Opens the help topics at a context number.
  virtual void ShowHelp(int context) = 0;
  // Shows a form modally and returns its modal result (1 OK, 2 Cancel).
  virtual int ShowModal(TForm& form) = 0;
  // Closes the main window; the program ends.
  virtual void CloseMainWindow() = 0;
  // The local time of day, and its text in the user's long time format.
  virtual TimeOfDay Now() = 0;
  virtual std::string LongTimeText(const TimeOfDay& time) = 0;
  // The decimal separator of the user's regional settings.
  virtual char DecimalSeparator() { return '.'; }
};

}  // namespace vxf
