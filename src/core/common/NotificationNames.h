/*
 * Gathers, as compile-time Latin-1 constants, the names posted between screens and the keys and
 * status values of their payloads, so that sender and receiver spell each one the same way. A
 * mistyped literal on either side would still compile but would never be matched.
 */
#pragma once

#include <QLatin1String>

// Every notification name of the application and the keys and values of their payloads.
namespace qv::notification {
inline constexpr QLatin1String AutoLoginStatus("AUTO-LOGIN-STATUS");
// Names here mix upper-case dashed and camel-case forms; each is matched exactly as written.
inline constexpr QLatin1String LoginViewController("loginViewController");
inline constexpr QLatin1String ReleaseDataReceived("RELEASE-DATA-RECEIVED");
inline constexpr QLatin1String GripsDataReceived("GRIPS-DATA-RECEIVED");
inline constexpr QLatin1String ResetSuccessViewController("resetSuccessViewController");
inline constexpr QLatin1String RegistrationViewController("registrationViewController");
// A separate name from ReleaseDataReceived: a listener of one does not hear the other.
inline constexpr QLatin1String ReleaseDataReceivedForDeleteClass("RELEASE-DATA-RECEIVED-FOR-DELETE-CLASS");
inline constexpr QLatin1String DownloadStarted("DOWNLOAD-STARTED");
inline constexpr QLatin1String DownloadCompleted("DOWNLOAD-COMPLETED");
inline constexpr QLatin1String ClassRemoved("CLASS-REMOVED");
inline constexpr QLatin1String TrackStopDownload("TRACK-STOP-DOWNLOAD");
inline constexpr QLatin1String TrackPlayStarted("TRACK-PLAY-STARTED");
inline constexpr QLatin1String TrackPlayPaused("TRACK-PLAY-PAUSED");
inline constexpr QLatin1String CurrentTrackChanged("CURRENT-TRACK-CHANGED");
inline constexpr QLatin1String CurrentTrackStopped("CURRENT-TRACK-STOPPED");
inline constexpr QLatin1String AudioMinimized("AUDIO-MINIMIZED");
inline constexpr QLatin1String AirPlayAvailabilityChanged("AirPlayAvailabilityChanged");
} // namespace qv::notification

// Keys of the payload dictionaries.
namespace qv::notificationKey {
inline constexpr QLatin1String Status("STATUS");
inline constexpr QLatin1String Object("OBJECT");
inline constexpr QLatin1String ClassDownloadStatus("Class_Download_Status");
inline constexpr QLatin1String CellId("CELL-ID");
inline constexpr QLatin1String CurrentClassId("Current_ClassId");
// ClassIdLower and ClassId are different keys ("classid" against "CLASS-ID"), as are TrackIdLower
// and CurrentTrackId; a payload read with the wrong one does not find the value.
inline constexpr QLatin1String ClassIdLower("classid");
inline constexpr QLatin1String CurrentIndex("currentindex");
inline constexpr QLatin1String TrackIdLower("trackid");
inline constexpr QLatin1String ClassId("CLASS-ID");
inline constexpr QLatin1String CurrentTrackId("CURRENT-TRACK-ID");
inline constexpr QLatin1String CurrentTrackNumber("CURRENT-TRACK-NUMBER");
inline constexpr QLatin1String Result("result");
} // namespace qv::notificationKey

// Values carried under "STATUS" and "Class_Download_Status".
namespace qv::notificationValue {
inline constexpr QLatin1String Success("SUCCESS");
inline constexpr QLatin1String Failure("FAILURE");
// Download statuses travel as the text digits "1" and "2", not as numbers, so they are compared as
// strings.
inline constexpr QLatin1String DownloadRunning("1");
inline constexpr QLatin1String DownloadDone("2");
} // namespace qv::notificationValue
