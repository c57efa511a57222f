// The generic binding on a small form of its own: each kind of control follows its model, and
// operator input reaches the model the way the form's handlers expect it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "forms/Errors.h"
#include "forms/Form.h"
#include "gui/FormView.h"
#include "gui/GaugeView.h"
#include "gui/Glyphs.h"
#include "gui/TimerBinding.h"
#include "support/FakeHost.h"

namespace vxf::gui {
namespace {

// Holds one of each kind of control, some inside a group box so that child visibility can be
// tested, under names that the view gives its widgets as object names for Find.
struct SampleForm : TForm {
  explicit SampleForm(Host& host) : TForm("Sample", host, 400, 300, "Sample") {}
  TGroupBox Box{"Box", this, {10, 10, 300, 200}, "&Settings"};
  TLabel Status{"Status", &Box, {5, 20, 200, 16}, "ready", TAlignment::taCenter};
  TButton Go{"Go", &Box, {5, 40, 100, 30}, "&Go", TButtonKind::bkCustom, TGlyph::Start};
  // This drop-down list can be typed into and shows up to 6 items, both of which are checked
  // later.
  TComboBox Rate{"Rate", &Box, {5, 80, 80, 24}, {"38400", "57600"}, 6};
  TMemo History{"History", &Box, {100, 80, 190, 60}, {}, TScrollStyle::ssVertical};
  TGauge Progress{"Progress", &Box, {5, 150, 200, 30}};
  TImage Logo{"Logo", this, {0, 220, 400, 80}, "logo"};
  TEdit Name{"Name", this, {320, 10, 75, 24}};
  // The last argument is the list's background colour, checked later as the widget's Base colour.
  TListBox Files{"Files", this, {320, 40, 75, 100}, 0xFFFFE0};
  // The false makes this drop-down list fixed: it takes picks but no typing.
  TComboBox Kind{"Kind", this, {320, 150, 75, 24}, {"vxf", "bin"}, 8, false};
};

struct BindingTest : ::testing::Test {
  // The view is shown so that isVisible reflects each control's visibility.
  BindingTest() { view.show(); }
  template <typename Widget>
  Widget* Find(const char* name) {
    return view.findChild<Widget*>(QString::fromLatin1(name));
  }
  vxf::testing::FakeHost host;
  SampleForm form{host};
  FormView view{form};
};

TEST_F(BindingTest, WidgetsFollowEveryChangeOfTheirControls) {
  auto* status = Find<QLabel>("Status");
  ASSERT_NE(status, nullptr);
  form.Status.SetCaption("Port is open");
  form.Status.SetFontColor(clRed);
  form.Status.SetBounds({7, 21, 150, 18});
  EXPECT_EQ(status->text(), QStringLiteral("Port is open"));
  // clRed maps to full red.
  EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(status->geometry(), QRect(7, 21, 150, 18));
  form.Status.Hide();
  EXPECT_FALSE(status->isVisible());
  form.Status.Show();
  EXPECT_TRUE(status->isVisible());
  form.Box.Hide();
  // The box is hidden and Status with it, even though Status was just shown on its own.
  EXPECT_FALSE(status->isVisible());  // the box takes its children with it
  form.Box.SetCaption("Other");
  EXPECT_EQ(Find<QGroupBox>("Box")->title(), QStringLiteral("Other"));
  form.Go.SetEnabled(false);
  EXPECT_FALSE(Find<QPushButton>("Go")->isEnabled());
  // The widget keeps the & accelerator marker in its text.
  EXPECT_EQ(Find<QPushButton>("Go")->text(), QStringLiteral("&Go"));
}

TEST_F(BindingTest, ClicksRunTheHandlerThroughTheDispatcher) {
  int clicks = 0;
  form.Go.OnClick = [&] {
    ++clicks;
    // The dispatcher catches the handler's OperatorError and reports it through the host as a
    // message instead of letting it escape Qt's event loop.
    throw OperatorError("'x' is not a valid integer value");
  };
  QTest::mouseClick(Find<QPushButton>("Go"), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "'x' is not a valid integer value");
  // The keyboard's click (space on the focused button) takes the same way.
  auto* go = Find<QPushButton>("Go");
  go->setFocus();
  QTest::keyClick(go, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(host.messages.size(), 2u);
  // A button the logic has disabled does not run its handler.
  form.Go.SetEnabled(false);
  // A click from code on a disabled widget does not fire, so the count stays at 2.
  go->click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(BindingTest, TypingAndPickingReachTheDropDownList) {
  auto* rate = Find<QComboBox>("Rate");
  ASSERT_NE(rate, nullptr);
  int changes = 0;
  form.Rate.OnChange = [&] { ++changes; };
  // Selecting all first makes the typed text replace "38400".
  rate->lineEdit()->selectAll();
  QTest::keyClicks(rate->lineEdit(), "9600");
  EXPECT_EQ(form.Rate.Text(), "9600");
  // "9600" is not among the items, so no item is selected.
  EXPECT_EQ(form.Rate.ItemIndex(), -1);
  EXPECT_EQ(changes, 4);  // one per key, as typed
  rate->lineEdit()->selectAll();
  QTest::keyClicks(rate->lineEdit(), "5");
  EXPECT_EQ(form.Rate.Text(), "5");  // not completed to an item
  rate->setCurrentIndex(1);
  // setCurrentIndex from the test is not counted as a pick; the activated signal is emitted here
  // as an operator's pick would emit it.
  emit rate->activated(1);
  EXPECT_EQ(form.Rate.ItemIndex(), 1);
  EXPECT_EQ(form.Rate.Text(), "57600");
  // The count of 6 comes from 4 keys for "9600", 1 for "5" and 1 for the pick.
  EXPECT_EQ(changes, 6);  // a pick runs the change handler once, and is not taken for typing too
  // Changes made by the logic are shown, and are not taken for operator input.
  changes = 0;
  form.Rate.SelectItem("38400");
  EXPECT_EQ(rate->currentText(), QStringLiteral("38400"));
  // New items clear the selection, so both the model and the widget go to -1.
  form.Rate.SetItems({"1200", "2400", "4800"});
  EXPECT_EQ(rate->count(), 3);
  EXPECT_EQ(form.Rate.ItemIndex(), -1);
  EXPECT_EQ(rate->currentIndex(), -1);
  EXPECT_EQ(rate->currentText().toStdString(), form.Rate.Text());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(rate->maxVisibleItems(), 6);
}

TEST_F(BindingTest, FixedDropDownListTakesPicksButNoTyping) {
  auto* kind = Find<QComboBox>("Kind");
  ASSERT_NE(kind, nullptr);
  EXPECT_FALSE(kind->isEditable());
  int changes = 0;
  form.Kind.OnChange = [&] { ++changes; };
  form.Kind.SetItemIndex(0);
  // Letters typed into a fixed list match no item, so the selection and the count stay as they
  // were.
  QTest::keyClicks(kind, "zz");
  EXPECT_EQ(kind->currentText(), QStringLiteral("vxf"));
  EXPECT_EQ(form.Kind.Text(), "vxf");
  EXPECT_EQ(changes, 0);
  // Down moves to the next item, which counts as one change.
  QTest::keyClick(kind, Qt::Key_Down);
  EXPECT_EQ(form.Kind.ItemIndex(), 1);
  EXPECT_EQ(form.Kind.Text(), "bin");
  EXPECT_EQ(changes, 1);
}

TEST_F(BindingTest, EditTakesEachKeyAndShowsTheLogicsText) {
  auto* name = Find<QLineEdit>("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->geometry(), QRect(320, 10, 75, 24));
  std::vector<std::string> seen;
  form.Name.OnChange = [&] { seen.push_back(form.Name.Text()); };
  QTest::keyClicks(name, "ac");
  // Left puts the cursor between a and c, so the b is inserted there and the cursor ends at 2.
  QTest::keyClick(name, Qt::Key_Left);
  QTest::keyClicks(name, "b");
  EXPECT_EQ(form.Name.Text(), "abc");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ac", "abc"}));
  EXPECT_EQ(name->cursorPosition(), 2);  // the control's refresh left the operator's cursor alone
  seen.clear();
  form.Name.SetText("*.vxf");
  EXPECT_EQ(name->text(), QStringLiteral("*.vxf"));
  // Unlike the drop-down list, text set by the logic on an edit runs its change handler once.
  EXPECT_EQ(seen, std::vector<std::string>{"*.vxf"});
  // A change handler that fails is reported like a click's.
  form.Name.OnChange = [] { throw OperatorError("Invalid file name"); };
  QTest::keyClicks(name, "x");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Invalid file name");
}

TEST_F(BindingTest, ListShowsItsLinesAndHandsSelectionsAndDoubleClicksToTheControl) {
  auto* files = Find<QListWidget>("Files");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));
  int clicks = 0, doubleClicks = 0;
  form.Files.OnClick = [&] { ++clicks; };
  // The second argument selects row 1, which is not counted as a click.
  form.Files.SetItems({"a.vxf", "b.vxf", "c.vxf"}, 1);
  ASSERT_EQ(files->count(), 3);
  EXPECT_EQ(files->item(2)->text(), QStringLiteral("c.vxf"));
  EXPECT_EQ(files->currentRow(), 1);
  EXPECT_EQ(clicks, 0);  // the logic's selection is not an operator's click
  auto centre = [&](int row) { return files->visualItemRect(files->item(row)).center(); };
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre(2));
  EXPECT_EQ(form.Files.ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre(2));
  EXPECT_EQ(clicks, 2);  // a click on the selected line is a click all the same
  // Arrow keys move the selection, and each move counts as a click.
  QTest::keyClick(files, Qt::Key_Up);
  EXPECT_EQ(form.Files.ItemIndex(), 1);
  EXPECT_EQ(clicks, 3);
  // Without an index the new items leave no row selected.
  form.Files.SetItems({"only.vxf"});
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->currentRow(), -1);
  EXPECT_TRUE(files->selectedItems().isEmpty());
  EXPECT_EQ(clicks, 3);
  form.Files.OnDblClick = [&] {
    ++doubleClicks;
    throw OperatorError("File not found");
  };
  QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, centre(0));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(form.Files.ItemIndex(), 0);  // selected before its handler runs
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File not found");
  // Below the last line: still a double click on the list.
  QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, QPoint(10, files->viewport()->height() - 5));
  EXPECT_EQ(doubleClicks, 2);
}

