/*
 * Holds the help for each panel as HTML fragments in compile-time string constants, plus a table
 * that ties each fragment to a title and a context number. Each fragment is built from adjacent
 * raw-string pieces. The preprocessor resolves #ifdef _WIN32 before adjacent literals are joined,
 * so one piece of a string can be swapped per platform. AllHelpPages hands out the whole table in
 * its fixed order, and FindHelpPage picks one page by context number. Everything has static
 * storage, so the spans and pointers returned stay valid for the life of the program.
 */
#include "app/HelpTopics.h"

#include <algorithm>
#include <array>

namespace vxf {

namespace {

// Where the words differ between systems (where the files are, how a port is found and named),
// both versions stand side by side, chosen as the program is compiled: on Windows COM n is the
// system's own port, found in Device Manager; elsewhere it is a device the port map names.

constexpr std::string_view kOpeningPanel =
    R"(
<p>This utility writes new firmware into the flash memory of a Velmora unit through a serial
port of this computer.</p>
<p><b>Before you start</b></p>
<ul>
<li>Connect the unit's Remote Control port to a serial port of the computer with a three-wire
cable. Click <b>Cable Detail</b> to see the wiring; click it again (<b>Hide Detail</b>) to put
the drawing away. Only pins 2, 3 and 5 are connected, straight through, DB9 female at both
ends.</li>
<li><b>Select Com Port</b>: the number of the serial port the cable is plugged into, from 1
to 256. The list holds 1 to 9 and the ports present above 9; type any other number into the
box. The utility remembers the last port that opened and selects it the next time.</li>
<li><b>Baud Rate</b>: leave it at 38400 unless Velmora tells you to use 57600.</li>
</ul>
<p><b>Choose the job</b></p>
<ul>
<li><b>Software Upload</b> is the normal job: it loads a firmware file into a unit that
already has a working boot loader.</li>
<li><b>Factory Bootstrap Upload</b> is only for a unit whose flash holds no working boot
loader, and only when Velmora has asked you to do it. It needs jumpers fitted inside the
unit.</li>
</ul>
<p><b>Capture file</b></p>
<p><b>Enable Capture File</b> records everything sent to and received from the unit in the file
Capture.txt in the program's folder )"
#ifdef _WIN32
    R"((or, when that folder cannot be written to, in %LOCALAPPDATA%\vxfflash\).)"
#else
    R"((for an installed utility, in ~/.local/state/vxfflash/).)"
#endif
    R"(
Switch it on when Velmora support asks for a record of a
failing upload, and send them the file. Click the button again to stop recording.</p>
)";

// Here the platform branch runs to the end of the declaration, so each branch carries its own
// closing delimiter and semicolon. A piece added after the final #endif would fall outside the
// string, and a missing terminator in one branch breaks only that platform's build. Several joins
// fall inside an open list item, so each branch must supply the </li> that closes it, as both do
// here.
constexpr std::string_view kSoftwarePanel =
    R"(
<p>After <b>Software Upload</b> the utility opens the serial port at the chosen baud rate and
shows the result at the top of the panel.</p>
<p><b>Port is open on Com n</b>: all is well. Click <b>Choose File</b> and pick the firmware
file Velmora sent you (.vxf, .bin, .h86 or .mcs).</p>
<p><b>Port did not open on Com n</b>: the utility could not use that port. The line below it
says why. The usual causes are:</p>
<ul>
<li><b>Wrong port number.</b> Go back to the start and pick the port the cable is really in.
)"
#ifdef _WIN32
    R"(Device Manager lists the serial ports under <b>Ports (COM &amp; LPT)</b>, each with its
number, for example <i>USB Serial Port (COM3)</i>.</li>
)"
#else
    R"(USB serial adapters usually appear as /dev/ttyUSB0 or /dev/ttyACM0.</li>
)"
#endif
    R"(<li><b>Adapter not connected.</b> Plug the USB serial adapter in (or power the port) and try
again.</li>
)"
#ifdef _WIN32
    R"(<li><b>No driver.</b> An adapter that Device Manager shows with a warning sign, or under
<b>Other devices</b> rather than under Ports (COM &amp; LPT), has no working driver. Install
the driver from the adapter's maker, then plug the adapter in again.</li>
)"
#else
    R"(<li><b>No permission.</b> Your user account is not allowed to use serial ports. Ask the
