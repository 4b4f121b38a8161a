#pragma once

#include <QString>

namespace platform {

// A short, stable tag for a service key, so that files can say which key was in use without
// holding the key itself.
class KeyFingerprint {
public:
    // First 16 hex digits of SHA-256 of the key; empty for an empty key.
    static QString of(const QString &key);
};

} // namespace platform