TEST_F(BindingTest, MemoShowsAppendedAndReplacedLinesAndKeepsTheLastInView) {
  auto* history = Find<QPlainTextEdit>("History");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isReadOnly());
  EXPECT_EQ(history->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  form.History.SetLines({"Opening Com Port 2..."});
  for (int i = 1; i <= 30; ++i) form.History.Add("Sending line " + std::to_string(i) + "...");
  form.History.SetLastLine("Sending line 31...");
  QStringList lines = history->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 31);
  EXPECT_EQ(lines.first(), QStringLiteral("Opening Com Port 2..."));
  EXPECT_EQ(lines[29], QStringLiteral("Sending line 29..."));
  EXPECT_EQ(lines.last(), QStringLiteral("Sending line 31..."));
  // The view must be scrolled to the bottom, and a maximum above zero shows there was something to
  // scroll.
  EXPECT_EQ(history->verticalScrollBar()->value(), history->verticalScrollBar()->maximum());
  EXPECT_GT(history->verticalScrollBar()->maximum(), 0);
  form.History.SetLines({"only line"});
  EXPECT_EQ(history->toPlainText(), QStringLiteral("only line"));
  form.History.Clear();
  EXPECT_EQ(history->toPlainText(), QString());
}

TEST_F(BindingTest, GaugeShowsThePercentDone) {
  auto* gauge = Find<GaugeView>("Progress");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Text(), QStringLiteral("0%"));
  form.Progress.SetRange(0, 200);
  form.Progress.SetProgress(84);
  // 84 of a 0 to 200 range is 42%.
  EXPECT_EQ(gauge->Text(), QStringLiteral("42%"));
  // The filled part is drawn: the left of the bar differs from its right.
  const QImage picture = gauge->grab().toImage();
  // With 42% filled, the pixel 5 from the left lies in the filled part and the pixel 5 from the
  // right does not.
  const int y = picture.height() / 4;
  EXPECT_NE(picture.pixelColor(5, y), picture.pixelColor(picture.width() - 5, y));
}