administrator to add you to the <b>dialout</b> group, then log out and in again.</li>
)"
#endif
    R"(<li><b>Port in use.</b> Another program (a terminal, another copy of this utility) has the
port open. Close it.</li>
</ul>
)"
#ifdef _WIN32
    R"(<p><b>Which port is Com n?</b> Com n is the port Windows calls COMn: the utility uses the
computer's own port numbers and has no settings of its own for them. To find the number of a
USB serial adapter, plug it in and open <b>Device Manager</b> (right-click the Start button):
under <b>Ports (COM &amp; LPT)</b> the adapter is listed with its number, such as
<i>USB Serial Port (COM13)</i>. The utility takes Com 1 to Com 256: pick the number from the
list, which holds the computer's serial ports above 9, or type it into the box.</p>
<p>The command <b>vxfflash-cli ports</b> tells which ports can be opened.</p>
)";
#else
    R"(<p><b>Which device is Com n?</b> Without other settings, Com 1 is /dev/ttyS0, Com 2 is
/dev/ttyS1 and so on. To use another device, such as a USB serial adapter, write it in the port
map file <b>~/.config/vxfflash/ports</b> (<b>$XDG_CONFIG_HOME/vxfflash/ports</b> when
XDG_CONFIG_HOME is set), one port per line. Name an adapter by its stable name in
/dev/serial/by-id/, which stays the same whichever order adapters are plugged in, rather than
/dev/ttyUSB0, which can change. For example:</p>
<pre>COM3=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0
COM4=/dev/ttyS3</pre>
<p>Lines starting with # are ignored. Com 1 to Com 256 can be mapped; the ports mapped above 9
are added to the list, and any number can be typed into the box. The command
<b>vxfflash-cli ports</b> lists the adapters plugged in that no Com port uses yet, each with the
line to add.</p>
)";
#endif

// A single literal with no platform branch. The extensions, the conversion chain (.h86 or .mcs to
// .bin to .vxf) and the rough timing of a minute per thousand blocks at 38400 baud are fixed
// wording. They change only when this text is edited.
constexpr std::string_view kPreparation = R"(
<p><b>Files the utility accepts</b></p>
<ul>
<li><b>.vxf</b>: an upload file, ready to send. It goes straight to the ready panel.</li>
<li><b>.bin</b>: a flat binary image of the unit's flash. It is converted to a .vxf file of the
same name, next to it.</li>
<li><b>.h86</b> or <b>.mcs</b>: an Intel HEX file. It is converted first to a .bin image and then
to a .vxf file, both of the same name, next to it. Existing files of those names are
replaced.</li>
</ul>
<p>While a file is converted the top line reads <i>Preparing input file, please wait</i>; when
it is done it shows the checksum of the image. Any other file type is refused with
<i>Unexpected file extension</i>: choose another file.</p>
<p><b>Ready to upload</b></p>
<p>The panel shows how many blocks will be sent and about how long it will take (roughly a
minute for a thousand blocks at 38400 baud).</p>
<ul>
<li><b>The unit must be OFF</b> when you click <b>Start Upload</b>.</li>
<li>Click <b>Start Upload</b>, then switch the unit on. The utility waits for the unit's boot
loader to answer, erases the flash and sends the blocks one by one; the bar shows the
progress.</li>
<li><b>Do not interrupt the upload</b>: do not switch the unit off or pull the cable until the
utility says it is complete.</li>
</ul>
)";

// The italic phrases are copies of messages the user sees, kept here as plain words. If a message
// changes, this page has to be edited by hand to match.
constexpr std::string_view kFinished = R"(
<p>When the last block has been accepted the unit answers THANK YOU and the utility reports
<i>Software Upload complete</i> with the time the upload took.</p>
<p><b>Checksum check</b></p>
<p>For a large image the utility then waits a few seconds for the unit to restart, and asks the
running unit for the checksum of its memory. It compares it with the checksum stored in the
upload file:</p>
<ul>
<li><b>Checksums match, Upload successful</b>: the unit holds exactly the new firmware.</li>
<li><b>Checksums different, Upload failed</b>: the memory of the unit does not hold what was
sent. Do not put the unit back in service. Check the cable and try again with <b>Repeat
Upload</b>; if it fails again, contact Velmora.</li>
<li><b>Timed out waiting for ...</b>: the unit did not answer. Check that it is powered and
that the cable is still in place, then repeat the upload.</li>
</ul>
<p><b>What next</b></p>
<ul>
<li><b>Repeat Upload</b> sends the same file again, for example to the next unit. Switch that
unit off first and wait for the ready panel.</li>
<li><b>Go Back to Start</b> returns to the opening panel to choose another job, port or file.
The port and baud rate you chose stay selected.</li>
<li><b>Close</b> ends the utility. While an upload is running it asks first: closing then
leaves the unit without working firmware until it is uploaded again.</li>
</ul>
)";

