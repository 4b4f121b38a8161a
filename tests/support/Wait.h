#pragma once

#include <functional>

namespace testsupport {

// How long a wait may take before the test fails. It only bounds a test that is failing anyway:
// a sanitized build on a shared, busy machine may need many seconds for what takes a moment alone.
inline constexpr int kWaitTimeoutMs = 30000;

// The one way tests wait: runs the main thread's events, deferred deletes included, until
// `condition` holds or `timeoutMs` have passed, and answers whether it holds. While nothing
// happens it sleeps until the next event, waking every few milliseconds for conditions that
// other threads change.
bool waitFor(std::function<bool()> condition, int timeoutMs = kWaitTimeoutMs);

// Runs what was posted to the main thread before the call: posts a marker behind it and waits
// until the marker has run. "Nothing more happens" after a step whose follow-ups are posted
// events is proved this way, not by sleeping.
bool runPostedEvents(int timeoutMs = kWaitTimeoutMs);

// Deletes the objects given to deleteLater, and those that their deletion or the events it
// leads to hand on, without waiting for anything else.
void flushDeletes();

} // namespace testsupport