TEST_F(BindingTest, LogoIsDrawnCentredInItsFrame) {
  QWidget* logo = view.findChild<QWidget*>(QStringLiteral("Logo"));
  ASSERT_NE(logo, nullptr);
  const QImage picture = logo->grab().toImage();
  // The frame is wider than the picture: the margins either side stay the window's, equally.
  const QColor background = picture.pixelColor(0, picture.height() / 2);
  auto inked = [&](int x) {
    for (int y = 0; y < picture.height(); ++y)
      if (picture.pixelColor(x, y) != background) return true;
    return false;
  };
  int first = 0, last = picture.width() - 1;
  while (first < picture.width() && !inked(first)) ++first;
  while (last > 0 && !inked(last)) --last;
  ASSERT_LT(first, last);
  EXPECT_GE(first, (400 - 361) / 2);
  // All the ink must lie within the middle 361 columns of the 400-wide frame, which is columns 19
  // to 380.
  EXPECT_LE(last, (400 + 361) / 2);
  // The two margins may differ by at most 12 pixels.
  EXPECT_LE(std::abs(first - (picture.width() - 1 - last)), 12);
}

TEST(TimerBinding, TicksFollowTheTimersEnabledState) {
  TTimer timer(20);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  TimerBinding binding(timer);
  // The timer is created disabled, so the binding does not run it.
  EXPECT_FALSE(binding.Running());
  // Three intervals pass without a tick while the timer is disabled.
  QTest::qWait(60);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  EXPECT_TRUE(binding.Running());
  EXPECT_EQ(binding.Interval(), 20);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 1000));
  timer.SetEnabled(false);
  const int stopped = ticks;
  // Once the timer is disabled, no further tick arrives.
  QTest::qWait(60);
  EXPECT_EQ(ticks, stopped);
}