// The fragments are HTML, so a literal ampersand or angle bracket in new wording must be escaped,
// as the Windows branches do with &amp;. The baud rates and jumper names here are literal text
// like the rest.
constexpr std::string_view kFactory = R"(
<p><b>Only carry out this procedure when Velmora has specifically told you to.</b> It rebuilds
the boot loader of a unit whose flash memory holds no working one. For a normal firmware update
use Software Upload instead.</p>
<p><b>Steps</b></p>
<ul>
<li>The utility opens the port at 19200 baud; the history shows <i>Port is open on Com n at
19200 baud</i>. If it shows <i>Port did not open</i>, go back and check the port (see the help
of the software panel).</li>
<li>With the unit's power <b>off</b>, fit a jumper on the Bootstrap Enable header (JP1) and one
on the Bootblock Unprotect header (JP2).</li>
<li>Switch the unit on and click <b>Proceed</b>. Do not interrupt the upload. It takes about
twenty seconds.</li>
<li>When the history says <i>Factory Upload completed</i>, switch the unit off and remove both
jumpers. Then click <b>Go Back to Start</b> and load the main application software with
Software Upload.</li>
</ul>
<p><b>The history lines</b></p>
<ul>
<li><i>Establishing comms with the C161 chip...</i> and <i>Got correct response</i>: the
processor answered in bootstrap mode.</li>
<li><i>Sending Loader 1 / Loader 2</i>, <i>Sending Lines</i> and <i>Sending line n</i>: the
small start-up programs and the bootstrap image are going across.</li>
<li><i>Changing baudrate to 38400</i>, the .bin and .vxf lines and <i>Checksum is</i>: the
flash programming code is being prepared and then sent like a normal upload.</li>
<li><i>FlashCode Upload complete</i> and <i>Factory Upload completed in n seconds</i>: done.</li>
<li><i>Timed out waiting for response to initial character</i>: the processor did not answer.
Check both jumpers, that the unit was switched on before Proceed, and the cable.</li>
<li><i>Got C161 response</i> or <i>bad checksum</i>: the answer was wrong. Usually a poor cable
or the wrong port; <i>got bad checksum 5 times, bad cable?</i> says so plainly.</li>
</ul>
)";

// Context numbers skip values (1, 3, 4, 5, 9), and lookup goes by the Context field rather than by
// position, so an unlisted context such as 2 finds no page. The size 5 must match the entries: a
// sixth entry fails to compile. A size raised without a new entry leaves a value-initialized
// trailing element with Context 0, which FindHelpPage(0) would return.
constexpr std::array<HelpPage, 5> kPages{{
    {1, "Getting started: port, baud rate and job", kOpeningPanel},
    {3, "Software Upload: opening the port and choosing a file", kSoftwarePanel},
    {4, "Preparing the file and starting the upload", kPreparation},
    {5, "Upload finished: checksum and what next", kFinished},
    {9, "Factory Bootstrap Upload", kFactory},
}};

}  // namespace

// The std::array converts to a span over all five entries in table order; nothing is copied.
std::span<const HelpPage> AllHelpPages() { return kPages; }

const HelpPage* FindHelpPage(int context) {
  // A linear scan in which the first page whose Context equals the argument wins, so a duplicated
  // context would hide the later entry. For example, FindHelpPage(9) passes four entries and
  // returns the Factory Bootstrap page.
  auto found =
      std::find_if(kPages.begin(), kPages.end(), [&](const HelpPage& page) { return page.Context == context; });
  // Gives nullptr for a context not in the table, so callers must check. A found page is addressed
  // inside the static table and never dangles.
  return found == kPages.end() ? nullptr : &*found;
}

}  // namespace vxf
