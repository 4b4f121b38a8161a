// The sample server's answers land in the store as the app maps them: the shapes agree.
#include "SampleServer.h"
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

TEST(SampleAnswersMapping, ReleasesAndContentsMapIntoTheStore)
{
    sample::SampleServer server;
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers token{{"TOKEN", server.instructor().token.toStdString()}};
    // A lost answer becomes an empty byte array, so the mapper receives empty input instead of the
    // code dereferencing a null result, and the success check below is what fails.
    const auto body = [&](const std::string &path) {
        const auto r = client.Get(path, token);
        return r ? QByteArray::fromStdString(r->body) : QByteArray();
    };

    QTemporaryDir dir;
    // The store's file sits in the temporary folder, so each run starts from an empty store and
    // the file goes when dir is destroyed.
    auto store = std::make_shared<CoreDataManager>(dir.filePath("Quorvane.sqlite"));
    ASSERT_TRUE(store->isOpen());
    const ObjectMapper mapper(store);
    ASSERT_TRUE(mapper.mapReleases(body("/m/qz/releases")).success);
    ASSERT_TRUE(mapper.mapContents(body("/m/qz/contents?type=grip"), "grip").success);
    ASSERT_TRUE(mapper.mapContents(body("/m/qz/contents?type=movement"), "movement").success);

    const sample::Catalogue &c = server.catalogue();
    EXPECT_EQ(store->findAll<Programs>().size(), 3);
    const QList<Classes> classes = store->findAll<Classes>();
    EXPECT_EQ(classes.size(), c.classCount());
    // Counting stored Excersises against the catalogue's distinct tracks, not the sum of tracks
    // per class, checks that a track listed by two classes is stored once.
    EXPECT_EQ(store->findAll<Excersises>().size(), c.tracks.size()) << "a shared track is one object";
    QSet<QDateTime> updates;
    for (const Classes &k : classes) {
        EXPECT_TRUE(k.updated.isValid()) << k.id.toStdString();
        updates.insert(k.updated);
        const QList<Excersises> tracks = store->excersises_in_class(k);
        // value_or(-1) makes a missing tracks_count fail, because a list size is never negative.
        EXPECT_EQ(tracks.size(), k.tracks_count.value_or(-1));
        for (const Excersises &t : tracks) {
            EXPECT_TRUE(t.audio.startsWith(server.baseUrl()));
            EXPECT_FALSE(store->steps_in_excersises(t).isEmpty());
            EXPECT_EQ(store->blocks_in_excersises(t).size(), 2);
        }
    }
    // The set drops equal times, so its size equals the class count only if no two classes share
    // an update time.
    EXPECT_EQ(updates.size(), classes.size());
    // A Programs value with only program_id set is enough to look up that program's classes.
    Programs resistance;
    resistance.program_id = "4";
    EXPECT_EQ(store->classes(resistance).size(), 4);

    EXPECT_EQ(store->findAll<Grips>().size(), c.grips.size());
    qsizetype gripPhotos = 0;
    for (const sample::ReferenceItem &g : c.grips)
        gripPhotos += g.photos.size();
    EXPECT_EQ(store->findAll<GripPhotos>().size(), gripPhotos);
    EXPECT_EQ(store->findAll<Movements>().size(), c.movements.size());
    QStringList firstPhotos;
    for (const sample::Photo &p : c.movements.first().photos)
        firstPhotos << p.id;
    EXPECT_EQ(firstPhotos, (QStringList{"9", "10"}));
    // Of the first movement's photos, the one with id "10" must be stored exactly once.
    EXPECT_EQ(store->findWhere<MovementPhotos>(StoreFilter::equals("movement_photo_id", "10")).size(), 1);
}
