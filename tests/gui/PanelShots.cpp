/*
 * Drives a harness window through the operator's own clicks and saves a picture at each stop,
 * returning the paths of the pictures that saved. The order matters: each click needs its button
 * on screen, so the cable panel is closed again before the upload panel is opened. The chooser is
 * photographed from inside its modal loop through WhenModal, and the run area is faked by setting
 * controls by hand, since a real run needs a unit.
 */
#include "PanelShots.h"

#include <QDir>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "MainWindowHarness.h"
#include "gui/HelpWindow.h"
#include "gui/Screenshot.h"

namespace vxf::gui::testing {

QStringList WritePanelShots(const QString& directory) {
  QStringList written;
  MainWindowHarness h;
  auto shoot = [&](const char* name, QWidget* widget = nullptr) {
    const QString path = QDir(directory).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    h.Settle();
    // Settling first lets repaints and a few sequencer ticks through, so the picture shows the
    // state that was just set.
    if (SaveScreenshot(widget ? *widget : h.window, path)) written << path;
  };
  shoot("opening");
  h.Click("BtnCable");
  shoot("cable");
  h.Click("BtnCable");
  h.Click("Btn2Upload");
  h.RunUntil([&] { return h.Shown("BtnChooseFile"); });
  shoot("software");
  // The chooser over a folder with a few files, one of them selected so that OK shows.
  for (const char* name : {"APP.vxf", "BOOT.vxf", "RELEASE-2.vxf"})
    std::ofstream(h.Path(name), std::ios::binary) << std::string(135, 'x') << "ABCD";
  std::filesystem::create_directories(h.Path("firmware"));
  // Registered before the click that opens the chooser, because that click blocks in the dialog's
  // modal loop until the dialog closes.
  WhenModal([&](QDialog& dialog) {
    if (auto* files = dialog.findChild<QListWidget*>(QStringLiteral("FileListBox1")); files && files->count() > 0)
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    shoot("chooser", &dialog);
    dialog.reject();
  });
  h.Click("BtnChooseFile");
  h.Click("BtnHelp");
  // The help picture is taken only when the host has a help window to show, so a missing one just
  // leaves that file out of the result.
  if (QWidget* help = h.host.Help()) {
    shoot("help", help);
    help->close();
  }
  // The run area as an upload shows it midway; set on the controls, since a real one needs a unit.
  h.form.BtnChooseFile.Hide();
  // The controls are set directly on the form, and the bound widgets follow them, to show an
  // upload midway with 412 of 1030 blocks on the gauge.
  h.form.RunBox.Show();
  h.form.Label15.SetCaption("Uploading APP.VXF");
  h.form.Label4.SetCaption("Upload started at 09:05:33");
  h.form.Label2.SetCaption("Sending block 412 of 1030");
  h.form.BtnStartRun.Hide();
  h.form.Gauge.SetRange(0, 1030);
  h.form.Gauge.SetProgress(412);
  h.form.Gauge.Show();
  h.form.Label10.SetFontColor(clRed);
  h.form.Label10.Show();
  shoot("running");
  h.form.BtnBackToStart.Show();
  h.Click("BtnBackToStart");
  h.Click("BtnBoot");
  // Waits until the factory history has more than its first line before the picture is taken.
  h.RunUntil([&] { return h.form.FUpHist.Lines().size() > 1; });
  shoot("factory");
  return written;
}

}  // namespace vxf::gui::testing
