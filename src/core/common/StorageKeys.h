#pragma once

#include <QLatin1String>

// Keys of the member's session in the keychain.
namespace qv::sessionKey {
inline constexpr QLatin1String Token("token");
inline constexpr QLatin1String Email("email");
inline constexpr QLatin1String FirstName("fname");
inline constexpr QLatin1String Id("id");
inline constexpr QLatin1String LoginStatus("LOGIN-STATUS");
} // namespace qv::sessionKey

// User-defaults flags.
namespace qv::preferenceKey {
inline constexpr QLatin1String HasLaunchedOnce("HasLaunchedOnce");
inline constexpr QLatin1String ShouldNotifyUserOfNetworkChanges("shouldNotifyUserOfNetworkChanges");
inline constexpr QLatin1String ReleasesTutorialShown("RELEASES-TUTORIAL-SHOWN");
inline constexpr QLatin1String ClassTutorialShown("CLASS-TUTORIAL-SHOWN");
inline constexpr QLatin1String RoutineTutorialShown("ROUTINE-TUTORIAL-SHOWN");
// Text "0", stored each time a download's network test finds Wi-Fi.
inline constexpr QLatin1String DownloadStartingValue("DOWNLOAD-STARTING-VALUE");
// True from a sign-out until its removal of the session token has reached the keychain (or a new
// session is stored): a token still in the keychain then is not used.
inline constexpr QLatin1String SignedOut("SIGNED-OUT");
} // namespace qv::preferenceKey

// The keychain service all session keys are stored under.
namespace qv {
inline constexpr QLatin1String KeychainService("com.lumenfold.quorvane");
} // namespace qv
