// The simulated unit behind the comm driver, in virtual time. One COM port is a line to the unit;
// others are not there. The clock moves only in Advance: each byte takes its wire time at the
// rate its sender's end is set to, so the utility's bytes reach the unit, and the unit's answers
// reach the receive queue, when they would on a cable; a byte arriving at an end set to another
// rate is garbled. Notifications go through the host's message loop, never straight from a call.
// Line errors behave as on a real port: while one is pending, ReadComm fails and takes nothing
// until GetCommError has returned it. The serial adapter can be pulled out: a port open then is
// dead for good (reads and writes fail, GetCommError says CE_IOE) until it is closed, and the port
// does not open again until the adapter is back.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "forms/Host.h"
#include "serial/CommDriver.h"
#include "sim/SimTime.h"
#include "sim/Transmitter.h"
#include "sim/Unit.h"

namespace vxf::sim {

class VirtualLink : public CommDriver {
 public:
  // The unit is attached to COM<port>.
  VirtualLink(Host& host, Unit& unit, int port = 1);
  ~VirtualLink() override;
  VirtualLink(const VirtualLink&) = delete;
  VirtualLink& operator=(const VirtualLink&) = delete;

  // ---- the driver ----
  int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) override;
  int CloseComm(int id) override;
  int SetCommState(const DCB& dcb) override;
  int ReadComm(int id, std::uint8_t* buffer, int n) override;
  int WriteComm(int id, const std::uint8_t* buffer, int n) override;
  int FlushComm(int id, int queue) override;
  int GetCommError(int id, COMSTAT* status) override;
  void SetCommEventMask(int id, std::uint16_t mask) override;
  std::uint16_t GetCommEventMask(int id, std::uint16_t mask) override;
  bool EnableCommNotification(int id, CommNotifyTarget* target, int rxThreshold, int txThreshold) override;
  std::string LastErrorText() const override { return lastErrorText_; }

  // ---- the test's side ----
  // Moves the clock on; everything due on the line and in the unit happens in time order.
  void Advance(SimTime duration);
  SimTime Now() const { return now_; }
  void PowerOn() { unit_.PowerOn(now_); }
  void PowerOff() { unit_.PowerOff(now_); }
  void PowerOnAfter(SimTime delay) { unit_.SchedulePowerOn(now_ + delay); }
  Unit& AttachedUnit() { return unit_; }
  int Port() const { return port_; }
  bool IsOpen() const { return open_; }
  // The rate the utility's end is set to (9600 from opening until SetCommState); 0 when closed.
  std::uint32_t LineRate() const { return open_ ? rate_ : 0; }
  // Notifications posted to the host so far.
  std::uint64_t NotificationsPosted() const { return notificationsPosted_; }
  // The utility's serial adapter; the unit's FaultOptions::adapterPull pulls it by itself.
  void PullAdapter();
  void PlugAdapterBack();
  bool AdapterPresent() const { return adapterPresent_; }

 private:
  bool Owns(int id) const { return open_ && id == id_; }
  void StepTo(SimTime at);
  void PullAdapterIfDue(SimTime at);
  void DeliverFromUnit(SimTime upTo);
  void Record(std::uint16_t event);
  void Notify();

  Host& host_;
  Unit& unit_;
  int port_;
  SimTime now_{0};

  bool open_ = false;
  int id_ = -1, nextId_ = 0;
  std::uint32_t rate_ = 0;
  std::uint16_t rxCapacity_ = 0, txCapacity_ = 0;
  std::deque<std::uint8_t> received_;
  std::deque<TimedByte> sending_;  // each byte with the time it has fully left
  SimTime lineFreeAt_{0};
  std::uint16_t lineErrors_ = 0;
  bool adapterPresent_ = true;
  bool dead_ = false;  // the open port lost its adapter
  SimTime plugBackAt_ = kNever;
  std::uint16_t eventMask_ = 0, events_ = 0;
  CommNotifyTarget* target_ = nullptr;
  bool notificationPending_ = false;
  std::uint64_t notificationsPosted_ = 0;
  std::string lastErrorText_;
  // Messages still in the host's queue find out through this whether the link is gone.
  std::shared_ptr<VirtualLink*> self_;
};

}  // namespace vxf::sim
