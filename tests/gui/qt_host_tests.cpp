// The Qt host: posted messages, message boxes, modal forms, help and the clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "app/HelpTopics.h"
#include "forms/Form.h"
#include "gui/FormWindow.h"
#include "gui/HelpWindow.h"
#include "gui/QtHost.h"

namespace vxf::gui {
namespace {

// Runs `look` on the modal window as soon as it is up; the modal loop is left running until then.
void WhenModal(std::function<void(QWidget&)> look) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, look] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      look(*modal);
    }
  });
  poll->start(10);
}

TEST(QtHost, PostedMessagesRunLaterAndAllAtTheNextPump) {
  QtHost host;
  std::vector<int> ran;
  host.Post([&] {
    ran.push_back(1);
    host.Post([&] { ran.push_back(3); });
  });
  host.Post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  host.ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  // Nobody pumping: the loop delivers them by itself.
  host.Post([&] { ran.push_back(4); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; }, 1000));
}

TEST(QtHost, AMessageThatPostsItselfAgainDoesNotHoldThePump) {
  QtHost host;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    host.Post(again);
  };
  host.Post(again);
  host.ProcessMessages();
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, 3);  // a run the loop had scheduled, and the pump's own two
  const int before = runs;
  // It keeps going in the loop, one run per turn, while other events still get through.
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs > before + 3; }, 1000));
  again = [] {};
  host.ProcessMessages();
}

struct BoxCase {
  MessageKind kind;
  QMessageBox::Icon icon;
};

TEST(QtHost, MessageBoxesCarryTheApplicationTitleAndOneOk) {
  for (BoxCase row : {BoxCase{MessageKind::mtError, QMessageBox::Critical},
                      BoxCase{MessageKind::mtInformation, QMessageBox::Information},
                      BoxCase{MessageKind::mtWarning, QMessageBox::Warning}}) {
    QtHost host;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    WhenModal([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = static_cast<int>(box->buttons().size());
      box->button(QMessageBox::Ok)->click();
    });
    host.ShowMessage("I/O error 13", row.kind);
    EXPECT_EQ(title, QStringLiteral("Velmora Flash Device Upload"));
    EXPECT_EQ(text, QStringLiteral("I/O error 13"));
    EXPECT_EQ(icon, row.icon);
    EXPECT_EQ(buttons, 1);
  }
}

// A small modal form: OK gives 1 when its name box holds something, Cancel gives 2.
struct ChooserLike : TForm {
  explicit ChooserLike(Host& host) : TForm("Chooser", host, 200, 100, "Select") {
    Ok.OnClick = [this] { ModalResult = Name.Caption().empty() ? 0 : 1; };
    Cancel.OnClick = [this] { ModalResult = 2; };
  }
  TLabel Name{"Name", this, {5, 5, 100, 16}, ""};
  TButton Ok{"Ok", this, {5, 60, 80, 30}, "", TButtonKind::bkOK};
  TButton Cancel{"Cancel", this, {100, 60, 80, 30}, "", TButtonKind::bkCancel};
};

struct ModalCase {
  const char* name;   // what the operator types into the form before acting
  const char* press;  // the button clicked, or null for Escape
  int result;
};

