#pragma once

// Screen metrics every layout is computed from, fixed for the process.
class Device {
public:
    Device();  // reads the device profile once

    bool is_iphone5() const { return m_isIphone5; }
    int screen_height() const { return m_screenHeight; }
    int content_view_height() const { return m_contentViewHeight; }

    // True when the operating-system version, read as a number, is 7.0 or more.
    static bool isVersion7OrLater();

private:
    bool m_isIphone5 = false;
    int m_screenHeight = 460;
    int m_contentViewHeight = 416;
};
