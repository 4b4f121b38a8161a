#include "platform/services/BackendClient.h"

#include "platform/services/LocalBackendClient.h"
#include "platform/services/ServiceInstance.h"

namespace platform {

BackendClient &BackendClient::shared()
{
    return ServiceInstance<BackendClient>::shared<LocalBackendClient>();
}

void BackendClient::install(std::unique_ptr<BackendClient> client)
{
    ServiceInstance<BackendClient>::install(std::move(client));
}

} // namespace platform
