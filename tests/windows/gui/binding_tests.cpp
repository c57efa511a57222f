// The Win32 binding of the control model, with real windows under Wine: a model change reaches
// its window, the operator's input to a window reaches the model's handlers (and the logic's own
// writes do not come back as input), and a modal form's result.
#include <windows.h>

#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/HelpTopics.h"
#include "forms/Form.h"
#include "platform/win32/Win32Loop.h"
#include "win32/Appearance.h"
#include "win32/FormWindow.h"
#include "win32/HelpWindow.h"
#include "win32/Views.h"
#include "win32/WideText.h"
#include "win32/Win32Host.h"

namespace vxf::win32 {
namespace {

class SampleForm : public TForm {
 public:
  explicit SampleForm(Host& host)
      : TForm("SampleForm", host, 320, 240, "Sample"),
        Box("Box", this, {4, 4, 312, 232}, "Group"),
        Label("Label", &Box, {8, 20, 120, 16}, "Label"),
        Button("Button", &Box, {8, 40, 90, 25}, "&Go"),
        Ok("Ok", &Box, {104, 40, 90, 25}, "", TButtonKind::bkOK),
        Edit("Edit", &Box, {8, 70, 120, 21}),
        Combo("Combo", &Box, {140, 70, 80, 21}, {"38400", "57600"}),
        List("List", &Box, {8, 100, 120, 60}),
        Memo("Memo", &Box, {140, 100, 160, 60}),
        Gauge("Gauge", &Box, {8, 170, 200, 20}),
        OneLine("OneLine", &Box, {220, 170, 60, 40}, "Sending block 412 of 1030", TAlignment::taCenter),
        Wrapping("Wrapping", &Box, {220, 170, 60, 40}, "Sending block 412 of 1030", TAlignment::taCenter, true) {}

  TGroupBox Box;
  TLabel Label;
  TButton Button;
  TButton Ok;
  TEdit Edit;
  TComboBox Combo;
  TListBox List;
  TMemo Memo;
  TGauge Gauge;
  TLabel OneLine;
  TLabel Wrapping;
};

class BindingTest : public ::testing::Test {
 protected:
  HWND Window(std::string_view name) {
    ControlView* view = window->ViewOf(name);
    EXPECT_NE(view, nullptr) << name;
    return view ? view->Handle() : nullptr;
  }
  // Sends a notification as the window system does: to the parent, naming the child.
  void Notify(HWND child, int code) {
    ::SendMessageW(::GetParent(child), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(child), code),
                   reinterpret_cast<LPARAM>(child));
  }

