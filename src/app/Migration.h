// Migration: the one-time copy of settings from the defaults domain of an
// earlier build ("velquist") into the standard domain, run before the store
// is created so that it starts from the copied values.
//
// Runs at most once: "migratedDefaults" is set before the earlier domain is
// read, so a missing domain is not looked for again. Only keys absent from
// the standard domain are copied, value and type unchanged; the earlier
// domain is never written. Skipped, without setting the flag, when this
// build's own identifier is the earlier domain.
#pragma once

#include "platform/Defaults.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

inline constexpr char earlierDefaultsDomain[] = "velquist";
inline constexpr char appBundleIdentifier[] = "Velquist";  // the standard domain

using DomainReader =
    std::function<std::optional<std::map<QString, platform::DefaultsValue>>(const QString&)>;

void migrateDefaults(platform::Defaults& defaults, const QString& bundleIdentifier,
                     const DomainReader& readDomain);
