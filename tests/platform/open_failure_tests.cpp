/*
 * Tests DescribeOpenFailure, which turns the errno of a failed device open into a driver code and
 * a message naming the device, its COM number and what the user should do. Missing, non-serial and
 * forbidden devices give IE_HARDWARE; a busy device gives IE_OPEN. The port map path and the group
 * name are passed in and echoed into the advice. An optional PortHolder adds the name and process
 * id of the program using the port, leaving out whichever part is unknown.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "platform/OpenFailure.h"
#include "serial/CommDriver.h"

namespace vxf {
namespace {

// Each entry in words must appear somewhere in the text; their order is not checked.
struct FailureCase {
  int error;
  int code;
  std::vector<std::string> words;
};

TEST(OpenFailure, EachCauseGetsItsCodeAndTellsWhatToDo) {
  // The map path is only quoted in the messages; no file is read.
  const std::string device = "/dev/ttyUSB0", map = "/home/ann/.config/vxfflash/ports";
  const FailureCase cases[] = {
      {ENOENT, IE_HARDWARE, {"/dev/ttyUSB0 (COM 3) does not exist", "connect the adapter", "map COM 3", map}},
      {ENODEV, IE_HARDWARE, {"no serial port behind /dev/ttyUSB0 (COM 3)", map}},
      {ENXIO, IE_HARDWARE, {"no serial port behind /dev/ttyUSB0 (COM 3)", map}},
      {EIO, IE_HARDWARE, {"no serial port behind /dev/ttyUSB0 (COM 3)", map}},
      {EACCES,
       IE_HARDWARE,
       {"No permission to open /dev/ttyUSB0 (COM 3)", "uucp group", "sudo usermod -aG uucp $USER", "log in again"}},
      {EPERM, IE_HARDWARE, {"No permission to open /dev/ttyUSB0 (COM 3)", "uucp group"}},
      {EBUSY, IE_OPEN, {"/dev/ttyUSB0 (COM 3) is in use by another program", "try again"}},
      {EWOULDBLOCK, IE_OPEN, {"/dev/ttyUSB0 (COM 3) is in use by another program"}},
      {ENOTTY, IE_HARDWARE, {"/dev/ttyUSB0 (COM 3) is not a serial port", map}},
      {EISDIR, IE_HARDWARE, {"/dev/ttyUSB0 (COM 3) cannot be opened", "directory", map}},
  };
  for (const auto& c : cases) {
    // The group name is an argument, so the EACCES advice quotes it in the usermod command.
    OpenFailure failure = DescribeOpenFailure(c.error, device, 3, map, "uucp");
    EXPECT_EQ(failure.code, c.code) << failure.text;
    for (const std::string& words : c.words)
      EXPECT_NE(failure.text.find(words), std::string::npos) << "'" << words << "' missing in: " << failure.text;
  }
}

TEST(OpenFailure, AHolderThatIsKnownIsNamed) {
  const std::string map = "/home/ann/.config/vxfflash/ports";
  // The holder cases go from fully known, to process id only, to default-constructed; the message
  // shrinks to match.
  const std::pair<PortHolder, std::string> cases[] = {
      {{4711, "minicom"},
       "/dev/ttyUSB0 (COM 3) is in use by another program (minicom, process 4711): close that program"},
      {{4711, ""}, "/dev/ttyUSB0 (COM 3) is in use by another program (process 4711): close that program"},
      {{}, "/dev/ttyUSB0 (COM 3) is in use by another program: close that program"},
  };
  for (const auto& [holder, words] : cases)
    for (int error : {EBUSY, EWOULDBLOCK}) {
      OpenFailure failure = DescribeOpenFailure(error, "/dev/ttyUSB0", 3, map, "dialout", holder);
      EXPECT_EQ(failure.code, IE_OPEN);
      EXPECT_NE(failure.text.find(words), std::string::npos) << failure.text;
    }
}

}  // namespace
}  // namespace vxf