TEST(Glyphs, EveryGlyphIsAPictureOfItsOwnWithAGreyedState) {
  std::vector<std::pair<TButtonKind, TGlyph>> kinds = {
      {TButtonKind::bkHelp, TGlyph::None}, {TButtonKind::bkOK, TGlyph::None}, {TButtonKind::bkCancel, TGlyph::None}};
  for (TGlyph glyph : {TGlyph::Close, TGlyph::Upload, TGlyph::Chip, TGlyph::Repeat, TGlyph::Back, TGlyph::Proceed,
                       TGlyph::Folder, TGlyph::Start, TGlyph::Capture, TGlyph::Cable})
    kinds.emplace_back(TButtonKind::bkCustom, glyph);
  std::vector<QImage> seen;
  for (auto [kind, glyph] : kinds) {
    // glyph*10 + kind names the pair in a failure message.
    SCOPED_TRACE(static_cast<int>(glyph) * 10 + static_cast<int>(kind));
    const QIcon icon = ButtonIcon(kind, glyph);
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(kGlyphSize, QIcon::Normal).toImage();
    const QImage greyed = icon.pixmap(kGlyphSize, QIcon::Disabled).toImage();
    EXPECT_NE(normal, greyed);
    int opaque = 0;
    for (int y = 0; y < normal.height(); ++y)
      for (int x = 0; x < normal.width(); ++x) opaque += normal.pixelColor(x, y).alpha() > 128;
    EXPECT_GT(opaque, 20);
    for (const QImage& other : seen) {
      // Proceed and OK share the tick, Close and Cancel the cross.
      if (glyph == TGlyph::Proceed || glyph == TGlyph::Close) continue;
      EXPECT_NE(normal, other);
    }
    seen.push_back(normal);
  }
  // A custom button with no glyph gets no icon.
  EXPECT_TRUE(ButtonIcon(TButtonKind::bkCustom, TGlyph::None).isNull());
}

}  // namespace
}  // namespace vxf::gui
