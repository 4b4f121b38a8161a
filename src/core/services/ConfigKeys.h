#pragma once

#include <QLatin1String>

// Names of the configuration entries that start-up hands to the outside services.
namespace qv::configKey {
inline constexpr QLatin1String CrashReporter("crash_reporter");
inline constexpr QLatin1String AnalyticsWriteKey("analytics_write_key");
inline constexpr QLatin1String BackendAppId("backend_app_id");
inline constexpr QLatin1String BackendClientKey("backend_client_key");
inline constexpr QLatin1String BetaLog("beta_log");
} // namespace qv::configKey

namespace qv::configSetting {
inline constexpr QLatin1String AnalyticsFlushAt("analytics_flush_at");
// Key of the keyed device identifier; it must never change between versions.
inline constexpr QLatin1String DeviceIdKey("device_id_key");
// Largest track answer a class download keeps, in MB (a server that streams without end is cut
// off there).
inline constexpr QLatin1String TrackMaxMegabytes("track_max_mb");
// Address of the programme's preview film (plain HTTP).
inline constexpr QLatin1String PreviewFilmUrl("preview_film_url");
} // namespace qv::configSetting

// The build whose configuration the application loads.
namespace qv {
inline constexpr QLatin1String BuildType("release");
} // namespace qv
