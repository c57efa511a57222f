/*
 * Runs queued messages in order until none remain, including ones posted meanwhile.
 */
#include "TestHost.h"

namespace vxf::sim::testing {

void TestHost::ProcessMessages() {
  while (!queue_.empty()) {
    auto message = std::move(queue_.front());
    queue_.pop_front();
    message();
  }
}

}  // namespace vxf::sim::testing
