#include "sim/program/RealTimeServer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "sim/LineModel.h"
#include "sim/program/LineRate.h"

namespace vxf::sim {

SimTime RealTimeServer::Now() const {
  return std::chrono::duration_cast<SimTime>(std::chrono::steady_clock::now() - start_);
}

void RealTimeServer::ReadFromUtility() {
  std::uint8_t buffer[4096];
  ssize_t count = read(port_.Master(), buffer, sizeof buffer);
  if (count <= 0) {
    // Nothing after all, or the terminal is in trouble: do not spin on it.
    if (count < 0 && errno != EAGAIN && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  // The utility wrote these just now, at the rate its end is set to; on a cable they would take
  // their wire time one after another.
  std::uint32_t rate = LineRateOf(port_.Slave());
  if (rate == 0) rate = kApplicationRate;
  SimTime now = Now();
  for (ssize_t i = 0; i < count; ++i) {
    inboundLineFreeAt_ = std::max(inboundLineFreeAt_, now) + WireTime(rate);
    inbound_.push_back({buffer[i], inboundLineFreeAt_, rate, {}});
  }
}

void RealTimeServer::WriteToUtility(SimTime now) {
  std::vector<TimedByte> sent = unit_.TakeSent(now);
  if (sent.empty()) return;
  if (!port_.Present()) {
    unit_.Answers().Undelivered();
    return;
  }
  std::uint32_t rate = LineRateOf(port_.Slave());
  std::vector<std::uint8_t> bytes;
  for (const TimedByte& byte : sent)
    if (byte.error != LineErrorKind::Overrun) bytes.push_back(ReceivedAt(byte.value, byte.rate, rate));
  if (bytes.empty()) return;
  // With nobody reading and the terminal's buffer full, bytes are lost, as on an unplugged cable.
  ssize_t written = write(port_.Master(), bytes.data(), bytes.size());
  (void)written;
}

void RealTimeServer::PullOrPlugBack(SimTime now) {
  if (unit_.TakeAdapterPull()) {
    port_.Unplug();
    inbound_.clear();  // what the adapter held goes with it
    const std::optional<AdapterPull>& pull = unit_.Options().faults.adapterPull;
    if (pull && pull->backAfter) plugBackAt_ = now + std::chrono::duration_cast<SimTime>(*pull->backAfter);
  }
  if (plugBackAt_ <= now) {
    plugBackAt_ = kNever;
    port_.PlugBack();
    if (OnPluggedBack) OnPluggedBack(port_.SlavePath());
  }
}

void RealTimeServer::Run(const volatile std::sig_atomic_t& stop) {
  sigset_t waitMask;
  sigemptyset(&waitMask);
  std::uint32_t uploads = unit_.Counters().uploadsCompleted;
  while (!stop) {
    SimTime now = Now();
    while (!inbound_.empty() && inbound_.front().at <= now) {
      TimedByte byte = inbound_.front();
      inbound_.pop_front();
      unit_.Receive(byte.value, byte.rate, byte.at);
    }
    unit_.AdvanceTo(now);
    PullOrPlugBack(now);
    WriteToUtility(now);
    if (unit_.Counters().uploadsCompleted != uploads) {
      uploads = unit_.Counters().uploadsCompleted;
      if (OnUploadCompleted) OnUploadCompleted();
    }

    SimTime next = std::min(unit_.NextEvent(), plugBackAt_);
    if (!inbound_.empty()) next = std::min(next, inbound_.front().at);
    timespec timeout{};
    timespec* wait = nullptr;
    if (next != kNever) {
      SimTime left = std::max(next - Now(), SimTime{0});
      timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
      wait = &timeout;
    }
    // Unplugged, there is no terminal to watch (a negative descriptor is passed over).
    pollfd master{port_.Master(), POLLIN, 0};
    int ready = ppoll(&master, 1, wait, &waitMask);
    if (ready > 0 && (master.revents & POLLIN))
      ReadFromUtility();
    else if (ready > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace vxf::sim
