#include "win32/Win32Host.h"

#include "app/Branding.h"
#include "platform/SystemClock.h"
#include "win32/FormWindow.h"
#include "win32/HelpWindow.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

// While a message box is shown, the loop of the box serves the windows; the posted messages and
// the ports' notifications are served from a timer of the thread, as often as this.
constexpr UINT kServeDuringBoxMs = 10;

thread_local Win32Loop* loopDuringBox = nullptr;

void CALLBACK ServeDuringBox(HWND, UINT, UINT_PTR, DWORD) {
  if (loopDuringBox) loopDuringBox->ProcessQueuedAndSignalled();
}

}  // namespace

Win32Host::Win32Host(Win32Loop& loop) : loop_(loop) {
  loop_.SetWindowMessageFilter([](MSG& message) { return FormWindow::NavigateByKeyboard(message); });
}

Win32Host::~Win32Host() { loop_.SetWindowMessageFilter({}); }

void Win32Host::ProcessMessages() { loop_.ProcessMessages(); }

void Win32Host::Post(std::function<void()> message) { loop_.Post(std::move(message)); }

void Win32Host::ShowMessage(std::string_view text, MessageKind kind) {
  UINT icon = MB_ICONERROR;
  if (kind == MessageKind::mtInformation) icon = MB_ICONINFORMATION;
  if (kind == MessageKind::mtWarning) icon = MB_ICONWARNING;
  ShowBox(text, MB_OK | icon);
}

bool Win32Host::AskYesNo(std::string_view question) {
  // No is the default button: Enter keeps things as they are.
  return ShowBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

int Win32Host::ShowBox(std::string_view text, unsigned style) {
  HWND owner = modal_ ? modal_->Handle() : mainWindow_;
  // A job goes on behind some boxes (a capture log that could not be written, the question on
  // closing): its port's news and posted messages are served meanwhile, as the main loop would.
  Win32Loop* outer = loopDuringBox;
  loopDuringBox = &loop_;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, kServeDuringBoxMs, ServeDuringBox);
  const int answer = ::MessageBoxW(owner, ToWide(text).c_str(), ToWide(kApplicationTitle).c_str(), style);
  ::KillTimer(nullptr, timer);
  loopDuringBox = outer;
  return answer;
}

void Win32Host::ShowHelp(int context) {
  if (!help_) help_ = std::make_unique<HelpWindow>(mainWindow_);
  help_->ShowContext(context);
}

int Win32Host::ShowModal(TForm& form) {
  form.ModalResult = 0;
  // A form shown from a modal form belongs to that one.
  HWND owner = modal_ ? modal_->Handle() : mainWindow_;
  FormWindow window(form, FormWindow::Role::Modal, owner);
  if (!window.Handle()) return form.ModalResult = 2;  // no window could be made: nothing to wait for
  FormWindow* outer = modal_;
  modal_ = &window;
  const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  window.Show();
  // The form's own loop: everything the main loop serves, until a handler gives a result or the
  // operator closes the window (which cancels).
  while (form.ModalResult == 0 && !window.Closed()) loop_.WaitAndProcess(-1);
  if (form.ModalResult == 0) form.ModalResult = 2;
  // The owner is enabled before the form's window goes, so the system activates the owner and not
  // some other program's window.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (owner) ::SetActiveWindow(owner);
  modal_ = outer;
  return form.ModalResult;
}

void Win32Host::CloseMainWindow() {
  // Posted: the handler that asked is still running inside one of the window's controls.
  if (mainWindow_) ::PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
}

// The platform's clock, so that the window and the command line write the same times.
TimeOfDay Win32Host::Now() { return SystemClock::Now(); }

std::string Win32Host::LongTimeText(const TimeOfDay& time) { return SystemClock::LongTimeText(time); }

char Win32Host::DecimalSeparator() {
  wchar_t text[8] = {};
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) != 2) return '.';
  // One plain character, or '.' as the other formatting of the program has it.
  return text[0] > 0x20 && text[0] < 0x7F ? static_cast<char>(text[0]) : '.';
}

}  // namespace vxf::win32
