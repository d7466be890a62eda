/*
 * Writes the generated history, or an empty map, as the statistics file before the Store is built
 * on that same path, with the clock already at `now`.
 */
#include "TempStore.h"

#include "HistoryGenerator.h"

#include "store/StatsFile.h"

namespace bench {

TempStore::TempStore(bool withHistory, double now) {
  const std::map<QString, Day> days = withHistory ? generateHistory() : std::map<QString, Day>{};
  StatsFile(dir.path() + "/stats.json").save(days);
  clock.now_ = now;
  store = std::make_unique<Store>(
      Store::Services{&defaults, &login, &tap, &live, &clock, dir.path() + "/stats.json"});
}

}  // namespace bench
