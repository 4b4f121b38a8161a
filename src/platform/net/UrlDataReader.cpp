/*
 * shared() and install() both go through one ServiceSlot whose default reader type is
 * NetworkUrlDataReader, so an installed reader replaces what shared() returns.
 */
#include "platform/net/UrlDataReader.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/net/NetworkUrlDataReader.h"

namespace platform {

namespace {
ServiceSlot<UrlDataReader> &slot()
{
    return ServiceSlot<UrlDataReader>::of<NetworkUrlDataReader>();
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
