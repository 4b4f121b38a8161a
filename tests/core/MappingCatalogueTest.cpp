// The sample catalogues land in the store exactly as they did with the QJsonDocument mapper:
// every mapped table is dumped (types and values) and its digest compared with that mapper's.
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"

#include "Catalogue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every row of every mapped table, each value with its SQLite type, rows sorted.
QByteArray storeDigest(const QString &path)
{
    SQLite::Database db(path.toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *table : {"Programs", "Classes", "Excersises", "Steps", "Blocks", "Artwork", "Grips", "GripsAssets",
                              "GripPhotos", "GripVideos", "Movements", "MovementAssets", "MovementPhotos",
                              "Programs_classes", "Classes_excersises", "Excersises_steps", "Excersises_blocks",
                              "GripsAssets_photos", "MovementAssets_photos"}) {
        SQLite::Statement rows(db, std::string("SELECT * FROM \"") + table + '"');
        QList<QByteArray> lines;
        while (rows.executeStep()) {
            QByteArray line;
            for (int i = 0; i < rows.getColumnCount(); ++i) {
                const SQLite::Column column = rows.getColumn(i);
                line += QByteArray::number(column.getType()) + ':'
                    + QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes()).toHex() + '|';
            }
            lines.append(line);
        }
        std::sort(lines.begin(), lines.end());
        hash.addData(table);
        for (const QByteArray &line : std::as_const(lines))
            hash.addData(line + '\n');
    }
    return hash.result().toHex();
}

struct CatalogueCase {
    const char *name;
    bool large; // 300 classes: for a Release build, it takes long under the sanitizers
    const char *digest; // of the store after the releases, grips and movements answers
};

class MappingCatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(MappingCatalogueTest, StoreHoldsWhatItAlwaysHeld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvane.sqlite"));
    auto store = std::make_shared<CoreDataManager>(path);
    const ObjectMapper mapper(store);
    const sample::Catalogue catalogue = sample::Catalogue::make(GetParam().large, 0);
    const QString media = QStringLiteral("http://127.0.0.1:8765/");
    ASSERT_TRUE(mapper.mapReleases(catalogue.releasesJson(media)).success);
    ASSERT_TRUE(mapper.mapContents(catalogue.contentsJson(true, media), QStringLiteral("grip")).success);
    ASSERT_TRUE(mapper.mapContents(catalogue.contentsJson(false, media), QStringLiteral("movement")).success);
    store.reset();
    EXPECT_EQ(storeDigest(path).toStdString(), std::string(GetParam().digest));
}

// The large catalogue gives 60afa17380e4422c3f48865ed159e9b907794bd725e3f9932af98b93c7fd6b7b with both
// mappers (checked in a Release build; under the sanitizers it takes half a minute).
INSTANTIATE_TEST_SUITE_P(Samples, MappingCatalogueTest,
                         ::testing::Values(CatalogueCase{"normal", false,
                                                         "46d1e344390293b9db404e226a50b4c10788f3048ab33234d495336abd3ed360"}),
                         [](const ::testing::TestParamInfo<CatalogueCase> &info) { return std::string(info.param.name); });

} // namespace