TEST(QtHost, ModalFormsEndWithTheResultTheirHandlersGive) {
  for (ModalCase row : {ModalCase{"app.vxf", "Ok", 1}, ModalCase{"app.vxf", "Cancel", 2},
                        ModalCase{"app.vxf", nullptr, 2}, ModalCase{"", "Ok", 2}}) {
    SCOPED_TRACE(std::string(row.press ? row.press : "Escape") + " " + row.name);
    QtHost host;
    ChooserLike form(host);
    form.Name.SetCaption(row.name);
    QString okText;
    WhenModal([&](QWidget& dialog) {
      auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Ok"));
      ASSERT_NE(ok, nullptr);
      okText = ok->text();
      if (row.press) dialog.findChild<QPushButton*>(QString::fromLatin1(row.press))->click();
      // An OK that gives no result leaves the dialog up; the operator then cancels.
      if (dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(host.ShowModal(form), row.result);
    EXPECT_EQ(okText, QStringLiteral("OK"));
  }
}

// The help windows up as windows of their own, whoever made them.
int HelpWindowsOnScreen() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<HelpWindow*>(widget) && widget->isVisible()) ++count;
  return count;
}

TEST(QtHost, HelpOpensAtTheContextOrAtTheContents) {
  QtHost host;
  ASSERT_EQ(host.Help(), nullptr);
  const int othersOnScreen = HelpWindowsOnScreen();
  HelpWindow* first = nullptr;
  for (int context : {4, 5, 2, 0, 1}) {
    SCOPED_TRACE(context);
    host.ShowHelp(context);
    HelpWindow* help = host.Help();
    ASSERT_NE(help, nullptr);
    if (!first) first = help;
    // One window, reused: asking for help again shows the same window at the new place.
    EXPECT_EQ(help, first);
    EXPECT_EQ(HelpWindowsOnScreen(), othersOnScreen + 1);
    EXPECT_TRUE(help->isVisible());
    const HelpPage* page = FindHelpPage(context);
    if (page) {
      EXPECT_EQ(help->CurrentContext(), context);
      EXPECT_EQ(help->CurrentTitle().toStdString(), page->Title);
      EXPECT_EQ(help->Contents().currentItem()->text().toStdString(), page->Title);
    } else {
      EXPECT_EQ(help->CurrentContext(), 0);
      const QString contents = help->Browser().toPlainText();
      for (const HelpPage& each : AllHelpPages())
        EXPECT_TRUE(contents.contains(QString::fromUtf8(each.Title.data(), each.Title.size())));
    }
  }
}

TEST(QtHost, HelpOpensCentredOnTheMainWindow) {
  QtHost host;
  QWidget main;
  const QRect screen = main.screen()->availableGeometry();
  // A little off the middle of the screen, where the help, larger than it, can centre on it.
  main.setGeometry(screen.center().x() - 190, screen.center().y() - 130, 300, 200);
  main.show();
  host.SetMainWindow(&main);
  host.ShowHelp(3);
  ASSERT_NE(host.Help(), nullptr);
  const QRect help = host.Help()->frameGeometry();
  EXPECT_GT(help.width(), main.frameGeometry().width());
  const QPoint centre = main.frameGeometry().center();
  EXPECT_LE((help.center() - centre).manhattanLength(), 4)
      << help.center().x() << "," << help.center().y() << " over " << centre.x() << "," << centre.y() << " screen "
      << screen.width() << "x" << screen.height();
  EXPECT_TRUE(screen.contains(help));
}

TEST(QtHost, ContentsListAndLinksReachEveryPage) {
  QtHost host;
  host.ShowHelp(0);
  HelpWindow& help = *host.Help();
  ASSERT_EQ(help.Contents().count(), static_cast<int>(AllHelpPages().size()) + 1);
  for (int row = 1; row < help.Contents().count(); ++row) {
    QListWidgetItem* item = help.Contents().item(row);
    emit help.Contents().itemClicked(item);
    EXPECT_EQ(help.CurrentTitle(), item->text());
  }
  emit help.Browser().anchorClicked(QUrl(QStringLiteral("help:9")));
  EXPECT_EQ(help.CurrentContext(), 9);
}

TEST(QtHost, LongTimeTextShowsHoursMinutesAndSeconds) {
  QtHost host;
  const std::string text = host.LongTimeText(TimeOfDay{13, 5, 9, 250});
  // Whatever the user's format, minutes and seconds are two digits after colons, and no zone.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:05:09( ?[AaPp]\\.?[Mm]\\.?)?$"))
                  .match(QString::fromStdString(text))
                  .hasMatch())
      << text;
  const TimeOfDay now = host.Now();
  EXPECT_TRUE(now.Hour >= 0 && now.Hour < 24 && now.Minute < 60 && now.Second < 60 && now.Millisecond < 1000);
}

TEST(QtHost, DecimalSeparatorIsTheLocalesWhenAByteStringCanHoldIt) {
  const std::pair<QLocale, char> table[] = {
      {QLocale(QLocale::English, QLocale::UnitedKingdom), '.'},
      {QLocale(QLocale::German, QLocale::Germany), ','},
      {QLocale(QLocale::French, QLocale::France), ','},
      {QLocale(QLocale::Arabic, QLocale::Egypt), '.'},  // U+066B, not a byte
  };
  for (const auto& [locale, separator] : table)
    EXPECT_EQ(DecimalSeparatorOf(locale), separator) << locale.name().toStdString();
  QtHost host;
  EXPECT_EQ(host.DecimalSeparator(), DecimalSeparatorOf(QLocale::system()));
}

TEST(QtHost, CloseMainWindowClosesTheWindowGivenToIt) {
  QtHost host;
  TForm form("Form", host, 100, 100, "Main");
  FormWindow window(form);
  host.SetMainWindow(&window);
  window.show();
  ASSERT_TRUE(window.isVisible());
  host.CloseMainWindow();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vxf::gui
