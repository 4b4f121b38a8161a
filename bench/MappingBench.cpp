// A releases answer of 300 classes of 12 tracks of 25 steps, with blocks and artwork, from the
// JSON bytes to committed rows: the object mapper against two bare loaders that insert the same
// rows without any rule (QJsonDocument, and simdjson: the limit), then the mapper on an answer
// with 10 classes changed, on the same answer again, and its memory (VmRSS and VmHWM).
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Files.h"

#include "BenchSupport.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <simdjson.h>
#include <string>

namespace {

// 300 classes spread over 3 programmes give 100 classes to each. With 12 tracks per class, 25
// steps and 4 blocks per track, a full answer holds 3,600 tracks, 90,000 steps and 14,400 blocks.
constexpr int kClasses = 300, kTracks = 12, kSteps = 25, kBlocks = 4, kPrograms = 3;

// `changed` classes (the first ones) get another name, another exercise in their first track's
// steps and one step fewer in their second track.
QByteArray makeAnswer(int changed = 0)
{
    QByteArray out;
    // 32 << 20 is 33,554,432 bytes, reserved once so that the many small appends below grow the
    // buffer in place. insertLimit also reads the room left over after the data, to decide whether
    // it must copy before parsing.
    out.reserve(32 << 20);
    out += "{\"releases\": [";
    // Programme ids are 4 + p, so 4, 5 and 6. Names and codes carry p itself, from "Programme
    // 0"/"P0" to "Programme 2"/"P2".
    for (int p = 0; p < kPrograms; ++p) {
        out += (p ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(4 + p) + ", \"name\": \"Programme "
            + QByteArray::number(p) + "\", \"code\": \"P" + QByteArray::number(p) + "\", \"list\": [";
        // Integer division gives each programme a contiguous slice of the class numbers. For
        // example, p = 1 runs from 1 * 300 / 3 = 100 up to, but not including, 200.
        for (int c = p * kClasses / kPrograms; c < (p + 1) * kClasses / kPrograms; ++c) {
            // A comma goes before every class except the first of the programme's slice, so the
            // list stays valid JSON.
            if (c != p * kClasses / kPrograms)
                out += ',';
            // Only class numbers below `changed` differ. makeAnswer(10) changes classes 0 to 9,
            // and all of them fall in programme 0's slice.
            const bool isChanged = c < changed;
            // Class ids are 1000 + c, while the artwork id is c itself. So class 7 has id 1007 and
            // refers to artwork 7.
            out += "{\"id\": " + QByteArray::number(1000 + c) + ", \"name\": \"Release " + QByteArray::number(c)
                + (isChanged ? " remastered" : "") + "\", \"description\": \"A class of twelve tracks for the whole group\", \"status\": \"active\","
                  " \"downloaded\": 0, \"no_of_plays\": 12, \"release_date\": \"2014-05-06\", \"pre_chore\": 1,"
                  " \"total_time\": 3725, \"tracks_count\": 12, \"sync_to_mobile\": 1,"
                  " \"updated_at\": \"2014-05-06T07:08:09Z\", \"artwork\": {\"id\": "
                + QByteArray::number(c) + ", \"thumb\": \"https://media.example/art/" + QByteArray::number(c)
                + ".png\"}, \"routines\": [";
            for (int t = 0; t < kTracks; ++t) {
                // Track ids are numbered across all classes. Class 2, track 3 is 2 * 12 + 3 = 27,
                // with audio asset 54 and video asset 55, so no two tracks share an asset id.
                const int track = c * kTracks + t;
                out += (t ? "," : "") + QByteArray("{\"track_id\": ") + QByteArray::number(track)
                    + ", \"name\": \"Track " + QByteArray::number(t) + "\", \"track_title\": \"Song title\","
                    " \"track_audio_asset_id\": " + QByteArray::number(track * 2) + ", \"track_time\": 300,"
                    " \"audio\": \"https://media.example/a/" + QByteArray::number(track) + ".mp3\","
                    " \"track_video_asset_id\": " + QByteArray::number(track * 2 + 1) + ","
                    " \"video\": \"https://media.example/v/" + QByteArray::number(track) + ".mp4\", \"steps\": [";
                // A changed class's second track (t == 1) gets 24 steps. This drops the step with
                // id track * 25 + 24, so a remap must remove a row as well as update others.
                const int steps = isChanged && t == 1 ? kSteps - 1 : kSteps;
                // Step ids are track * 25 + s and s stays below 25, so they never collide across
                // tracks. Every sixth step (s = 5, 11, 17, 23) gets "Block_end" as its block
                // reference and the others get an empty string.
                for (int s = 0; s < steps; ++s)
                    out += (s ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(track * kSteps + s)
                        + ", \"position\": " + QByteArray::number(s) + ", \"music_time\": " + QByteArray::number(s * 12)
                        + ", \"song_structure\": \"Verse\", \"music_cue\": \"Drop\", \"exercise\": \""
                        + (isChanged && t == 0 ? "Lunge" : "Squat") + "\","
                          " \"reps\": \"8\", \"count\": \"4x\", \"block_reference\": \""
                        + (s % 6 == 5 ? "Block_end" : "") + "\"}";
                // Closes the steps array and opens the track's blocks in the same object.
                out += "], \"blocks\": [";
                // Every track gets the same four blocks, named Block 0 to Block 3, with times 0,
                // 70, 140 and 210. Blocks are told apart only by their track.
                for (int b = 0; b < kBlocks; ++b)
                    out += (b ? "," : "") + QByteArray("{\"name\": \"Block ") + QByteArray::number(b)
                        + "\", \"time\": " + QByteArray::number(b * 70) + "}";
                // The closing brackets below end, in turn, a track, a class with its routines, a
                // programme with its list, and the whole releases object.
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
    // A function-local static, built on the first call only; later calls return the same buffer.
    // main calls it before any benchmark runs, so generating the answer is never timed.
    static const QByteArray bytes = makeAnswer();
    return bytes;
}

const QByteArray &changedAnswer()
{
    // The same answer with its first 10 classes changed. The changed-answer benchmark maps it turn
    // about with answer().
    static const QByteArray bytes = makeAnswer(10);
    return bytes;
}

QString freshStorePath(QTemporaryDir &dir)
{
    // The counter is shared by every benchmark. Each call gives a new file name (bench-1.sqlite,
    // bench-2.sqlite, ...), so no store reopens a file left by an earlier iteration.
    static int n = 0;
    return dir.filePath(QStringLiteral("bench-%1.sqlite").arg(++n));
}

void removeStore(const QString &path)
{
    // Also removes the write-ahead log and the shared-memory file that SQLite keeps beside a
    // database in WAL mode. Otherwise they would pile up in the temporary directory between
    // iterations.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

std::string utf8(const QJsonValue &value)
{
    // QString::toStdString converts to UTF-8. A value that is missing or not a string gives an
    // empty string rather than failing.
    return value.toString().toStdString();
}

// The bare way: parse, then insert every row with prepared statements in one transaction.
void insertBare(SQLite::Database &db, const QByteArray &json)
{
    // Malformed bytes give an empty document. Every array lookup below is then empty, and the
    // transaction commits nothing.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // If an SQLite exception leaves this function before the commit, the Transaction's destructor
    // rolls back every row inserted so far.
    SQLite::Transaction transaction(db);
    // OR REPLACE lets a repeated load over the same store replace rows whose keys conflict instead
    // of stopping. BM_BaselineSameAnswerAgain relies on this to rerun the load endlessly.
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
    // The link tables are written without column names, so the three values follow the tables' own
    // column order.
    SQLite::Statement programClass(db, "INSERT OR REPLACE INTO Programs_classes VALUES(?,?,?)");
    SQLite::Statement classTrack(db, "INSERT OR REPLACE INTO Classes_excersises VALUES(?,?,?)");
    SQLite::Statement trackStep(db, "INSERT OR REPLACE INTO Excersises_steps VALUES(?,?,?)");
    SQLite::Statement trackBlock(db, "INSERT OR REPLACE INTO Excersises_blocks VALUES(?,?,?)");
    // exec then reset, so each prepared statement is reused for every row. Each loop below rebinds
    // every parameter before the next run.
    auto run = [](SQLite::Statement &statement) {
        statement.exec();
        statement.reset();
    };
    for (const QJsonValue p : document.object().value(QLatin1String("releases")).toArray()) {
        const QJsonObject po = p.toObject();
        // Programme and class ids are bound as text made from the integer, for example "4" and
        // "1000". Track, step and artwork ids are bound as integers.
        const std::string programId = std::to_string(po.value(QLatin1String("id")).toInteger());
        program.bind(1, programId);
        program.bind(2, utf8(po.value(QLatin1String("name"))));
        program.bind(3, utf8(po.value(QLatin1String("code"))));
        run(program);
        int classPosition = 0;
        for (const QJsonValue c : po.value(QLatin1String("list")).toArray()) {
            const QJsonObject co = c.toObject();
            // The artwork row goes in before its class, whose thirteenth column holds the same
            // artwork id.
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
            // The ISO timestamp is stored as milliseconds since the epoch. The trailing Z makes Qt
            // read it as UTC.
            aClass.bind(12, int64_t(QDateTime::fromString(co.value(QLatin1String("updated_at")).toString(), Qt::ISODate)
                                        .toMSecsSinceEpoch()));
            aClass.bind(13, artworkId);
            run(aClass);
            programClass.bind(1, programId);
            programClass.bind(2, classId);
            // The post-increment binds the current position first: the first class of each
            // programme gets 0, the second 1, and so on.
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
                // The link's position counts the steps in array order. It is kept apart from the
                // step's own "position" field, even though both run 0, 1, 2 in this answer.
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
                    // The block name is kept in one string because both the block row and its link
                    // row bind it.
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
    // Everything lands in one commit. For the full answer that is 3 + 300 + 300 + 300 + 3,600 +
    // 3,600 + 90,000 + 90,000 + 14,400 + 14,400 = 216,903 rows.
    transaction.commit();
}

// The limit: simdjson (on demand, a fresh parser as the mapper has) and prepared inserts of the
// same rows.
void insertLimit(SQLite::Database &db, const QByteArray &json)
{
    namespace od = simdjson::ondemand;
    od::parser parser;
    simdjson::padded_string copy;
    // The bytes allocated after the data. simdjson needs SIMDJSON_PADDING readable bytes past the
    // end, and the reserve made in makeAnswer usually leaves enough to parse in place.
    const qsizetype spare = const_cast<QByteArray &>(json).data_ptr().freeSpaceAtEnd();
    simdjson::padded_string_view input(json.constData(), size_t(json.size()), size_t(json.size() + spare));
    // Too little room, so the bytes are copied into a padded_string. It is declared outside the if
    // so that it outlives the parse.
    if (spare < qsizetype(simdjson::SIMDJSON_PADDING)) {
        copy = simdjson::padded_string(json.constData(), size_t(json.size()));
        input = copy;
    }
    // On-demand parsing is lazy: the bytes are read as the loops below ask for fields. A bad value
    // throws when it is converted to an integer or a string_view.
    od::document document = parser.iterate(input);
    SQLite::Transaction transaction(db);
    // Raw SQLite statements, each owned by a unique_ptr that calls sqlite3_finalize. They are
    // declared after the transaction, so they are finalized before it is destroyed.
    auto prepare = [&](const char *sql) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db.getHandle(), sql, -1, &statement, nullptr);
        return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>(statement, sqlite3_finalize);
    };
    // Plain INSERT with no replacement, which only holds on a fresh store. A duplicate key makes
    // the step fail, and run then throws.
    auto program = prepare("INSERT INTO Programs(program_id, program_name, program_code) VALUES(?,?,?)");
    auto artwork = prepare("INSERT INTO Artwork(artwork_Id, thumb) VALUES(?,?)");
    auto aClass = prepare("INSERT INTO Classes(id, name, descriptions, status, downloaded, no_of_plays,"
                          " release_date, pre_chore, total_time, tracks_count, sync_to_mobile, updated, artwork)"
                          " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto track = prepare("INSERT INTO Excersises(track_id, name, track_title, track_audio_asset_id,"
                         " track_time, audio, track_video_asset_id, video) VALUES(?,?,?,?,?,?,?,?)");
    auto step = prepare("INSERT INTO Steps(step_id, position, music_time, song_structure, music_cue,"
                        " exercise, reps, count, block_reference) VALUES(?,?,?,?,?,?,?,?,?)");
    auto block = prepare("INSERT INTO Blocks(track_id, name, time) VALUES(?,?,?)");
    auto programClass = prepare("INSERT INTO Programs_classes VALUES(?,?,?)");
    auto classTrack = prepare("INSERT INTO Classes_excersises VALUES(?,?,?)");
    auto trackStep = prepare("INSERT INTO Excersises_steps VALUES(?,?,?)");
    auto trackBlock = prepare("INSERT INTO Excersises_blocks VALUES(?,?,?)");
    // SQLITE_TRANSIENT makes SQLite copy the text when it is bound. The views point into the
    // parser's buffer or into short-lived strings that change before the statement runs.
    auto text = [](sqlite3_stmt *statement, int index, std::string_view value) {
        sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    };
    auto number = [](sqlite3_stmt *statement, int index, int64_t value) { sqlite3_bind_int64(statement, index, value); };
    // Any result other than SQLITE_DONE throws with SQLite's message, which unwinds through the
    // Transaction and rolls the load back.
    auto run = [&](sqlite3_stmt *statement) {
        if (sqlite3_step(statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.getHandle()));
        sqlite3_reset(statement);
    };
    for (od::object po : document["releases"].get_array()) {
        const std::string programId = std::to_string(int64_t(po["id"]));
        text(program.get(), 1, programId);
        text(program.get(), 2, std::string_view(po["name"]));
        text(program.get(), 3, std::string_view(po["code"]));
        run(program.get());
        int classPosition = 0;
        for (od::object co : po["list"].get_array()) {
            // The class id is made into a string once, because three statements bind it.
            const std::string classId = std::to_string(int64_t(co["id"]));
            text(aClass.get(), 1, classId);
            text(aClass.get(), 2, std::string_view(co["name"]));
            text(aClass.get(), 3, std::string_view(co["description"]));
            text(aClass.get(), 4, std::string_view(co["status"]));
            number(aClass.get(), 5, int64_t(co["downloaded"]));
            number(aClass.get(), 6, int64_t(co["no_of_plays"]));
            text(aClass.get(), 7, std::string_view(co["release_date"]));
            number(aClass.get(), 8, int64_t(co["pre_chore"]));
            number(aClass.get(), 9, int64_t(co["total_time"]));
            number(aClass.get(), 10, int64_t(co["tracks_count"]));
            number(aClass.get(), 11, int64_t(co["sync_to_mobile"]));
            // Read in the bytes' order, after sync_to_mobile. It is converted at once, while the
            // view into the parser's buffer is still valid.
            const std::string_view updated = co["updated_at"];
            number(aClass.get(), 12,
                   QDateTime::fromString(QString::fromUtf8(updated.data(), qsizetype(updated.size())), Qt::ISODate)
                       .toMSecsSinceEpoch());
            // The artwork object follows updated_at in the bytes, so reading it here keeps each
            // on-demand lookup moving forward. The class row, already bound, waits until the
            // artwork row is in.
            od::object ao = co["artwork"];
            const int64_t artworkId = ao["id"];
            number(artwork.get(), 1, artworkId);
            text(artwork.get(), 2, std::string_view(ao["thumb"]));
            run(artwork.get());
            // The last class parameter is bound only now, once the artwork id has been read.
            number(aClass.get(), 13, artworkId);
            run(aClass.get());
            text(programClass.get(), 1, programId);
            text(programClass.get(), 2, classId);
            number(programClass.get(), 3, classPosition++);
            run(programClass.get());
            int trackPosition = 0;
            for (od::object to : co["routines"].get_array()) {
                const int64_t trackId = to["track_id"];
                number(track.get(), 1, trackId);
                text(track.get(), 2, std::string_view(to["name"]));
                text(track.get(), 3, std::string_view(to["track_title"]));
                number(track.get(), 4, int64_t(to["track_audio_asset_id"]));
                number(track.get(), 5, int64_t(to["track_time"]));
                text(track.get(), 6, std::string_view(to["audio"]));
                number(track.get(), 7, int64_t(to["track_video_asset_id"]));
                text(track.get(), 8, std::string_view(to["video"]));
                run(track.get());
                text(classTrack.get(), 1, classId);
                number(classTrack.get(), 2, trackId);
                number(classTrack.get(), 3, trackPosition++);
                run(classTrack.get());
                int stepPosition = 0;
                for (od::object so : to["steps"].get_array()) {
                    const int64_t stepId = so["id"];
                    number(step.get(), 1, stepId);
                    number(step.get(), 2, int64_t(so["position"]));
                    number(step.get(), 3, int64_t(so["music_time"]));
                    text(step.get(), 4, std::string_view(so["song_structure"]));
                    text(step.get(), 5, std::string_view(so["music_cue"]));
                    text(step.get(), 6, std::string_view(so["exercise"]));
                    text(step.get(), 7, std::string_view(so["reps"]));
                    text(step.get(), 8, std::string_view(so["count"]));
                    text(step.get(), 9, std::string_view(so["block_reference"]));
                    run(step.get());
                    number(trackStep.get(), 1, trackId);
                    number(trackStep.get(), 2, stepId);
                    number(trackStep.get(), 3, stepPosition++);
                    run(trackStep.get());
                }
                int blockPosition = 0;
                for (od::object bo : to["blocks"].get_array()) {
                    // The view into the parser's buffer serves both the block row and its link
                    // row. Each bind copies it.
                    const std::string_view name = bo["name"];
                    number(block.get(), 1, trackId);
                    text(block.get(), 2, name);
                    number(block.get(), 3, int64_t(bo["time"]));
                    run(block.get());
                    number(trackBlock.get(), 1, trackId);
                    text(trackBlock.get(), 2, name);
                    number(trackBlock.get(), 3, blockPosition++);
                    run(trackBlock.get());
                }
            }
        }
    }
    transaction.commit();
}

std::unique_ptr<SQLite::Database> openBare(const QString &path)
{
    // A local that lives only until the return. The bare connection then works on the file it
    // prepared.
    CoreDataManager schema(path); // the same tables and WAL file as the mapper's
    // Used by one thread, as the store's connections are (without SQLite's locking on each call).
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
    // In WAL mode, NORMAL skips syncing at each commit and syncs at checkpoints instead.
    db->exec("PRAGMA synchronous = NORMAL");
    return db;
}

void BM_MapperFirstAnswer(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        // Store creation and teardown are paused, so each timing covers only mapReleases on an
        // empty store.
        state.PauseTiming();
        const QString path = freshStorePath(dir);
        auto store = std::make_shared<CoreDataManager>(path);
        const ObjectMapper mapper(store);
        state.ResumeTiming();
        const MappingResult result = mapper.mapReleases(answer());
        // A failure marks the benchmark as failed but does not stop the loop.
        if (!result.success)
            state.SkipWithError("mapping failed");
        state.PauseTiming();
        store.reset();
        removeStore(path);
        state.ResumeTiming();
    }
}

// The same bytes as the last answer mapped: no parse, no write.
void BM_MapperSameAnswerAgain(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<CoreDataManager>(freshStorePath(dir));
    const ObjectMapper mapper(store);
    // The first mapping happens before the loop and is not timed. Every timed iteration then
    // offers the bytes the store already holds.
    if (!mapper.mapReleases(answer()).success)
        state.SkipWithError("mapping failed");
    for (auto _ : state) {
        const MappingResult result = mapper.mapReleases(answer());
        if (!result.success || !result.unchanged)
            state.SkipWithError("mapped again");
    }
}

// 10 classes of 300 changed, turn about with the first answer: every mapping has 10 to write.
void BM_MapperChangedAnswer(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<CoreDataManager>(freshStorePath(dir));
    const ObjectMapper mapper(store);
    if (!mapper.mapReleases(answer()).success)
        state.SkipWithError("mapping failed");
    // The first timed mapping offers the changed answer to a store holding answer(). Each later
    // one flips back, so every mapping differs from the one before it.
    bool changed = true;
    qint64 rows = 0;
    for (auto _ : state) {
        const MappingResult result = mapper.mapReleases(changed ? changedAnswer() : answer());
        if (!result.success || result.unchanged)
            state.SkipWithError("mapping failed");
        // Only the last iteration's count is reported. With 6 iterations, that is the mapping back
        // to the first answer.
        rows = result.changedRows;
        changed = !changed;
    }
    state.counters["changed_rows"] = double(rows);
}

// Resident memory around one first mapping, in MB: the growth at its peak and after it.
void BM_MapperMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        auto store = std::make_shared<CoreDataManager>(freshStorePath(dir));
        const ObjectMapper mapper(store);
        // Resident size before the mapping, in kB. The peak is reset after this reading so that
        // VmHWM then holds only this mapping's highest point.
        const long before = bench::procStatusKb("VmRSS:");
        bench::resetPeak();
        if (!mapper.mapReleases(answer()).success)
            state.SkipWithError("mapping failed");
        // For example, a VmHWM of 204,800 kB against 102,400 kB before gives 100 MB of peak
        // growth.
        state.counters["peak_growth_MB"] = double(bench::procStatusKb("VmHWM:") - before) / 1024.0;
        state.counters["after_growth_MB"] = double(bench::procStatusKb("VmRSS:") - before) / 1024.0;
        // The answer's own size, to set the growth beside it.
        state.counters["answer_MB"] = double(answer().size()) / (1024.0 * 1024.0);
    }
}

// A bare loader on a fresh store, the store's making outside the timing.
void firstAnswerWith(benchmark::State &state, void (*load)(SQLite::Database &, const QByteArray &))
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshStorePath(dir);
        // The schema is made while timing is paused, so the timed part is the load alone.
        auto db = openBare(path);
        state.ResumeTiming();
        load(*db, answer());
        state.PauseTiming();
        // The connection is closed before its files are deleted.
        db.reset();
        removeStore(path);
        state.ResumeTiming();
    }
}

void BM_BaselineFirstAnswer(benchmark::State &state)
{
    // The bare load, with OR REPLACE, on a fresh store each time.
    firstAnswerWith(state, insertBare);
}

// On a fresh store plain inserts suffice; the connection has the store's own settings (foreign
// keys checked on every link, as the mapper's writes are), so that the two differ in the rules alone.
void BM_LimitFirstAnswer(benchmark::State &state)
{
    // The lambda captures nothing, so it converts to the plain function pointer that
    // firstAnswerWith takes.
    firstAnswerWith(state, [](SQLite::Database &db, const QByteArray &json) {
        db.exec("PRAGMA foreign_keys = ON");
        // Keeps SQLite's temporary tables and indices in memory. Like the line before, it runs
        // inside the timed load.
        db.exec("PRAGMA temp_store = MEMORY");
        insertLimit(db, json);
    });
}

void BM_BaselineSameAnswerAgain(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = openBare(freshStorePath(dir));
    // The first load is outside the loop. Every timed load then replaces all 216,903 rows with
    // identical ones.
    insertBare(*db, answer());
    for (auto _ : state)
        insertBare(*db, answer());
}

// Benchmarks run in the order they are registered. Iterations(6) on the changed answer keeps its
// alternation ending on the first answer.
BENCHMARK(BM_MapperMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BaselineFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LimitFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapperFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaselineSameAnswerAgain)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MapperChangedAnswer)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_MapperSameAnswerAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object is created before any store or Qt file access.
    QCoreApplication app(argc, argv);
    // The temporary documents directory lives until main returns. All benchmarks therefore share
    // it, and it is removed afterwards.
    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());
    // Builds both static answers now, so no benchmark's first timing includes generating them.
    answer(); // generated outside the timings
    changedAnswer();
    benchmark::Initialize(&argc, argv);
    // Initialize takes the benchmark flags out of argv. Anything left over ends the program with
    // exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
