#include "cli/Usage.h"

namespace vxf::cli {

// Where the words differ between systems (how the ports are found, where the files are) both
// versions stand side by side, chosen as the program is compiled.

std::string UsageText() {
  return R"(Usage: vxfflash-cli COMMAND [OPTIONS] [FILE]
Runs the upload utility's jobs without its window: the same steps, checks and texts, with the
window's messages as lines on standard output, errors on standard error and the outcome in the
exit status.

Commands:
  convert FILE        prepare an Intel HEX file (.h86, .mcs) or a binary image (.bin) as the
                      window does, writing the .BIN and the .VXF block file beside it, and print
                      the block count, the image checksum and the upload time estimate (a .vxf
                      file is only counted)
  upload --port N FILE
                      a Software Upload of FILE (.vxf, .bin, .h86 or .mcs) into the unit on
                      COM N; give --port more than once to upload into several units at once
  factory --port N    a Factory Bootstrap Upload into the unit on COM N, which must have its
                      bootstrap jumpers fitted; at a terminal it waits for Enter once the unit is
                      switched on, otherwise it goes on at once
)"
#ifdef _WIN32
         R"(  ports               this computer's serial ports, whatever their numbers, as Device Manager
                      lists them under Ports (COM & LPT), a USB adapter's IDs and serial
                      number, and whether each can be opened
)"
#else
         R"(  ports               what COM 1 to 9 and the ports mapped above them are on this machine and
                      whether each can be opened, then the serial adapters plugged in that no COM port maps, each with the line
                      that names it in the port map by its stable /dev/serial/by-id name
)"
#endif
         R"(  help                this text (also --help, -h)

Options:
  --port N[,N...]     the unit's COM port, 1 to 256 (upload, factory); repeat it, or give a list
                      or a range (--port 1-16,20), for several units at once: each gets its own
                      job, progress and verdict
)"
#ifdef _WIN32
         R"(  --port COMn         the same as --port N; also \\.\COMn
)"
#else
         R"(  --port DEVICE       the unit on a device given by its path (/dev/serial/by-id/...), which
                      needs no port map; it ends a list, so give each path its own --port
)"
#endif
         R"(  --baud R            the upload's line rate: 300 to 57600, default 38400 (upload; convert:
                      the rate of the time estimate)
  --capture           write the capture log Capture.txt, as Enable Capture File does
  --app-dir DIR       keep the job's files in DIR instead of the program's directory (or
)"
#ifdef _WIN32
         R"(                      %LOCALAPPDATA%\vxfflash\ when that cannot be written to): Capture.txt,
                      the port memory commsUP.txt, the factory job's temporary files; with
                      several ports each job uses DIR\COMn-unit\
)"
#else
         R"(                      ~/.local/state/vxfflash/): Capture.txt, the port memory commsUP.txt, the
                      factory job's temporary files; with several ports each job uses DIR/COMn/
                      (a device's folder is named after it: DIR/ttyUSB0/)
)"
#endif
         R"(  --stall-timeout S   stop an upload whose unit stays silent during the transfer for about S
                      seconds (default 150, as the window does): the record goes again after
                      each 50 s of silence, and the job stops with "The unit stopped answering";
                      S is rounded to whole waits of 50 s (50 to 30000 s), said on stderr
  --json              tell each job's events as JSON lines on standard output instead of the
                      text (upload, factory): started, phase, progress, warning, resend and
                      verdict; see the README for their keys
  --record FILE       append a line for each job to FILE (upload, factory): CSV with a header
                      when the file is new, JSON lines when its name ends in .jsonl; without it,
)"
#ifdef _WIN32
         R"(                      the record= line of vxfflash-cli.conf in the config directory
                      (%APPDATA%\vxfflash\), if any
)"
#else
         R"(                      the record= line of vxfflash-cli.conf in the config directory, if any
)"
#endif
         R"(  --simulate          attach a simulated unit to each port instead of the real one; it runs in
                      simulated time, as fast as the computer allows, and switches itself on
                      when the job begins, as an operator would
  --sim-OPTION [VALUE]
)"
#ifdef _WIN32
         R"(                      a fault or timing of the simulated units: an option of the simulated
                      unit with --sim- in front, for example
)"
#else
         R"(                      a fault or timing of the simulated units: an option of vxfflash-unit (see
                      vxfflash-unit --help) with --sim- in front, for example
)"
#endif
         R"(                        --sim-fail-after N     answer "UPLOAD FAILED" after N blocks
                        --sim-silent-after N   stop answering after N blocks
                        --sim-silent           the unit never comes on (--sim-never-power)
                        --sim-noise PCT[:SEED] corrupt PCT percent of the bytes sent to the
                                               unit (--sim-noise-in)
                        --sim-stuck-byte ADDR  a flash byte that does not program
                        --sim-erase-error S    sector S fails to erase
                        --sim-power-loss transfer:N
                                               the power fails once N blocks are programmed
                        --sim-pull-adapter N[:MS]
                                               the serial adapter is pulled out after N blocks
                        --sim-clean-power-up   no line glitch as the unit comes on
                        --sim-flash-out FILE   write the unit's flash to FILE when the job ends
                      A value ending in @N (a flag: --sim-silent@N) is for the unit on COM N
                      only. The factory job's simulated units have their jumpers fitted.
  --version           print the program's name and version, and nothing else

Output:
  Each job's lines begin with its port ("COM1: ..."); its last line is "COM1: succeeded: ..."
  or "COM1: failed: ...". On a terminal every job also has a progress bar; otherwise progress
  is a line at each tenth of the upload. With several ports the output ends with a table of
  the ports, their results, how many seconds each job took and why it ended.

Exit status:
  0  every job succeeded: the unit took the image and, where the restarted unit was asked for
     its memory checksum (images of 2000 blocks or more), the checksums matched; the factory
     upload completed; the file was prepared
  1  a job failed (with several ports: at least one did): the port did not open, the file could
     not be prepared, the unit did not take the image, or its checksum differs
  2  the command line is wrong: an unknown command or option, a missing or bad value, a file
     that does not exist; or vxfflash-cli.conf holds a line it does not understand
  A job's line that cannot be added to the record makes the status 1 as well.
)";
}

}  // namespace vxf::cli
