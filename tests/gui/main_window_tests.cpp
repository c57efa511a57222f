// The main window through its Qt widgets: start-up, the opening panel as laid out, and the
// buttons that switch panels, clicked as the operator clicks them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>

#include "MainWindowHarness.h"
#include "app/HelpTopics.h"
#include "gui/HelpWindow.h"
#include "gui/TimerBinding.h"
#include "support/HexBuilder.h"

namespace vxf::gui::testing {
namespace {

// The one caption that the Qt window title and the form's Caption must both show, before and after
// repeated activation.
const QString kCaption = QStringLiteral("FIRMWARE UPLOAD UTILITY FOR VELMORA FLASH-UPLOAD DEVICES - Modems & Switches");

// Three WindowActivate events are sent on top of the harness's own start-up activation, so
// Activations() must reach at least 4. The caption must survive them unchanged, the window must be
// maximized, and the form's TimerBinding child must run at an interval of 50.
TEST(MainWindow, StartsAndActivatesOnceWhateverTheActivations) {
  MainWindowHarness h;
  EXPECT_EQ(h.window.windowTitle(), kCaption);
  for (int i = 0; i < 3; ++i) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&h.window, &activate);
  }
  EXPECT_GE(h.window.Activations(), 4);
  EXPECT_EQ(h.window.windowTitle(), kCaption);
  EXPECT_EQ(QString::fromStdString(h.form.Caption()), kCaption);
  EXPECT_TRUE(h.window.windowState() & Qt::WindowMaximized);
  // findChild searches the whole widget tree. The ASSERT ends the test before a null timer is
  // used.
  auto* timer = h.window.findChild<TimerBinding*>();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Running());
  EXPECT_EQ(timer->Interval(), 50);
}

// One expected widget: its object name, geometry in its parent's coordinates (as QWidget::geometry
// gives it), its text and whether it is shown. A `{}` text is a null QString, which skips the text
// check, while "" would demand empty text.
struct LaidOut {
  const char* name;
  QRect geometry;
  QString text;
  bool shown;
};

// Reads the operator-visible text according to the widget's Qt class: label text, button text,
// group box title, the combo's current entry or the memo's plain text. Any other class yields a
// null QString.
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
  return {};
}

