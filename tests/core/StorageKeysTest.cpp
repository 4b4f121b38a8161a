#include "core/common/StorageKeys.h"
#include "platform/foundation/Keychain.h"

#include <gtest/gtest.h>

// The real keychain reads only the keys it is told of at start-up; a session key it does not
// know would be written and then lost at the next launch.
TEST(StorageKeys, EverySessionKeyIsOneTheKeychainReadsAtStartUp)
{
    QStringList session{qv::sessionKey::Token, qv::sessionKey::Email, qv::sessionKey::FirstName,
                        qv::sessionKey::Id, qv::sessionKey::LoginStatus};
    QStringList read = platform::Keychain::applicationKeys();
    session.sort();
    read.sort();
    EXPECT_EQ(session, read);
    EXPECT_EQ(platform::Keychain::applicationService(), qv::KeychainService);
}
