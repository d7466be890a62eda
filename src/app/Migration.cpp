/*
 * Copies the earlier domain's values into the current defaults at most once.
 */
#include "app/Migration.h"

void migrateDefaults(platform::Defaults& defaults, const QString& bundleIdentifier,
                     const DomainReader& readDomain) {
  const QString migrated = QStringLiteral("migratedDefaults");
  if (defaults.boolValue(migrated)) return;
  const QString earlier = QLatin1String(earlierDefaultsDomain);
  if (bundleIdentifier == earlier) return;
  defaults.setBool(migrated, true);
  const auto domain = readDomain(earlier);
  if (!domain) return;
  for (const auto& [key, value] : *domain) {
    // Keys already present keep their values, so settings from this build win.
    if (!defaults.contains(key)) defaults.setValue(key, value);
  }
}
