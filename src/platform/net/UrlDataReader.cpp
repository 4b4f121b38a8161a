#include "platform/net/UrlDataReader.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/net/NetworkModule.h"

namespace platform {

namespace {
ServiceSlot<UrlDataReader> &slot()
{
    static auto *slot = new ServiceSlot<UrlDataReader>([] { return NetworkModule::shared().makeUrlDataReader(); });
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
