// A main window on fakes, activated in a fresh temporary AppDir, with ticks the test drives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Uflash.h"
#include "support/FakeCommDriver.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

namespace vxf::testing {

class FormFixture : public ::testing::Test {
 protected:
  FakeHost host;
  FakeCommDriver driver{host};
  TempDir dir;
  std::unique_ptr<TForm2> chooser;
  std::unique_ptr<TForm1> form;

  void SetUp() override { CreateForm(); }

  // A new window on the same AppDir (a restart of the utility).
  void CreateForm() {
    form.reset();
    chooser = std::make_unique<TForm2>(host, dir.path() + "/config/VXFflash.set", dir.path());
    form = std::make_unique<TForm1>(host, driver, dir.path() + "/");
    form->AttachChooser(*chooser);
    form->Activate();
  }

  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) form->Timer1Timer();
  }

  // Posts a click on the message queue, as the operator's click waits for the loop.
  void PostClick(TButton& button) {
    host.Post([&button] { button.Click(); });
  }

  std::string AppFile(const std::string& name) const { return dir.path() + "/" + name; }

  // The operator answers the chooser by typing `name` (relative to the chooser's directory)
  // and clicking OK.
  void AnswerChooserWith(const std::string& name) {
    host.onShowModal = [name](TForm& shown) {
      auto& dialog = static_cast<TForm2&>(shown);
      dialog.FileNameBox.SetText(name);
      dialog.BtnOK.Click();
      return dialog.ModalResult;
    };
  }

  // Software Upload with the port opened: the window shows "Choose File".
  void OpenSoftwarePanel() {
    form->Btn2Upload.Click();
    Tick(3);
  }
};

}  // namespace vxf::testing