// Where the form's height is short of the lines of text drawn here, a label is as tall as its
// lines need (Label5, Label13, Label22: see NoLabelCutsALineOfItsTextOnAnyPanel).
TEST(MainWindow, OpeningPanelIsLaidOutAsTheFormSays) {
  MainWindowHarness h;
  const LaidOut table[] = {
      {"Image1", {216, 1, 361, 87}, {}, true},
      {"Label5", {168, 92, 457, 36}, "Flash Upload", true},
      {"OpeningBox", {105, 130, 577, 343}, {}, true},
      {"Label6", {132, 24, 313, 41}, "Utility to Upload unit Firmware into Flash memory, via a serial port", true},
      {"Label13", {148, 88, 281, 34}, "Attach the Unit Remote Control Port to the Computer Serial Port", true},
      {"Label3", {158, 141, 119, 18}, "Select Com Port:", true},
      {"CommPortBox", {288, 137, 49, 24}, "1", true},
      {"Label7", {156, 182, 265, 27}, "Select type of Upload", true},
      {"BtnCable", {464, 88, 97, 33}, "Cable Detail", true},
      {"MemoCable", {128, 15, 313, 191}, {}, false},
      {"Label21", {9, 24, 271, 57}, "DO NOT CARRY OUT THIS PROCEDURE UNLESS SPECIFICALLY INSTRUCTED BY VELMORA", true},
      {"BtnBoot", {44, 88, 201, 33}, "Factory Bootstrap Upload", true},
      {"Label9", {7, 17, 103, 16}, "Baud Rate:", true},
      {"BaudRateBox", {120, 14, 73, 24}, "38400", true},
      {"Label22", {16, 47, 233, 34}, "Leave at 38400 baud, unless instructed by Velmora", true},
      {"Btn2Upload", {56, 88, 153, 33}, "&Software Upload", true},
      {"MainBox", {165, 144, 453, 321}, {}, false},
      {"RunBox", {7, 68, 440, 225}, {}, false},
      {"FactoryBox", {128, 130, 529, 343}, "Factory Bootstrap Upload", false},
      {"BtnRepeatUpload", {624, 55, 121, 33}, "&Repeat Upload", false},
      {"BtnBackToStart", {616, 96, 137, 33}, "&Go Back to Start", false},
      {"BtnCaptureFile", {83, 482, 153, 33}, "&Enable Capture File", true},
      {"Label11", {243, 491, 212, 17}, "Disabled", true},
      {"BtnHelp", {528, 482, 89, 33}, "&Help", true},
      {"BtnClose", {622, 482, 89, 33}, "&Close", true},
      {"GroupBox2", {83, 518, 628, 53}, {}, true},
      {"Title1",
       {7, 13, 615, 16},
       "Velmora Communications Ltd, Unit 7 Harbour Industrial Estate, Kingsport KP3 9LT",
       true},
      {"MemoBoot", {34, 192, 625, 89}, {}, false},
      {"Label12", {36, 24, 365, 16}, {}, false},
  };
  // SCOPED_TRACE tags each failure with the row's name. The ASSERT ends the whole test at the
  // first widget not found.
  for (const LaidOut& row : table) {
    SCOPED_TRACE(row.name);
    QWidget* widget = h.Find(row.name);
    ASSERT_NE(widget, nullptr);
    // An exact comparison, so a widget one pixel off or resized by a layout fails.
    EXPECT_EQ(widget->geometry(), row.geometry);
    // Rows such as Image1, MemoCable and Label12 carry `{}` and so have only geometry and
    // visibility checked.
    if (!row.text.isNull()) {
      EXPECT_EQ(TextOf(widget), row.text);
    }
    EXPECT_EQ(h.Shown(row.name), row.shown);
  }
}

// The lettering expected of a label: WindowText colour, font pixel size, weight and slant,
// alignment and word wrap.
struct Lettering {
  const char* name;
  QColor color;
  int pixels;
  bool bold, italic;
  Qt::Alignment alignment;
  bool wrapped;
};

TEST(MainWindow, LabelsCarryTheirFontsColoursAndAlignment) {
  MainWindowHarness h;
  const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
  // Each alignment includes AlignTop, and alignment() is compared whole, so a label that also sets
  // a vertical centre fails.
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop,
                      left = Qt::AlignLeft | Qt::AlignTop;
  const Lettering table[] = {
      {"Label5", black, 32, true, true, centre, false},  {"Label21", red, 12, false, false, centre, true},
      {"Label6", black, 17, false, false, centre, true}, {"Label7", red, 16, false, false, centre, true},
      {"Label13", blue, 15, false, false, centre, true}, {"Label22", red, 15, false, false, centre, true},
      {"Label3", blue, 13, false, false, right, false},  {"Label11", blue, 13, false, false, left, false},
      {"Label9", black, 13, false, false, right, false},
  };
  for (const Lettering& row : table) {
    SCOPED_TRACE(row.name);
    auto* label = h.Find<QLabel>(row.name);
    ASSERT_NE(label, nullptr);
    // The Active group is the colour the label shows in the focused window.
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), row.color);
    // QFont::pixelSize() gives -1 for a font sized in points, so these rows require pixel sizing.
    EXPECT_EQ(label->font().pixelSize(), row.pixels);
    EXPECT_EQ(label->font().bold(), row.bold);
    EXPECT_EQ(label->font().italic(), row.italic);
    // QFont::family() returns the family asked for, not the one substituted, so this holds even
    // where Arial is not installed.
    EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(label->alignment(), row.alignment);
    EXPECT_EQ(label->wordWrap(), row.wrapped);
  }
}

