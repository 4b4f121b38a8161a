/*
 * shared() and install() both use ServiceSlot<BackendClient> named with LocalBackendClient as its
 * default type, so install() replaces the client that shared() returns.
 */
#include "platform/services/BackendClient.h"

#include "platform/services/LocalBackendClient.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

BackendClient &BackendClient::shared()
{
    return ServiceSlot<BackendClient>::of<LocalBackendClient>().get();
}

void BackendClient::install(std::unique_ptr<BackendClient> client)
{
    ServiceSlot<BackendClient>::of<LocalBackendClient>().install(std::move(client));
}

} // namespace platform
