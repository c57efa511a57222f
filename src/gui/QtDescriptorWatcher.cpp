/*
 * Gives each (descriptor, condition) pair one QSocketNotifier and a shared callback. A notifier's
 * signal looks its key up again in Fire, so a pair unwatched in the meantime does nothing.
 * Watching a pair that is already watched only swaps its callback.
 */
#include "gui/QtDescriptorWatcher.h"

namespace vxf::gui {

QtDescriptorWatcher::QtDescriptorWatcher() { setObjectName(QStringLiteral("QtDescriptorWatcher")); }

QtDescriptorWatcher::~QtDescriptorWatcher() {
  // Notifiers are made without a parent, so the ones still watched are freed here. Unwatched ones
  // were already handed to deleteLater.
  for (auto& [key, watch] : watches_) delete watch.notifier;
}

void QtDescriptorWatcher::WatchReadable(int fd, std::function<void()> onReadable) {
  WatchFor(fd, QSocketNotifier::Read, std::move(onReadable));
}

void QtDescriptorWatcher::WatchWritable(int fd, std::function<void()> onWritable) {
  WatchFor(fd, QSocketNotifier::Write, std::move(onWritable));
}

void QtDescriptorWatcher::UnwatchReadable(int fd) { StopWatching(fd, QSocketNotifier::Read); }

void QtDescriptorWatcher::UnwatchWritable(int fd) { StopWatching(fd, QSocketNotifier::Write); }

void QtDescriptorWatcher::WatchFor(int fd, QSocketNotifier::Type type, std::function<void()> callback) {
  const Key key{fd, type};
  auto found = watches_.find(key);
  if (found != watches_.end()) {
    // The running notifier is kept; a Fire already under way still holds the old callback.
    found->second.callback = std::make_shared<std::function<void()>>(std::move(callback));
    return;
  }
  auto* notifier = new QSocketNotifier(fd, type);
  connect(notifier, &QSocketNotifier::activated, this, [this, key] { Fire(key); });
  watches_.emplace(key, Watch{notifier, std::make_shared<std::function<void()>>(std::move(callback))});
}

void QtDescriptorWatcher::StopWatching(int fd, QSocketNotifier::Type type) {
  auto found = watches_.find({fd, type});
  if (found == watches_.end()) return;
  // The notifier may be the one whose signal is running now: stop it at once, free it later.
  found->second.notifier->setEnabled(false);
  found->second.notifier->deleteLater();
  watches_.erase(found);
}

void QtDescriptorWatcher::Fire(Key key) {
  auto found = watches_.find(key);
  if (found == watches_.end()) return;
  // The copy keeps the function alive if it unwatches or rewatches its own key while it runs.
  std::shared_ptr<std::function<void()>> callback = found->second.callback;
  if (*callback) (*callback)();
}

}  // namespace vxf::gui