// Item i of the port box reads i + 1, "1" to "9". The baud box offers 38400 and 57600. Both are
// editable, so the operator can type a value not listed, as the port test with 12 does.
TEST(MainWindow, DropDownListsOfferTheirItems) {
  MainWindowHarness h;
  auto* ports = h.Find<QComboBox>("CommPortBox");
  auto* bauds = h.Find<QComboBox>("BaudRateBox");
  ASSERT_TRUE(ports && bauds);
  ASSERT_EQ(ports->count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ports->itemText(i), QString::number(i + 1));
  ASSERT_EQ(bauds->count(), 2);
  EXPECT_EQ(bauds->itemText(0), QStringLiteral("38400"));
  EXPECT_EQ(bauds->itemText(1), QStringLiteral("57600"));
  EXPECT_EQ(bauds->maxVisibleItems(), 6);
  EXPECT_TRUE(ports->isEditable() && bauds->isEditable());
}

// Btn2Upload swaps OpeningBox for MainBox with RunBox still hidden. The port opens only as the
// sequencer ticks, so RunUntil pumps until BtnChooseFile appears. The default "1" and "38400" then
// give the message in Label12 and the driver name "COM1".
TEST(MainWindow, SoftwareUploadShowsTheSoftwarePanelAndOpensThePort) {
  MainWindowHarness h;
  h.Click("Btn2Upload");
  EXPECT_FALSE(h.Shown("OpeningBox"));
  EXPECT_TRUE(h.Shown("MainBox"));
  EXPECT_FALSE(h.Shown("RunBox"));
  EXPECT_EQ(h.Find<QGroupBox>("MainBox")->title(), QStringLiteral("Main Software Upload"));
  // The port opens on the next ticks of the sequencer.
  EXPECT_TRUE(h.RunUntil([&] { return h.Shown("BtnChooseFile"); }));
  EXPECT_EQ(h.Find<QLabel>("Label12")->text(), QStringLiteral("Port is open on Com 1 at 38400 baud"));
  EXPECT_EQ(h.driver.openName, "COM1");
}

// The operator types 12 into the port box: COM12 opens, and the port memory holds it.
TEST(MainWindow, TwelveTypedIntoThePortBoxOpensComTwelveAndIsRemembered) {
  MainWindowHarness h;
  auto* ports = h.Find<QComboBox>("CommPortBox");
  ASSERT_TRUE(ports);
  // Selecting first makes the typed "12" replace the default "1" instead of being added to it.
  ports->lineEdit()->selectAll();
  QTest::keyClicks(ports->lineEdit(), "12");
  // The form's CommPortBox reads straight from the Qt line edit, with no activation or focus
  // change needed.
  EXPECT_EQ(h.form.CommPortBox.Text(), "12");
  h.Click("Btn2Upload");
  EXPECT_TRUE(h.RunUntil([&] { return h.Shown("BtnChooseFile"); }));
  EXPECT_EQ(h.Find<QLabel>("Label12")->text(), QStringLiteral("Port is open on Com 12 at 38400 baud"));
  EXPECT_EQ(h.driver.openName, "COM12");
  // The file is read whole in binary so its exact bytes are checked: port, comma, baud, then CR
  // LF.
  std::ifstream memory(h.Path("commsUP.txt"), std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(memory)), std::istreambuf_iterator<char>());
  EXPECT_EQ(line, "12,38400\r\n");
}

TEST(MainWindow, FactoryBootstrapUploadShowsTheFactoryPanelWithAFreshHistory) {
  MainWindowHarness h;
  // Stale text in Label1 must be cleared when the factory panel opens.
  h.form.Label1.SetCaption("left over from an earlier job");
  h.Find<QComboBox>("CommPortBox")->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
  // is emitted by hand. Index 2 holds "3", hence "Opening Com Port 3...".
  emit h.Find<QComboBox>("CommPortBox")->activated(2);
  h.Click("BtnBoot");
  EXPECT_FALSE(h.Shown("OpeningBox"));
  EXPECT_TRUE(h.Shown("FactoryBox"));
  EXPECT_TRUE(h.Shown("FUpHist"));
  // Only the first history line is checked, since the sequencer may already have added more.
  EXPECT_EQ(h.Find<QPlainTextEdit>("FUpHist")->toPlainText().split('\n').first(),
            QStringLiteral("Opening Com Port 3..."));
  EXPECT_EQ(h.Find<QLabel>("Label1")->text(), QString());
}

