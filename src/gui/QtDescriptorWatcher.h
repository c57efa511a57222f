// The window's way of watching the serial driver's descriptors: one QSocketNotifier per watched
// descriptor and condition, so received bytes and a draining transmit queue are handled by the
// Qt event loop between clicks and repaints.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>

#include "platform/DescriptorWatcher.h"

namespace vxf::gui {

class QtDescriptorWatcher : public QObject, public DescriptorWatcher {
  Q_OBJECT

 public:
  QtDescriptorWatcher();
  ~QtDescriptorWatcher() override;

  void WatchReadable(int fd, std::function<void()> onReadable) override;
  void WatchWritable(int fd, std::function<void()> onWritable) override;
  void UnwatchReadable(int fd) override;
  void UnwatchWritable(int fd) override;

  // How many descriptor conditions are watched now.
  std::size_t WatchCount() const { return watches_.size(); }

 private:
  struct Watch {
    QSocketNotifier* notifier;
    // Shared so that a callback replaced or unwatched while it runs stays alive until it returns.
    std::shared_ptr<std::function<void()>> callback;
  };
  using Key = std::pair<int, QSocketNotifier::Type>;

  void WatchFor(int fd, QSocketNotifier::Type type, std::function<void()> callback);
  void StopWatching(int fd, QSocketNotifier::Type type);
  void Fire(Key key);

  std::map<Key, Watch> watches_;
};

}  // namespace vxf::gui