  Win32Loop loop;
  Win32Host host{loop};
  SampleForm form{host};
  std::unique_ptr<FormWindow> window = std::make_unique<FormWindow>(form);
};

TEST_F(BindingTest, ModelChangesReachTheWindows) {
  struct Case {
    const char* control;
    std::function<void()> change;
    std::wstring shown;
  };
  const Case cases[] = {
      {"Label", [&] { form.Label.SetCaption("Port is open on Com 1 \xE2\x80\x93 38400"); },
       L"Port is open on Com 1 \u2013 38400"},
      {"Button", [&] { form.Button.SetCaption("&Proceed"); }, L"&Proceed"},
      {"Ok", [] {}, L"OK"},  // a standard kind without a caption shows its own
      {"Edit", [&] { form.Edit.SetText("APP.VXF"); }, L"APP.VXF"},
      {"Combo", [&] { form.Combo.SelectItem("57600"); }, L"57600"},
      {"Memo",
       [&] {
         form.Memo.SetLines({"Opening Com Port 1...", "Port is open"});
       },
       L"Opening Com Port 1...\r\nPort is open"},
      {"Box", [&] { form.Box.SetCaption("Factory Bootstrap Upload"); }, L"Factory Bootstrap Upload"},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(WindowText(Window(c.control)), c.shown) << c.control;
  }
  form.Memo.Add("Sending block 1 of 3");
  EXPECT_EQ(WindowText(Window("Memo")), L"Opening Com Port 1...\r\nPort is open\r\nSending block 1 of 3");
}

TEST_F(BindingTest, TextColoursFollowTheControlsFontInsideAComboBoxToo) {
  form.Combo.SetFontColor(clRed);
  form.Edit.SetFontColor(clBlue);
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  ASSERT_TRUE(::GetComboBoxInfo(Window("Combo"), &parts));
  HDC dc = ::CreateCompatibleDC(nullptr);
  struct Case {
    HWND asking;
    COLORREF colour;
  };
  for (const Case& c : {Case{parts.hwndItem, RGB(255, 0, 0)}, Case{Window("Edit"), RGB(0, 0, 255)}}) {
    ::SetTextColor(dc, RGB(1, 2, 3));
    // The edit box asks its parent, which for the combo box's own edit box is the combo box.
    ::SendMessageW(::GetParent(c.asking), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(c.asking));
    EXPECT_EQ(::GetTextColor(dc), c.colour);
  }
  ::DeleteDC(dc);
}

TEST_F(BindingTest, PlacementVisibilityAndEnabledFollowTheControl) {
  HWND label = Window("Label");
  form.Label.SetBounds({30, 60, 150, 18});
  RECT rect;
  ::GetWindowRect(label, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(label), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 150);
  EXPECT_EQ(rect.bottom - rect.top, 18);

  HWND button = Window("Button");
  EXPECT_NE(::GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE, 0);
  form.Button.Hide();
  EXPECT_EQ(::GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE, 0);
  form.Button.SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(button));
  form.Button.SetEnabled(true);
  form.Button.Show();
  EXPECT_TRUE(::IsWindowEnabled(button));
  EXPECT_NE(::GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(BindingTest, AClickRunsTheButtonsHandler) {
  int clicks = 0;
  form.Button.OnClick = [&] { ++clicks; };
  Notify(Window("Button"), BN_CLICKED);
  EXPECT_EQ(clicks, 1);
  // The window system's own click message goes the same way.
  ::SendMessageW(Window("Button"), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  // The second click of a quick pair comes as a double click: a click too.
  Notify(Window("Button"), BN_DOUBLECLICKED);
  EXPECT_EQ(clicks, 3);
}

TEST_F(BindingTest, TypingReachesTheModelButTheLogicsOwnWritesDoNotComeBack) {
  std::vector<std::string> changes;
  form.Edit.OnChange = [&] { changes.push_back(form.Edit.Text()); };
  ::SetWindowTextW(Window("Edit"), L"BOOT.VXF");  // raises EN_CHANGE, as a key does
  form.Edit.SetText("APP.VXF");                   // the logic's write: one change, not two
  EXPECT_EQ(changes, (std::vector<std::string>{"BOOT.VXF", "APP.VXF"}));
  EXPECT_EQ(WindowText(Window("Edit")), L"APP.VXF");
}

TEST_F(BindingTest, PicksAndSelectionsReachTheModel) {
  int comboChanges = 0;
  form.Combo.OnChange = [&] { ++comboChanges; };
  HWND combo = Window("Combo");
  ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
  Notify(combo, CBN_SELCHANGE);
  EXPECT_EQ(form.Combo.ItemIndex(), 1);
  EXPECT_EQ(form.Combo.Text(), "57600");
  EXPECT_EQ(comboChanges, 1);

  form.List.SetItems({"[..]", "APP.VXF", "BOOT.VXF"});
  HWND list = Window("List");
  EXPECT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  int doubleClicks = 0;
  form.List.OnDblClick = [&] { ++doubleClicks; };
  ::SendMessageW(list, LB_SETCURSEL, 2, 0);
  Notify(list, LBN_SELCHANGE);
  EXPECT_EQ(form.List.ItemIndex(), 2);
  Notify(list, LBN_DBLCLK);
  EXPECT_EQ(doubleClicks, 1);
  // And the model's own selection reaches the list.
  form.List.SetItems({"A.VXF", "B.VXF"}, 0);
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(BindingTest, AClickOnTheLineAlreadySelectedIsASelectionAgain) {
  form.List.SetItems({"APP.VXF", "BOOT.VXF"}, 1);
  int selections = 0;
  form.List.OnClick = [&] { ++selections; };
  HWND list = Window("List");
  RECT line{};
  ::SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
  const LPARAM point = MAKELPARAM(line.left + 5, (line.top + line.bottom) / 2);
  ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::SendMessageW(list, WM_LBUTTONUP, 0, point);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(form.List.ItemIndex(), 1);
}

// The rows of a label's drawing that hold any ink, drawn as the window system asks the label to.
std::vector<int> InkedRows(ControlView& label, int width, int height) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_STATIC;
  item.hwndItem = label.Handle();
  item.hDC = dc;
  item.rcItem = {0, 0, width, height};
  label.DrawItem(item);
  ::GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  const std::uint32_t face = pixels[0];
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[y * width + x] != face) {
        rows.push_back(y);
        break;
      }
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return rows;
}

TEST_F(BindingTest, ALabelBreaksItsLinesOnlyWhenItSaysSo) {
  // The text is far wider than the 60-pixel labels.
  const std::vector<int> oneLine = InkedRows(*window->ViewOf("OneLine"), 60, 40);
  const std::vector<int> wrapping = InkedRows(*window->ViewOf("Wrapping"), 60, 40);
  ASSERT_FALSE(oneLine.empty());
  ASSERT_FALSE(wrapping.empty());
  EXPECT_LT(oneLine.back(), 16);   // one line of 13-pixel text
  EXPECT_GT(wrapping.back(), 20);  // two lines or more
}

TEST_F(BindingTest, TheGaugeShowsWholePercentDone) {
  auto* gauge = dynamic_cast<GaugeView*>(window->ViewOf("Gauge"));
  ASSERT_NE(gauge, nullptr);
  form.Gauge.SetRange(0, 1030);
  form.Gauge.SetProgress(412);
  EXPECT_EQ(gauge->Text(), L"40%");
}

TEST_F(BindingTest, AModalFormReturnsTheResultItsHandlerGaveAndFreesItsOwner) {
  host.SetMainWindow(window->Handle());
  SampleForm dialog(host);
  dialog.Ok.OnClick = [&] { dialog.ModalResult = 1; };
  bool ownerDisabled = false;
  // Runs inside the modal form's own loop, as the operator's click would.
  host.Post([&] {
    ownerDisabled = !::IsWindowEnabled(window->Handle());
    ASSERT_NE(host.ModalWindow(), nullptr);
    ::SendMessageW(host.ModalWindow()->ViewOf("Ok")->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(host.ShowModal(dialog), 1);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
  EXPECT_EQ(host.ModalWindow(), nullptr);

  // Closing the window cancels.
  host.Post([&] { ::SendMessageW(host.ModalWindow()->Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(host.ShowModal(dialog), 2);
}

TEST_F(BindingTest, AFormShownFromAModalFormBelongsToItAndLeavesItUsableAfterwards) {
  host.SetMainWindow(window->Handle());
  SampleForm outer(host), inner(host);
  outer.Ok.OnClick = [&] { outer.ModalResult = 1; };
  inner.Ok.OnClick = [&] { inner.ModalResult = 1; };
  HWND outerWindow = nullptr;
  bool outerDisabled = false, outerEnabledAfter = false;
  int innerResult = 0;
  host.Post([&] {
    outerWindow = host.ModalWindow()->Handle();
    host.Post([&] {
      outerDisabled = !::IsWindowEnabled(outerWindow);
      EXPECT_EQ(::GetWindow(host.ModalWindow()->Handle(), GW_OWNER), outerWindow);
      ::SendMessageW(host.ModalWindow()->ViewOf("Ok")->Handle(), BM_CLICK, 0, 0);
    });
    innerResult = host.ShowModal(inner);
    outerEnabledAfter = ::IsWindowEnabled(outerWindow) != FALSE;
    ::SendMessageW(host.ModalWindow()->ViewOf("Ok")->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(host.ShowModal(outer), 1);
  EXPECT_EQ(innerResult, 1);
  EXPECT_TRUE(outerDisabled);
  EXPECT_TRUE(outerEnabledAfter);
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
}

TEST_F(BindingTest, EnterInADialogsBoxPressesItsOkAndEscapeCancels) {
  host.SetMainWindow(window->Handle());
  SampleForm dialog(host);
  dialog.Ok.OnClick = [&] { dialog.ModalResult = 1; };
  struct Case {
    const char* box;
    WPARAM key;
    int result;
  };
  for (const Case& c : {Case{"Edit", VK_RETURN, 1}, Case{"Edit", VK_ESCAPE, 2}, Case{"Combo", VK_RETURN, 1}}) {
    host.Post([&] {
      HWND box = host.ModalWindow()->ViewOf(c.box)->Handle();
      COMBOBOXINFO parts{};
      parts.cbSize = sizeof parts;
      if (::GetComboBoxInfo(box, &parts)) box = parts.hwndItem;  // the keys go to the edit box inside
      ::SendMessageW(box, WM_KEYDOWN, c.key, 0);
    });
    EXPECT_EQ(host.ShowModal(dialog), c.result) << c.box << " " << c.key;
  }
  // The main window has no default button: Enter in its box does nothing.
  int clicks = 0;
  form.Ok.OnClick = [&] { ++clicks; };
  ::SendMessageW(Window("Edit"), WM_KEYDOWN, VK_RETURN, 0);
  loop.ProcessMessages();
  EXPECT_EQ(clicks, 0);
}

HWND FindMessageBox() { return ::FindWindowW(L"#32770", L"Velmora Flash Device Upload"); }

void CALLBACK CloseLeftOverBox(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (HWND box = FindMessageBox()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(BindingTest, AMessageBoxShowsTheTextAndPostedMessagesRunWhileItIsUp) {
  host.SetMainWindow(window->Handle());
  std::wstring shown;
  host.Post([&] {
    HWND box = FindMessageBox();
    ASSERT_NE(box, nullptr);
    shown = WindowText(::GetDlgItem(box, 0xFFFF));  // the box's text
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  // Should the posted message never run, this closes the box so that the failure shows.
  ::SetTimer(nullptr, 0, 20000, CloseLeftOverBox);
  host.ShowMessage(
      "Capture.txt could not be written: \xC3\xBC"
      "ber",
      MessageKind::mtWarning);
  EXPECT_EQ(shown, L"Capture.txt could not be written: \u00FCber");
}

void CALLBACK AnswerLeftOverQuestionNo(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (HWND box = FindMessageBox()) ::PostMessageW(box, WM_COMMAND, IDNO, 0);
}

// The window system's close asks the form; a No keeps the window, a Yes closes it, and the
// question is a Yes/No box of its own while the loop goes on serving posted messages.
TEST_F(BindingTest, TheMainWindowClosesOnlyWhenItsFormAgrees) {
  host.SetMainWindow(window->Handle());
  window->Show();
  int asked = 0;
  form.OnCloseQuery = [&] {
    ++asked;
    return host.AskYesNo("An upload is running. Close anyway?");
  };
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    std::wstring shown;
    host.Post([&shown, answer] {
      HWND box = FindMessageBox();
      ASSERT_NE(box, nullptr);
      shown = WindowText(::GetDlgItem(box, 0xFFFF));
      ::PostMessageW(box, WM_COMMAND, answer, 0);
    });
    ::SetTimer(nullptr, 0, 20000, AnswerLeftOverQuestionNo);
    ::SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(shown, L"An upload is running. Close anyway?");
    EXPECT_EQ(window->Closed(), answer == IDYES);
  }
  EXPECT_EQ(asked, 2);
}

TEST_F(BindingTest, TheKeyboardGoesFromControlToControlInTheFormsOrderAndPressesButtons) {
  window->Show();
  ::SetFocus(Window("Edit"));
  ASSERT_EQ(::GetFocus(), Window("Edit"));
  // Keys go through the loop, as the operator's do.
  ::PostMessageW(Window("Edit"), WM_KEYDOWN, VK_TAB, 0);
  loop.ProcessMessages();
  // The combo box's own edit box takes the focus.
  EXPECT_TRUE(::IsChild(Window("Combo"), ::GetFocus())) << ::GetFocus();

  int clicks = 0;
  form.Button.OnClick = [&] { ++clicks; };
  ::SetFocus(Window("Button"));
  ::PostMessageW(Window("Button"), WM_KEYDOWN, VK_SPACE, 0);
  ::PostMessageW(Window("Button"), WM_KEYUP, VK_SPACE, 0xC0000000);
  loop.ProcessMessages();
  EXPECT_EQ(clicks, 1);
  // Alt and the underlined letter of "&Go", typed while the edit box has the focus.
  ::SetFocus(Window("Edit"));
  ::PostMessageW(Window("Edit"), WM_SYSCHAR, 'g', 1 << 29);
  loop.ProcessMessages();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form.Edit.Text(), "");  // and the letter is not typed
}

TEST_F(BindingTest, AWindowSmallerThanTheFormScrollsItsControlsWhichKeepTheirPlaces) {
  window->Show();
  RECT frame{0, 0, 200, 120};  // a client area smaller than the form's 320 x 240
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  ::SetWindowPos(window->Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(window->Handle(), SB_VERT, &info));
  EXPECT_EQ(info.nMax, 239);
  RECT client;
  ::GetClientRect(window->Handle(), &client);
  EXPECT_EQ(static_cast<int>(info.nPage), client.bottom);

  auto topOnScreen = [&](HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    return rect.top;
  };
  const LONG before = topOnScreen(Window("Label"));
  ::SendMessageW(window->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  const LONG scrolled = 240 - client.bottom;
  EXPECT_EQ(topOnScreen(Window("Label")), before - scrolled);
  // A change of the control does not put its window back where an unscrolled form has it.
  form.Label.SetCaption("moved on");
  EXPECT_EQ(topOnScreen(Window("Label")), before - scrolled);
  ::SendMessageW(window->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(topOnScreen(Window("Label")), before);
}

// At another monitor's DPI (WM_DPICHANGED, as the system sends it when the window moves to a
// monitor of another scale), every control is placed, sized and lettered at that DPI, the window
// takes the place the system suggests, and back at 96 dpi everything is as it was.
TEST_F(BindingTest, AtAnotherDpiEveryControlIsPlacedAndLetteredToScale) {
  window->Show();
  auto placeOf = [&](HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  };
  auto changeDpi = [&](int dpi, RECT frame) {
    ::SendMessageW(window->Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&frame));
  };
  const int designDpi = window->Dpi();
  ASSERT_EQ(designDpi, 96);  // the suite's Wine runs at the design's DPI
  const RECT labelBefore = placeOf(Window("Label"));
  const LONG editFontBefore = fontHeight(Window("Edit"));

  for (int dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    const DpiScale scale(dpi);
    const RECT suggested{50, 60, 50 + scale.Length(340), 60 + scale.Length(280)};
    changeDpi(dpi, suggested);
    EXPECT_EQ(window->Dpi(), dpi);
    RECT now;
    ::GetWindowRect(window->Handle(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    struct Control {
      const char* name;
      TControl& control;
    };
    const Control controls[] = {{"Box", form.Box},   {"Label", form.Label}, {"Button", form.Button},
                                {"Edit", form.Edit}, {"List", form.List},   {"Gauge", form.Gauge}};
    for (const Control& c : controls) {
      SCOPED_TRACE(c.name);
      const RECT place = placeOf(Window(c.name));
      const TBounds wanted = scale.Bounds(c.control.Bounds());
      EXPECT_EQ(place.left, wanted.Left);
      EXPECT_EQ(place.top, wanted.Top);
      EXPECT_EQ(place.right - place.left, wanted.Width);
      EXPECT_EQ(place.bottom - place.top, wanted.Height);
    }
    EXPECT_EQ(fontHeight(Window("Edit")), scale.FontHeight(editFontBefore));
    // The scroll range is the scaled form: nothing of it is out of reach.
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(window->Handle(), SB_VERT, &info);
    EXPECT_EQ(info.nMax, scale.Length(240) - 1);
  }
  changeDpi(96, RECT{50, 60, 390, 340});
  const RECT labelAfter = placeOf(Window("Label"));
  EXPECT_EQ(labelAfter.left, labelBefore.left);
  EXPECT_EQ(labelAfter.top, labelBefore.top);
  EXPECT_EQ(labelAfter.right, labelBefore.right);
  EXPECT_EQ(fontHeight(Window("Edit")), editFontBefore);
}

TEST_F(BindingTest, HelpOpensAtTheContextAskedForOrAtTheContents) {
  host.SetMainWindow(window->Handle());
  ASSERT_FALSE(AllHelpPages().empty());
  for (const HelpPage& page : AllHelpPages()) {
    host.ShowHelp(page.Context);
    ASSERT_NE(host.Help(), nullptr);
    EXPECT_EQ(host.Help()->CurrentContext(), page.Context);
    EXPECT_EQ(host.Help()->PageText().rfind(ToWide(page.Title), 0), 0u) << page.Title;
  }
  host.ShowHelp(999);  // no such page: the contents, listing every page
  EXPECT_EQ(host.Help()->CurrentContext(), 0);
  const std::wstring contents = host.Help()->PageText();
  EXPECT_EQ(contents.rfind(L"Contents", 0), 0u);
  for (const HelpPage& page : AllHelpPages()) EXPECT_NE(contents.find(ToWide(page.Title)), std::wstring::npos);
}

TEST_F(BindingTest, HelpOpensCentredOnItsOwnerWithinTheWorkArea) {
  host.SetMainWindow(window->Handle());
  RECT work;
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  auto rectangle = [](HWND handle) {
    RECT r{};
    ::GetWindowRect(handle, &r);
    return r;
  };
  // The form a little off the middle of the screen either way, where the help, wider than the
  // form, can centre on it; then in the bottom right corner, where the help is kept on the screen.
  const RECT form = rectangle(window->Handle());
  const int middleLeft = (work.left + work.right - (form.right - form.left)) / 2;
  const int middleTop = (work.top + work.bottom - (form.bottom - form.top)) / 2;
  struct Case {
    int left, top;
    bool centred;
  };
  const Case cases[] = {{middleLeft - 40, middleTop - 90, true},
                        {middleLeft + 30, middleTop + 70, true},
                        {work.right - 150, work.bottom - 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    ::SetWindowPos(window->Handle(), nullptr, c.left, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    host.ShowHelp(3);
    ASSERT_NE(host.Help(), nullptr);
    const RECT owner = rectangle(window->Handle()), help = rectangle(host.Help()->Handle());
    EXPECT_GT(help.right - help.left, owner.right - owner.left);
    EXPECT_GE(help.left, work.left);
    EXPECT_GE(help.top, work.top);
    EXPECT_LE(help.right, work.right);
    EXPECT_LE(help.bottom, work.bottom);
    if (c.centred) {
      EXPECT_NEAR(help.left + help.right, owner.left + owner.right, 2);
      EXPECT_NEAR(help.top + help.bottom, owner.top + owner.bottom, 2);
    } else {
      EXPECT_EQ(help.right, work.right);
      EXPECT_EQ(help.bottom, work.bottom);
    }
    ::SendMessageW(host.Help()->Handle(), WM_CLOSE, 0, 0);  // hidden, kept for the next request
    ASSERT_FALSE(::IsWindowVisible(host.Help()->Handle()));
  }
}

TEST_F(BindingTest, HelpContentsShowEveryEntryWhole) {
  host.SetMainWindow(window->Handle());
  host.ShowHelp(1);
  ASSERT_NE(host.Help(), nullptr);
  const HWND list = host.Help()->Contents();
  ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(AllHelpPages().size()) + 1);
  RECT client;
  ::GetClientRect(list, &client);
  HDC dc = ::GetDC(list);
  const HGDIOBJ previousFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
  for (const HelpPage& page : AllHelpPages()) {
    const std::wstring title = ToWide(page.Title);
    SIZE extent{};
    ASSERT_TRUE(::GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent));
    EXPECT_LE(extent.cx + 2, client.right) << page.Title;  // an entry is drawn a pixel or two in
  }
  ::SelectObject(dc, previousFont);
  ::ReleaseDC(list, dc);
}

// The contents page links every page; each link lies on its title, and a click on it (the mouse
// as the operator uses it, on the rich edit box) opens that page.
TEST_F(BindingTest, AClickOnAHelpLinkOpensItsPage) {
  host.SetMainWindow(window->Handle());
  host.ShowHelp(0);
  ASSERT_NE(host.Help(), nullptr);
  HelpWindow& help = *host.Help();
  ASSERT_EQ(help.CurrentContext(), 0);
  const auto& links = help.Links();
  ASSERT_EQ(links.size(), AllHelpPages().size());
  const HWND page = help.Page();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const HelpPage& target = AllHelpPages()[i];
    SCOPED_TRACE(target.Title);
    EXPECT_EQ(links[i].Context, target.Context);
    std::wstring text(static_cast<std::size_t>(links[i].Range.cpMax - links[i].Range.cpMin) + 1, L'\0');
    TEXTRANGEW range{links[i].Range, text.data()};
    ::SendMessageW(page, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(text.size() - 1);
    EXPECT_EQ(text, ToWide(target.Title));
  }
  // A click on a link further down the list, in the middle of its text.
  const std::size_t chosen = links.size() / 2;
  const int target = links[chosen].Context;
  const LONG middle = (links[chosen].Range.cpMin + links[chosen].Range.cpMax) / 2;
  POINTL at{};
  ::SendMessageW(page, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), middle);
  const LPARAM point = MAKELPARAM(at.x + 1, at.y + 3);
  ::SendMessageW(page, WM_MOUSEMOVE, 0, point);
  ::SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::SendMessageW(page, WM_LBUTTONUP, 0, point);
  loop.ProcessMessages();
  EXPECT_EQ(help.CurrentContext(), target);
  EXPECT_EQ(help.PageText().rfind(ToWide(FindHelpPage(target)->Title), 0), 0u);
  // A click on plain text follows nothing.
  ::SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::SendMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  loop.ProcessMessages();
  EXPECT_EQ(help.CurrentContext(), target);
}

TEST_F(BindingTest, NoWindowOutlivesItsView) {
  HWND main = window->Handle();
  HWND label = Window("Label");
  window.reset();
  EXPECT_FALSE(::IsWindow(main));
  EXPECT_FALSE(::IsWindow(label));
  // The controls no longer call into the views that are gone.
  form.Label.SetCaption("after");
  form.Memo.Add("after");
}

}  // namespace
}  // namespace vxf::win32
