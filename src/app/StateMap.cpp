/*
 * Two fixed tables describe the job state machine. The first maps each UploadState number to the
 * step group that runs it, the progress phase it reports, a short description and the states it
 * can lead to. The second lists the states that buttons and the file choice write to start a job.
 * FindState does the lookup. RunStepOf uses it to dispatch a tick's step, and PhaseOfState uses it
 * to give RunStep and JobUnderWay their phase, so a state added here also needs a case in its
 * owner's Run...Step. Otherwise RunStepOf throws logic_error.
 */
#include "app/StateMap.h"

#include <algorithm>

namespace vxf {

namespace {

using enum StepOwner;
using P = JobPhase;

// Entries are grouped by job path, not sorted by number, so lookups scan the whole table. Owner
// None means RunStepOf runs nothing for that state. State 0 is idle, and state 68 is only passed
// through inside state 67's step. The phase of the factory job's state 541 is PortOpening, which
// keeps JobUnderWay false while the jumper instructions wait for Proceed. That is why Close needs
// no confirmation at that point.
constexpr StateEntry kStates[] = {
    {0, None, P::Idle, "idle: no step runs; the buttons start the jobs", {}},

    // Both jobs open the port first.
    {5, PortOpening, P::PortOpening, "check the port box and the rate, open the port", {6}},
    {6, PortOpening, P::PortOpening, "wait up to 1 s for the port to open", {10, 9, 541}},
    {9, PortOpening, P::PortOpening, "factory job: the port did not open, say why", {}},
    {10, PortOpening, P::PortOpening, "software upload: say whether the port opened, offer Choose File", {}},

    // Preparing the chosen file.
    {101, Preparation, P::Preparation, "the chosen file does not exist", {}},
    {102, Preparation, P::Preparation, "the chosen file's extension is not one the utility takes", {}},
    {104, Preparation, P::Preparation, "Intel HEX: empty the flat image", {112}},
    {112, Preparation, P::Preparation, "Intel HEX: convert the file into the flat image", {123}},
    {123, Preparation, P::Preparation, "create the block file", {124}},
    {124, Preparation, P::Preparation, "convert the flat image into block records and the trailer", {42}},
    {42, Preparation, P::Preparation, "show the ready panel with the estimate", {}},

    // The software upload's dialogue with the unit's boot loader; the factory job's flash code
    // goes up through it too.
    {44, SoftwareUpload, P::Handshake, "send \"U\"", {45}},
    {45, SoftwareUpload, P::Handshake, "wait for \"READY\", sending \"U\" each tick", {54, 99}},
    {54, SoftwareUpload, P::Handshake, "send \"GO\"", {55}},
    {55, SoftwareUpload, P::Erase, "wait for \"ERASING\" (\"GO\" again after \"INVALID START\")", {56, 57, 99}},
    {56, SoftwareUpload, P::Erase, "judge the erase's first line", {57}},
    {57, SoftwareUpload, P::Erase, "wait for the erase's report", {58, 66, 99}},
    {58, SoftwareUpload, P::Erase, "judge the erase's report", {57, 59, 66}},
    {59, SoftwareUpload, P::Erase, "wait for the block an erase error names", {60, 99}},
    {60, SoftwareUpload, P::Erase, "report the erase error's block, wait on", {57}},
    {66, SoftwareUpload, P::Transfer, "rewind the block file, show the gauge", {67}},
    {67,
     SoftwareUpload,
     P::Transfer,
     "wait for the unit's request (answered as soon as it arrives)",
     {68, 73, 83, 999}},
    {68, None, P::Transfer, "a request line taken, judged in the same step", {67, 73, 83, 999}},
    {999, SoftwareUpload, P::Transfer, "no request understood: the current record again, or give up", {67}},
    {73, SoftwareUpload, P::Transfer, "send \"UPLOAD DONE\"", {74}},
    {74, SoftwareUpload, P::Transfer, "wait for \"THANK YOU\"", {73, 75, 99}},
    {83, SoftwareUpload, P::Report, "the unit said \"UPLOAD FAILED\": halt report", {}},
    {99, SoftwareUpload, P::Report, "a reply wait timed out: time-out report", {}},

    // After the thanks: the restarted unit's checksum.
    {75, Verification, P::Restart, "read the trailer's checksum; query the unit or report", {76, 82, 599}},
    {76, Verification, P::Restart, "let the unit restart (4.5 s) at 9600 baud", {77}},
    {77, Verification, P::Verify, "send \"<0000/SWR?\" to release the unit's loader", {78}},
    {78, Verification, P::Verify, "wait for \"SWR=\", asking again up to 20 times", {77, 79, 99}},
    {79, Verification, P::Verify, "send \"<0000/FCS?\"", {80}},
    {80, Verification, P::Verify, "wait for the unit's checksum, asking again up to 5 times", {79, 81, 99}},
    {81, Verification, P::Verify, "compare the unit's checksum with the file's", {79, 82}},
    {82, Verification, P::Report, "final report with the upload time", {}},

    // The factory bootstrap upload: the chip's bootstrap loader at 19200 baud.
    {541, Bootstrap, P::PortOpening, "port open: jumper instructions, wait for Proceed", {}},
    {544, Bootstrap, P::Bootstrap, "send the zero byte", {545}},
    {545, Bootstrap, P::Bootstrap, "wait for the chip's identification byte", {544, 546}},
    {546, Bootstrap, P::Bootstrap, "send Loader 1", {548}},
    {548, Bootstrap, P::Bootstrap, "wait for Loader 1's acknowledgement", {550}},
    {550, Bootstrap, P::Bootstrap, "send Loader 2", {552}},
    {552, Bootstrap, P::Bootstrap, "wait for Loader 2's acknowledgement, send the first line", {568}},
    {568, Bootstrap, P::Bootstrap, "send the bootstrap image line by line, each acknowledged", {571}},

    // Then the flash code, through the software upload's dialogue at 38400 baud.
    {571, FlashCode, P::FlashCode, "bootstrap complete: change to 38400 baud", {572}},
    {572, FlashCode, P::FlashCode, "discard what the line holds", {573}},
    {573, FlashCode, P::FlashCode, "empty the flash code's flat image in AppDir", {574}},
    {574, FlashCode, P::FlashCode, "discard what the line holds", {575}},
    {575, FlashCode, P::FlashCode, "convert the flash code into the flat image", {576}},
    {576, FlashCode, P::FlashCode, "make the block file, then the upload begins", {44}},
    {599, FlashCode, P::Report, "factory completion report; remove the temporary files", {}},
};

// These are the states written from outside a tick. State 0 is written by Go Back to Start. It is
// also reached when a port number or rate is refused, because AbandonPortOpening calls
// BtnBackToStartClick.
constexpr StateEntryPoint kEntryPoints[] = {
    {5, "Software Upload and Factory Bootstrap Upload"},
    {101, "Choose File: the file does not exist"},
    {102, "Choose File: an extension the utility does not take"},
    {104, "Choose File: an Intel HEX file"},
    {123, "Choose File: a flat binary image"},
    {42, "Choose File: a block file; Repeat Upload"},
    {44, "Start Upload"},
    {544, "Proceed"},
    {0, "Go Back to Start; a port box or rate refused"},
};

}  // namespace

// Each phase gets a short lowercase name. Two phases can share the same number range and still
// have different names: Preparation covers 101 to 124 and also 42.
std::string_view PhaseName(JobPhase phase) {
  switch (phase) {
    case P::Idle: return "idle";
    case P::PortOpening: return "port";
    case P::Preparation: return "preparation";
    case P::Handshake: return "handshake";
    case P::Erase: return "erase";
    case P::Transfer: return "transfer";
    case P::Restart: return "restart";
    case P::Verify: return "verify";
    case P::Bootstrap: return "bootstrap";
    case P::FlashCode: return "flash code";
    case P::Report: return "report";
  }
  // This line is reached only for a value outside the enumerators, such as one made by a cast.
  // Such a value is reported the same way as Idle.
  return "idle";
}

// The span views the constexpr table directly, so it stays valid for the whole program.
std::span<const StateEntry> StateMap() { return kStates; }

std::span<const StateEntryPoint> StateEntryPoints() { return kEntryPoints; }

// The search is linear and returns the first entry whose number matches. FindState(68) returns the
// None-owned entry, so RunStepOf returns without running a step. FindState(7) returns null, and
// RunStepOf also does nothing then.
const StateEntry* FindState(std::int16_t number) {
  const StateEntry* found = std::find_if(std::begin(kStates), std::end(kStates),
                                         [number](const StateEntry& entry) { return entry.number == number; });
  return found == std::end(kStates) ? nullptr : found;
}

// An unmapped number gives Idle, the same as state 0. RunStep's phase-change check then leaves
// Progress.phase as it was, and JobUnderWay returns false.
JobPhase PhaseOfState(std::int16_t number) {
  const StateEntry* entry = FindState(number);
  return entry ? entry->phase : JobPhase::Idle;
}

}  // namespace vxf
