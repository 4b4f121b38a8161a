#include "platform/net/UrlDataReader.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/net/NetModule.h"

namespace platform {

namespace {
ServiceSlot<UrlDataReader> &slot()
{
    // Never destroyed, like the slots of `of<Real>()`.
    static auto *slot = new ServiceSlot<UrlDataReader>([] { return NetModule::shared().makeUrlDataReader(); });
    return *slot;
}
} // namespace

UrlDataReader &UrlDataReader::shared()
{
    return slot().get();
}

void UrlDataReader::install(std::unique_ptr<UrlDataReader> reader)
{
    slot().install(std::move(reader));
}

} // namespace platform
