#pragma once

namespace platform {

// The process's audio session. A desktop has no session to configure: the category and the
// activation are only logged, and always succeed.
class AudioSession {
public:
    enum class Category { Playback };

    static AudioSession &sharedInstance();

    bool setCategory(Category category);
    bool setActive(bool active);

private:
    AudioSession() = default;
};

} // namespace platform
