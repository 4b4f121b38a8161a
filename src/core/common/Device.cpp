#include "core/common/Device.h"

#include "platform/foundation/DeviceProfile.h"

#include <QRegularExpression>

bool Device::isVersion7OrLater()
{
    // Read like a number from the start of the text: "7.0.1" counts as 7.0.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
    const QRegularExpressionMatch match = leadingNumber.match(platform::DeviceProfile::shared().systemVersion());
    return match.hasMatch() && match.captured(1).toDouble() >= 7.0;
}

Device::Device()
{
    const bool modern = isVersion7OrLater();
    m_screenHeight = modern ? 480 : 460;
    // A 4-inch screen is recognised by its bounds being exactly 568 points high.
    const int boundsHeight = platform::DeviceProfile::shared().screenHeight();
    if (boundsHeight == 568) {
        m_isIphone5 = true;
        m_screenHeight = modern ? 568 : 548;
    }
    m_contentViewHeight = m_screenHeight - 44;
}
