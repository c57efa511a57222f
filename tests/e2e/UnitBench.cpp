/*
 * Runs the window against the simulated unit over a virtual link on COM 1, with the host clock
 * starting at 10:00. Tick advances the link by 50 ms, either in 1 ms steps or at once, derives the
 * host's time of day from the link's elapsed time, then fires the timer. TickUntil,
 * PrepareSoftwareUpload and RunUpload build on Tick, and TearDown reports any UploadState move the
 * audit found undeclared.
 */
#include "UnitBench.h"

#include <algorithm>

#include "support/HexBuilder.h"

namespace vxf::testing {

using namespace std::chrono_literals;

void UnitBench::SetUp() {
  link = std::make_unique<sim::VirtualLink>(host, unit, 1);
  chooser = std::make_unique<TForm2>(host, dir.path() + "/config/VXFflash.set", dir.path());
  form = std::make_unique<TForm1>(host, *link, dir.path() + "/");
  form->AttachChooser(*chooser);
  host.now = TimeOfDay{10, 0, 0, 0};
  form->Activate();
  audit.Attach(*form);
}

void UnitBench::TearDown() {
  std::string moves;
  for (const std::string& move : audit.Undeclared()) moves += "\n  " + move;
  EXPECT_TRUE(audit.Undeclared().empty()) << "moves the state map does not declare:" << moves;
}

void UnitBench::Tick() {
  if (fineSteps) {
    for (int step = 0; step < 50; ++step) {
      link->Advance(1ms);
      host.ProcessMessages();
    }
  } else {
    link->Advance(50ms);
  }
  ++ticks;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(link->Now()).count();
  // For example, 3,723,456 ms elapsed gives 39,723,456 ms, which is 11:02:03.456; the % 24 wraps
  // the hour past midnight.
  std::int64_t ms = 10LL * 3600 * 1000 + elapsed;
  host.now = TimeOfDay{static_cast<int>(ms / 3600000 % 24), static_cast<int>(ms / 60000 % 60),
                       static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
  form->Timer1Timer();
}

// done is checked before each tick and once after the last, so a condition that already holds
// costs no tick.
bool UnitBench::TickUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    Tick();
  }
  return done();
}

void UnitBench::PrepareSoftwareUpload(const std::string& file) {
  form->Btn2Upload.Click();
  ASSERT_TRUE(TickUntil([&] { return form->BtnChooseFile.Visible(); }, 30)) << form->Label12.Caption();
  host.onShowModal = [file](TForm& shown) {
    auto& dialog = static_cast<TForm2&>(shown);
    dialog.FileNameBox.SetText(file);
    dialog.BtnOK.Click();
    return dialog.ModalResult;
  };
  form->BtnChooseFile.Click();
  ASSERT_TRUE(TickUntil([&] { return form->UploadState == 0; }, 20));
  ASSERT_TRUE(form->BtnStartRun.Visible()) << form->Label12.Caption();
}

void UnitBench::RunUpload(int tickLimit) {
  form->BtnStartRun.Click();
  link->PowerOnAfter(700ms);  // the operator switches the unit on after clicking
  TickUntil([&] { return form->UploadState == 0; }, tickLimit);
}

std::vector<std::uint8_t> UnitBench::FlashWith(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  // 4u << 20 is 4,194,304 bytes of 0xFF; address plus the size of data must stay within that.
  std::vector<std::uint8_t> flash(4u << 20, 0xFF);
  std::copy(data.begin(), data.end(), flash.begin() + address);
  return flash;
}

bool UnitBench::FlashEquals(const std::vector<std::uint8_t>& expected) const {
  auto actual = unit.Memory().Bytes();
  // The four-iterator std::equal also returns false when the lengths differ.
  return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end());
}

}  // namespace vxf::testing