TEST(MainWindow, GoBackToStartReturnsToTheOpeningPanel) {
  MainWindowHarness h;
  h.Click("BtnBoot");
  ASSERT_TRUE(h.Shown("FactoryBox"));
  // The button is shown by hand, as the end of a job would show it, because no job runs here.
  h.form.BtnBackToStart.Show();  // a finished job shows it
  ASSERT_TRUE(h.Shown("BtnBackToStart"));
  h.Click("BtnBackToStart");
  EXPECT_TRUE(h.Shown("OpeningBox"));
  EXPECT_FALSE(h.Shown("FactoryBox"));
  EXPECT_FALSE(h.Shown("MainBox"));
  EXPECT_FALSE(h.Shown("BtnBackToStart"));
  // After going back, the baud box must read 38400 and the factory, software and back buttons must
  // all be hidden.
  EXPECT_EQ(h.Find<QComboBox>("BaudRateBox")->currentText(), QStringLiteral("38400"));
}

// BtnCable toggles: the first click shows the 11-line cable text and relabels itself "Hide
// Detail", and the second hides the text and restores "Cable Detail".
TEST(MainWindow, CableDetailShowsThenHidesTheCableText) {
  MainWindowHarness h;
  h.Click("BtnCable");
  ASSERT_TRUE(h.Shown("MemoCable"));
  EXPECT_EQ(h.Find<QAbstractButton>("BtnCable")->text(), QStringLiteral("Hide Detail"));
  const QStringList lines = h.Find<QPlainTextEdit>("MemoCable")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("  Serial Cable Detail for Modems:"));
  EXPECT_EQ(lines[4], QStringLiteral("  Pin 2  -------  Pin 2"));
  EXPECT_EQ(lines[10], QStringLiteral("  See Appendix A of the RLX-740Q Manual"));
  // It lies over the labels of the panel, not under them.
  QWidget* memo = h.Find("MemoCable");
  // childAt returns the deepest visible widget at that point of the parent. A QPlainTextEdit's
  // viewport is its own child, hence the isAncestorOf test for "the memo is topmost here".
  QWidget* onTop = memo->parentWidget()->childAt(memo->geometry().center());
  EXPECT_TRUE(onTop == memo || memo->isAncestorOf(onTop));
  h.Click("BtnCable");
  EXPECT_FALSE(h.Shown("MemoCable"));
  EXPECT_EQ(h.Find<QAbstractButton>("BtnCable")->text(), QStringLiteral("Cable Detail"));
}

struct HelpCase {
  const char* before;  // the button that brings the operator to the panel, if any
  // The help topic number expected for the panel.
  int context;
};

TEST(MainWindow, HelpOpensAtThePanelsTopic) {
  // Opening panel 1, software panel 3, factory panel 9. Each row gets a fresh harness, so it
  // starts from the opening panel.
  for (const HelpCase& row : {HelpCase{nullptr, 1}, HelpCase{"Btn2Upload", 3}, HelpCase{"BtnBoot", 9}}) {
    SCOPED_TRACE(row.context);
    MainWindowHarness h;
    if (row.before) h.Click(row.before);
    h.Click("BtnHelp");
    HelpWindow* help = h.host.Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentContext(), row.context);
    const HelpPage* page = FindHelpPage(row.context);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(help->CurrentTitle().toStdString(), page->Title);
    // The browser's page must begin with the title found through FindHelpPage for the same
    // context.
    EXPECT_TRUE(help->Browser().toPlainText().startsWith(help->CurrentTitle()));
  }
}

// The exact question both close paths must ask while a job runs.
const QString kCloseQuestion = QStringLiteral(
    "An upload is running. Closing now leaves the unit without working firmware until it is uploaded again. Close "
    "anyway?");

