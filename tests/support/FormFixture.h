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
  std::unique_ptr<TForm1> form;

  void SetUp() override { CreateForm(); }

  // A new window on the same AppDir (a restart of the utility).
  void CreateForm() {
    form.reset();
    form = std::make_unique<TForm1>(host, driver, dir.path() + "/");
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
};

}  // namespace vxf::testing
