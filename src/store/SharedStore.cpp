// The process's store on the real services. Kept apart from Store.cpp so that
// programs that build their own stores (tests, benchmarks) link without the
// system keyboard tap and login item.
#include "platform/Paths.h"
#include "store/LiveKeys.h"
#include "store/Store.h"

Store& Store::shared() {
  static Store* store = new Store({
      &platform::Defaults::standard(),
      &platform::systemLoginItem(),
      &platform::systemEventTap(),
      &LiveKeys::shared(),
      &platform::Clock::system(),
      platform::statsPath(),
  });  // lives for the whole process
  return *store;
}