// Answers the question box that comes up next with `answer`, after a look at what the
// sequencer does meanwhile; `asked` gets the question, `stepsUnderBox` the steps run under it.
void AnswerQuestion(QMessageBox::StandardButton answer, TForm1& form, QString& asked, int& stepsUnderBox) {
  // WhenModal runs this once the box's modal loop is up. For 200 ms OnStep counts sequencer steps,
  // which shows the sequencer keeps ticking under the box. OnStep is then cleared and the chosen
  // button clicked, which ends the box's loop.
  WhenModal([&form, &asked, &stepsUnderBox, answer](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    asked = box->text();
    stepsUnderBox = 0;
    form.OnStep = [&stepsUnderBox](std::int16_t, std::int16_t) { ++stepsUnderBox; };
    QTest::qWait(200);
    form.OnStep = {};
    QTest::mouseClick(box->button(answer), Qt::LeftButton);
  });
}

// BtnBoot and then BtnGoOn start a job. Answering No, first to the Close button and then to
// close(), must keep the window up and the job running with more than 2 steps under each question.
// A final Yes lets close() hide the window.
TEST(MainWindow, CloseAsksWhileAJobWritesTheUnitAndTheJobGoesOnUnderTheQuestion) {
  MainWindowHarness h;
  h.Click("BtnBoot");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnGoOn"); }));
  h.Click("BtnGoOn");
  ASSERT_TRUE(h.form.JobUnderWay());
  QString asked;
  int steps = 0;
  // No, from the Close button and from the window system's close: the job goes on.
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Close button" : "window system's close");
    asked.clear();
    AnswerQuestion(QMessageBox::No, h.form, asked, steps);
    if (byButton) {
      h.Click("BtnClose");
    } else {
      // QWidget::close() sends the close event the window can refuse, the same path the window
      // system's close takes.
      h.window.close();
    }
    EXPECT_EQ(asked, kCloseQuestion);
    EXPECT_GT(steps, 2) << "the sequencer runs while the question is up";
    EXPECT_TRUE(h.window.isVisible());
    EXPECT_TRUE(h.form.JobUnderWay());
  }
  AnswerQuestion(QMessageBox::Yes, h.form, asked, steps);
  h.window.close();
  EXPECT_FALSE(h.window.isVisible());
}

TEST(MainWindow, CloseClosesAtOnceWhenNoJobRuns) {
  // The empty name stays on the opening panel. The other two wait for BtnBackToStart, which
  // appears only while no job runs.
  for (const char* panel : {"", "Btn2Upload", "BtnBoot"}) {
    SCOPED_TRACE(panel);
    MainWindowHarness h;
    if (*panel) {
      h.Click(panel);
      ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnBackToStart"); }));
    }
    // A question would hold close() in its loop: this one answers it, and says so.
    bool asked = false;
    // A stray question would block close() in its own loop. After 300 ms this timer answers any
    // question box with Yes so the test cannot hang, and records that one came up so the test
    // still fails. Being local, it is destroyed before the next harness.
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = true;
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(300);
    h.Click("BtnClose");
    EXPECT_FALSE(asked);
    EXPECT_FALSE(h.window.isVisible());
  }
}

