// A releases answer of 300 classes of 12 tracks of 25 steps, with blocks and artwork, from the
// JSON bytes to committed rows: the object mapper against a bare parse-and-insert baseline.
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Files.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

constexpr int kClasses = 300, kTracks = 12, kSteps = 25, kBlocks = 4, kPrograms = 3;

QByteArray makeAnswer()
{
    QByteArray out;
    out.reserve(32 << 20);
    out += "{\"releases\": [";
    for (int p = 0; p < kPrograms; ++p) {
        out += (p ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(4 + p) + ", \"name\": \"Programme "
            + QByteArray::number(p) + "\", \"code\": \"P" + QByteArray::number(p) + "\", \"list\": [";
        for (int c = p * kClasses / kPrograms; c < (p + 1) * kClasses / kPrograms; ++c) {
            if (c != p * kClasses / kPrograms)
                out += ',';
            out += "{\"id\": " + QByteArray::number(1000 + c) + ", \"name\": \"Release " + QByteArray::number(c)
                + "\", \"description\": \"A class of twelve tracks for the whole group\", \"status\": \"active\","
                  " \"downloaded\": 0, \"no_of_plays\": 12, \"release_date\": \"2014-05-06\", \"pre_chore\": 1,"
                  " \"total_time\": 3725, \"tracks_count\": 12, \"sync_to_mobile\": 1,"
                  " \"updated_at\": \"2014-05-06T07:08:09Z\", \"artwork\": {\"id\": "
                + QByteArray::number(c) + ", \"thumb\": \"https://media.example/art/" + QByteArray::number(c)
                + ".png\"}, \"routines\": [";
            for (int t = 0; t < kTracks; ++t) {
                const int track = c * kTracks + t;
                out += (t ? "," : "") + QByteArray("{\"track_id\": ") + QByteArray::number(track)
                    + ", \"name\": \"Track " + QByteArray::number(t) + "\", \"track_title\": \"Song title\","
                    " \"track_audio_asset_id\": " + QByteArray::number(track * 2) + ", \"track_time\": 300,"
                    " \"audio\": \"https://media.example/a/" + QByteArray::number(track) + ".mp3\","
                    " \"track_video_asset_id\": " + QByteArray::number(track * 2 + 1) + ","
                    " \"video\": \"https://media.example/v/" + QByteArray::number(track) + ".mp4\", \"steps\": [";
                for (int s = 0; s < kSteps; ++s)
                    out += (s ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(track * kSteps + s)
                        + ", \"position\": " + QByteArray::number(s) + ", \"music_time\": " + QByteArray::number(s * 12)
                        + ", \"song_structure\": \"Verse\", \"music_cue\": \"Drop\", \"exercise\": \"Squat\","
                          " \"reps\": \"8\", \"count\": \"4x\", \"block_reference\": \""
                        + (s % 6 == 5 ? "Block_end" : "") + "\"}";
                out += "], \"blocks\": [";
                for (int b = 0; b < kBlocks; ++b)
                    out += (b ? "," : "") + QByteArray("{\"name\": \"Block ") + QByteArray::number(b)
                        + "\", \"time\": " + QByteArray::number(b * 70) + "}";
                out += "]}";
            }
            out += "]}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

const QByteArray &answer()
{
    static const QByteArray bytes = makeAnswer();
    return bytes;
}

QString freshStorePath(QTemporaryDir &dir)
{
    static int n = 0;
    return dir.filePath(QStringLiteral("bench-%1.sqlite").arg(++n));
}

void removeStore(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

std::string utf8(const QJsonValue &value)
{
    return value.toString().toStdString();
}

// The bare way: parse, then insert every row with prepared statements in one transaction.
void insertBare(SQLite::Database &db, const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    SQLite::Transaction transaction(db);
    SQLite::Statement program(db, "INSERT OR REPLACE INTO Programs(program_id, program_name, program_code) VALUES(?,?,?)");
    SQLite::Statement artwork(db, "INSERT OR REPLACE INTO Artwork(artwork_Id, thumb) VALUES(?,?)");
    SQLite::Statement aClass(db, "INSERT OR REPLACE INTO Classes(id, name, descriptions, status, downloaded, no_of_plays,"
                                 " release_date, pre_chore, total_time, tracks_count, sync_to_mobile, updated, artwork)"
                                 " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::Statement track(db, "INSERT OR REPLACE INTO Excersises(track_id, name, track_title, track_audio_asset_id,"
                                " track_time, audio, track_video_asset_id, video) VALUES(?,?,?,?,?,?,?,?)");
    SQLite::Statement step(db, "INSERT OR REPLACE INTO Steps(step_id, position, music_time, song_structure, music_cue,"
                               " exercise, reps, count, block_reference) VALUES(?,?,?,?,?,?,?,?,?)");
    SQLite::Statement block(db, "INSERT OR REPLACE INTO Blocks(track_id, name, time) VALUES(?,?,?)");
    SQLite::Statement programClass(db, "INSERT OR REPLACE INTO Programs_classes VALUES(?,?,?)");
    SQLite::Statement classTrack(db, "INSERT OR REPLACE INTO Classes_excersises VALUES(?,?,?)");
    SQLite::Statement trackStep(db, "INSERT OR REPLACE INTO Excersises_steps VALUES(?,?,?)");
    SQLite::Statement trackBlock(db, "INSERT OR REPLACE INTO Excersises_blocks VALUES(?,?,?)");
    auto run = [](SQLite::Statement &statement) {
        statement.exec();
        statement.reset();
    };
    for (const QJsonValue p : document.object().value(QLatin1String("releases")).toArray()) {
        const QJsonObject po = p.toObject();
        const std::string programId = std::to_string(po.value(QLatin1String("id")).toInteger());
        program.bind(1, programId);
        program.bind(2, utf8(po.value(QLatin1String("name"))));
        program.bind(3, utf8(po.value(QLatin1String("code"))));
        run(program);
        int classPosition = 0;
        for (const QJsonValue c : po.value(QLatin1String("list")).toArray()) {
            const QJsonObject co = c.toObject();
            const QJsonObject ao = co.value(QLatin1String("artwork")).toObject();
            const int64_t artworkId = ao.value(QLatin1String("id")).toInteger();
            artwork.bind(1, artworkId);
            artwork.bind(2, utf8(ao.value(QLatin1String("thumb"))));
            run(artwork);
            const std::string classId = std::to_string(co.value(QLatin1String("id")).toInteger());
            aClass.bind(1, classId);
            aClass.bind(2, utf8(co.value(QLatin1String("name"))));
            aClass.bind(3, utf8(co.value(QLatin1String("description"))));
            aClass.bind(4, utf8(co.value(QLatin1String("status"))));
            aClass.bind(5, int64_t(co.value(QLatin1String("downloaded")).toInteger()));
            aClass.bind(6, int64_t(co.value(QLatin1String("no_of_plays")).toInteger()));
            aClass.bind(7, utf8(co.value(QLatin1String("release_date"))));
            aClass.bind(8, int64_t(co.value(QLatin1String("pre_chore")).toInteger()));
            aClass.bind(9, int64_t(co.value(QLatin1String("total_time")).toInteger()));
            aClass.bind(10, int64_t(co.value(QLatin1String("tracks_count")).toInteger()));
            aClass.bind(11, int64_t(co.value(QLatin1String("sync_to_mobile")).toInteger()));
            aClass.bind(12, int64_t(QDateTime::fromString(co.value(QLatin1String("updated_at")).toString(), Qt::ISODate)
                                        .toMSecsSinceEpoch()));
            aClass.bind(13, artworkId);
            run(aClass);
            programClass.bind(1, programId);
            programClass.bind(2, classId);
            programClass.bind(3, classPosition++);
            run(programClass);
            int trackPosition = 0;
            for (const QJsonValue t : co.value(QLatin1String("routines")).toArray()) {
                const QJsonObject to = t.toObject();
                const int64_t trackId = to.value(QLatin1String("track_id")).toInteger();
                track.bind(1, trackId);
                track.bind(2, utf8(to.value(QLatin1String("name"))));
                track.bind(3, utf8(to.value(QLatin1String("track_title"))));
                track.bind(4, int64_t(to.value(QLatin1String("track_audio_asset_id")).toInteger()));
                track.bind(5, int64_t(to.value(QLatin1String("track_time")).toInteger()));
                track.bind(6, utf8(to.value(QLatin1String("audio"))));
                track.bind(7, int64_t(to.value(QLatin1String("track_video_asset_id")).toInteger()));
                track.bind(8, utf8(to.value(QLatin1String("video"))));
                run(track);
                classTrack.bind(1, classId);
                classTrack.bind(2, trackId);
                classTrack.bind(3, trackPosition++);
                run(classTrack);
                int stepPosition = 0;
                for (const QJsonValue s : to.value(QLatin1String("steps")).toArray()) {
                    const QJsonObject so = s.toObject();
                    const int64_t stepId = so.value(QLatin1String("id")).toInteger();
                    step.bind(1, stepId);
                    step.bind(2, int64_t(so.value(QLatin1String("position")).toInteger()));
                    step.bind(3, int64_t(so.value(QLatin1String("music_time")).toInteger()));
                    step.bind(4, utf8(so.value(QLatin1String("song_structure"))));
                    step.bind(5, utf8(so.value(QLatin1String("music_cue"))));
                    step.bind(6, utf8(so.value(QLatin1String("exercise"))));
                    step.bind(7, utf8(so.value(QLatin1String("reps"))));
                    step.bind(8, utf8(so.value(QLatin1String("count"))));
                    step.bind(9, utf8(so.value(QLatin1String("block_reference"))));
                    run(step);
                    trackStep.bind(1, trackId);
                    trackStep.bind(2, stepId);
                    trackStep.bind(3, stepPosition++);
                    run(trackStep);
                }
                int blockPosition = 0;
                for (const QJsonValue b : to.value(QLatin1String("blocks")).toArray()) {
                    const QJsonObject bo = b.toObject();
                    const std::string name = utf8(bo.value(QLatin1String("name")));
                    block.bind(1, trackId);
                    block.bind(2, name);
                    block.bind(3, int64_t(bo.value(QLatin1String("time")).toInteger()));
                    run(block);
                    trackBlock.bind(1, trackId);
                    trackBlock.bind(2, name);
                    trackBlock.bind(3, blockPosition++);
                    run(trackBlock);
                }
            }
        }
    }
    transaction.commit();
}

std::unique_ptr<SQLite::Database> openBare(const QString &path)
{
    CoreDataManager schema(path); // the same tables and WAL file as the mapper's
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE);
    db->exec("PRAGMA synchronous = NORMAL");
    return db;
}

void BM_MapperFirstAnswer(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshStorePath(dir);
        auto store = std::make_shared<CoreDataManager>(path);
        const ObjectMapper mapper(store);
        state.ResumeTiming();
        const MappingResult result = mapper.mapReleases(answer());
        if (!result.success)
            state.SkipWithError("mapping failed");
        state.PauseTiming();
        store.reset();
        removeStore(path);
        state.ResumeTiming();
    }
}

void BM_MapperSameAnswerAgain(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<CoreDataManager>(freshStorePath(dir));
    const ObjectMapper mapper(store);
    if (!mapper.mapReleases(answer()).success)
        state.SkipWithError("mapping failed");
    for (auto _ : state)
        if (!mapper.mapReleases(answer()).success)
            state.SkipWithError("mapping failed");
}

void BM_BaselineFirstAnswer(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshStorePath(dir);
        auto db = openBare(path);
        state.ResumeTiming();
        insertBare(*db, answer());
        state.PauseTiming();
        db.reset();
        removeStore(path);
        state.ResumeTiming();
    }
}

void BM_BaselineSameAnswerAgain(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = openBare(freshStorePath(dir));
    insertBare(*db, answer());
    for (auto _ : state)
        insertBare(*db, answer());
}

BENCHMARK(BM_BaselineFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapperFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaselineSameAnswerAgain)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapperSameAnswerAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());
    answer(); // generated outside the timings
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
