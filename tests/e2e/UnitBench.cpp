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
}

void UnitBench::Tick() {
  link->Advance(50ms);
  ++ticks;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(link->Now()).count();
  std::int64_t ms = 10LL * 3600 * 1000 + elapsed;
  host.now = TimeOfDay{static_cast<int>(ms / 3600000 % 24), static_cast<int>(ms / 60000 % 60),
                       static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
  form->Timer1Timer();
}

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
  std::vector<std::uint8_t> flash(4u << 20, 0xFF);
  std::copy(data.begin(), data.end(), flash.begin() + address);
  return flash;
}

bool UnitBench::FlashEquals(const std::vector<std::uint8_t>& expected) const {
  auto actual = unit.Memory().Bytes();
  return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end());
}

std::string IntelHexOf(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  std::string text;
  std::uint32_t segment = 0x10000;  // none yet
  for (std::size_t at = 0; at < data.size(); at += 16) {
    std::uint32_t here = address + static_cast<std::uint32_t>(at);
    if (here >> 16 != segment) {
      segment = here >> 16;
      text += HexRecord(2, 0, {static_cast<std::uint8_t>(segment << 4), 0}) + "\r\n";
    }
    std::vector<std::uint8_t> chunk(data.begin() + static_cast<long>(at),
                                    data.begin() + static_cast<long>(std::min(at + 16, data.size())));
    text += HexRecord(0, static_cast<std::uint16_t>(here & 0xFFFF), chunk) + "\r\n";
  }
  return text + HexEnd();
}

std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
    if (byte == 0xFF) byte = 0x5A;
  }
  return bytes;
}

}  // namespace vxf::testing