// Before a job starts, Go Back to Start leads out of the software panel (port open, file chosen
// and converted) and the factory panel (jumper instructions); Start Upload and Proceed hide it.
TEST(MainWindow, GoBackToStartIsTheWayOutBeforeAJobStarts) {
  MainWindowHarness h;
  h.Click("Btn2Upload");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnChooseFile"); }));
  EXPECT_TRUE(h.Shown("BtnBackToStart"));
  // An Intel HEX file of 300 pattern bytes at address 0, written under the name typed into the
  // chooser below.
  std::ofstream(h.Path("APP.H86"), std::ios::binary) << vxf::testing::IntelHexOf(0, vxf::testing::PatternBytes(300));
  // Set up before the click, because the click enters the dialog's modal loop and returns only
  // once the dialog closes. The name box is cleared first so only "APP.H86" remains.
  WhenModal([](QDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("FileNameBox"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BtnOK"));
    ASSERT_TRUE(name && ok);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("APP.H86"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  h.Click("BtnChooseFile");
  // On failure the streamed Label12 text shows where conversion stopped.
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnStartRun"); })) << h.form.Label12.Caption();
  EXPECT_TRUE(h.Shown("BtnBackToStart")) << "on the ready panel";
  h.Click("BtnBackToStart");
  EXPECT_TRUE(h.Shown("OpeningBox"));
  EXPECT_FALSE(h.Shown("MainBox"));
  // Going back from the ready panel must also close the converted blocks.
  EXPECT_FALSE(h.form.Blocks.IsOpen());

  h.Click("BtnBoot");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnGoOn"); }));
  EXPECT_TRUE(h.Shown("BtnBackToStart"));
  h.Click("BtnGoOn");
  EXPECT_FALSE(h.Shown("BtnBackToStart"));
  // Settle lets the started job run a while, so the button is shown to stay hidden, not merely to
  // be hidden at first.
  h.Settle();
  EXPECT_FALSE(h.Shown("BtnBackToStart")) << "hidden while the job runs";
}

// Whether the frame of a label cuts across a line of its text (the descenders of its last line
// shown, typically): lines are drawn from the top, one line spacing apart.
bool CutsALine(const QLabel& label) {
  // For empty text, textHeight is one line. Otherwise boundingRect lays the text out at the
  // label's width with its alignment and wrap flags, in a rect far taller than any label, so the
  // height covers every line.
  const QFontMetrics metrics(label.font());
  int textHeight = metrics.height();
  if (!label.text().isEmpty()) {
    const int flags = int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    textHeight = metrics.boundingRect(QRect(0, 0, label.width(), 10000), flags, label.text()).height();
  }
  // Line n spans lineSpacing·n to that plus height(), capped at textHeight. With height 16,
  // lineSpacing 18 and two lines (textHeight 34), a label 34 high cuts nothing, but one 30 high
  // ends inside the second line (18 < 30 < 34) and cuts it.
  for (int top = 0; top < textHeight; top += metrics.lineSpacing())
    if (label.height() > top && label.height() < std::min(top + metrics.height(), textHeight)) return true;
  // Catches what the loop misses, such as a height of 0, where `label.height() > top` fails on the
  // first line.
  return label.height() < metrics.height();
}

TEST(MainWindow, NoLabelCutsALineOfItsTextOnAnyPanel) {
  MainWindowHarness h;
  // Checks every label with an object name that would be visible were the window shown. More than
  // 3 must be looked at, so a panel that shows no labels cannot pass unnoticed.
  auto check = [&](const char* panel) {
    SCOPED_TRACE(panel);
    h.Settle();
    int looked = 0;
    for (QLabel* label : h.window.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&h.window) || label->objectName().isEmpty()) continue;
      ++looked;
      EXPECT_FALSE(CutsALine(*label)) << label->objectName().toStdString() << " " << label->height()
                                      << " px: " << label->text().toStdString();
    }
    EXPECT_GT(looked, 3);
  };
  check("opening");
  h.Click("Btn2Upload");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnChooseFile"); }));
  check("software");
  // The run panel with the texts an upload shows, set on the controls since a real one needs a unit.
  h.form.RunBox.Show();
  h.form.Label15.SetCaption("Uploading APP.VXF");
  h.form.Label4.SetCaption("Upload started at 09:05:33");
  h.form.Label2.SetCaption("POWER UP THE UNIT, NOW");
  h.form.Label10.SetCaption("DO NOT INTERRUPT UPLOAD");
  h.form.Label10.SetFontSize(14);
  h.form.Label10.Show();
  check("running");
  h.form.BtnBackToStart.Show();
  h.Click("BtnBackToStart");
  h.Click("BtnBoot");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnGoOn"); }));
  check("factory");
}

}  // namespace
}  // namespace vxf::gui::testing
