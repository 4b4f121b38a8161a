/*
 * Checks KeyedDeviceIdentifier, which derives an identifier from a machine id, a domain and a key,
 * shaped as uppercase hex in 8-4-4-4-12 groups. The tests feed it fixed machine ids, the real
 * machine's id, or an empty one. Each test gets its own documents folder from the fixture. In the
 * empty-id case a generated 32-character id is expected to be stored at fallbackIdPath() and
 * reused by later instances.
 */
#include "support/FreshDocumentsTest.h"

#include "platform/services/KeyedDeviceIdentifier.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

using platform::KeyedDeviceIdentifier;

namespace {
const QString kDomain = "com.lumenfold.quorvane";
const QString kKey = "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5";

class DeviceIdentifierTest : public FreshDocumentsTest {};
} // namespace

TEST_F(DeviceIdentifierTest, StableShapedAndKeyedByDomainAndKey)
{
    const QByteArray machineId = "3f2a9c0d41e84b7d9c6e0a1b2c3d4e5f";
    KeyedDeviceIdentifier first(machineId);
    const QString id = first.identifierForDomain(kDomain, kKey);

    // 36 characters in all: 32 uppercase hex digits and four hyphens at fixed places.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(id).hasMatch()) << id.toStdString();
    // The same inputs give the same value, both from the same instance and from a new one, so
    // nothing random enters once a machine id is given.
    EXPECT_EQ(first.identifierForDomain(kDomain, kKey), id);
    EXPECT_EQ(KeyedDeviceIdentifier(machineId).identifierForDomain(kDomain, kKey), id);

    const QString others[] = {
        first.identifierForDomain("com.example.other", kKey),
        first.identifierForDomain(kDomain, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"),
        first.identifierForDomain(kDomain + "x", kKey.chopped(1)),
        KeyedDeviceIdentifier("another-machine").identifierForDomain(kDomain, kKey),
    };
    for (const QString &other : others)
        EXPECT_NE(other, id);

    const QString bare = QString(id).remove('-');
    // The raw machine id must not appear inside the identifier, even with the hyphens removed and
    // case ignored.
    EXPECT_FALSE(bare.contains(QString::fromLatin1(machineId), Qt::CaseInsensitive));
}

TEST_F(DeviceIdentifierTest, RealMachineIdNeverShows)
{
    KeyedDeviceIdentifier identifier;
    const QString id = identifier.identifierForDomain(kDomain, kKey);
    EXPECT_EQ(id.size(), 36);
    const QByteArray machineId = QSysInfo::machineUniqueId();
    // Some machines report no id, and then there is nothing to compare against.
    if (!machineId.isEmpty()) {
        EXPECT_FALSE(QString(id).remove('-').contains(QString::fromLatin1(machineId), Qt::CaseInsensitive));
    }
}

TEST_F(DeviceIdentifierTest, WithoutAMachineIdARandomOneIsKeptOnce)
{
    const QString id = KeyedDeviceIdentifier(QByteArray()).identifierForDomain(kDomain, kKey);
    // An empty machine id makes the identifier generate a fallback id and write it to this path.
    ASSERT_TRUE(QFileInfo::exists(KeyedDeviceIdentifier::fallbackIdPath()));
    const QByteArray stored = readAll(KeyedDeviceIdentifier::fallbackIdPath()).trimmed();
    EXPECT_EQ(stored.size(), 32);
    EXPECT_EQ(KeyedDeviceIdentifier(QByteArray()).identifierForDomain(kDomain, kKey), id);
    EXPECT_FALSE(QString(id).remove('-').contains(QString::fromLatin1(stored), Qt::CaseInsensitive));
    // Passing the stored fallback as a machine id gives the same identifier, so the stored value
    // is used exactly as a real machine id would be.
    EXPECT_EQ(KeyedDeviceIdentifier(stored).identifierForDomain(kDomain, kKey), id);
}
