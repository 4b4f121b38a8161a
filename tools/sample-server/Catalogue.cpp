/*
 * Builds the sample server's content in memory and turns it into the JSON the member API answers
 * with. Catalogue::make walks the three programme shapes and creates classes whose ids come from
 * the programme id. It generates each class's tracks with makeTrack into the shared tracks hash,
 * then rewires one track so that two classes share it, and finally appends the grip and movement
 * library. Apart from the account tokens, every value is worked out from ids and positions, so
 * repeated builds give the same content. The lookups return pointers into the catalogue's own
 * lists and hash, which stay valid only while those containers are not changed.
 */
#include "Catalogue.h"

#include "WavTone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cmath>

namespace sample {

// With the default suffix, track 400101 gives "media/audio/400101.wav"; demo tracks switch the
// suffix to mp3.
QString Track::audioPath() const { return QStringLiteral("media/audio/%1.%2").arg(id).arg(audioSuffix); }
QString Track::videoPath() const { return QStringLiteral("media/video/%1.avi").arg(id); }
QString WorkoutClass::artworkPath() const { return QStringLiteral("media/artwork/%1.png").arg(id); }

// contentsJson passes "grip" or "movement", so grip 3 gives "media/video/grip-3.avi".
QString ReferenceItem::videoPath(const QString &kind) const
{
    return QStringLiteral("media/video/%1-%2.avi").arg(kind).arg(id);
}

namespace {

// Fills 16 bytes as four 32-bit words from the system generator and returns them as a 32-character
// lowercase hex string; accountByToken compares tokens exactly.
QString newToken()
{
    // 128 random bits as hex: what a real server's session token looks like.
    QByteArray raw(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(raw.data()),
                                         reinterpret_cast<quint32 *>(raw.data() + raw.size()));
    return QString::fromLatin1(raw.toHex());
}

// Template for one programme: id, name and code go straight into Programme, while makeTrack cycles
// trackNames by track number and exercises by step plus track number.
struct ProgrammeShape
{
    int id;
    const char *name;
    const char *code;
    QStringList trackNames;
    QStringList exercises;
};

// Built once, on the first call. Its order is the programme index p that make uses for classesPer,
// tracksPer and makeTrack, so index 0 is the resistance programme that the shared-track step
// edits.
const QList<ProgrammeShape> &shapes()
{
    static const QList<ProgrammeShape> all = {
        {4, "Resistance", "RES",
         {"Warm-up", "Squats", "Chest", "Back", "Triceps", "Biceps", "Lunges", "Shoulders",
          "Core", "Cool-down", "Stretch", "Power Finish"},
         {"Squat", "Deadlift", "Chest Press", "Bent-over Row", "Triceps Extension", "Curl",
          "Lunge", "Overhead Press"}},
        {5, "Core", "CORE",
         {"Warm-up", "Abs", "Obliques", "Back Extensions", "Glutes", "Stretch", "Plank Flow",
          "Hip Lift", "Side Bridge", "Hover", "Crunch Ladder", "Release"},
         {"Crunch", "Plank", "Side Bridge", "Hip Lift", "Superman", "Hover", "Oblique Twist",
          "Leg Raise"}},
        {6, "Cardio", "CARDIO",
         {"Warm-up", "Intervals", "Power", "Peak", "Recovery", "Cool-down", "Speed", "Agility",
          "Sprint", "Plyo", "Conditioning", "Wind-down"},
         {"Jumping Jack", "Knee Lift", "Burpee", "High Knees", "Skater", "Tuck Jump", "Shuffle",
          "Mountain Climber"}},
    };
    return all;
}

// makeTrack indexes each list modulo its size, so steps cycle through them; step 7, for example,
// gets kSongParts[1], "Verse".
const QStringList kSongParts = {"Intro", "Verse", "Chorus", "Bridge", "Breakdown", "Outro"};
const QStringList kCues = {"On the beat", "Half time", "Double time", "Hold", "Pulse", "Build"};
const QStringList kCounts = {"2/2", "1/1", "3/1", "1/3", "4/4"};

// Seconds from a fixed moment, so that the classes' update dates differ and do not follow their ids.
QDateTime updatedAt(int seed)
{
    // The offset is a whole number of half days from 0 to 262 plus 0 to 16 hours. For class 4001,
    // 4001 * 7919 % 263 = 257 half days and 4001 % 17 = 6 hours. The base is UTC, which the
    // literal Z in releasesJson relies on.
    const QDateTime base(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
    return base.addSecs(qint64((seed * 7919) % 263) * 86400 / 2 + (seed % 17) * 3600);
}

// programmeIndex must be a valid index into shapes(). trackNo picks the name and shifts cues,
// exercises and reps, so the same step index differs between the tracks of one class.
Track makeTrack(int id, int programmeIndex, int trackNo, int stepCount, int blockCount,
                qint64 audioBytes, bool demoAudio)
{
    const ProgrammeShape &shape = shapes()[programmeIndex];
    Track t;
    t.id = id;
    t.programmeId = shape.id;
    t.name = shape.trackNames[trackNo % shape.trackNames.size()];
    // Track 400101 is titled "Song 101".
    t.title = QStringLiteral("Song %1 - Sample Artists").arg(id % 1000);
    // Track 400101 gets audio asset 700101 and video asset 800101.
    t.audioAssetId = 700000 + id % 100000;
    t.videoAssetId = 800000 + id % 100000;
    // A scale of distinct pitches, so that a listener can tell the tracks apart.
    t.toneHz = 220.0 * std::pow(2.0, double(id % 24) / 12.0);
    // For track 400101, 400101 * 53 % 121 = 103, so the track lasts 283 seconds.
    if (demoAudio) {
        t.seconds = 180 + (id * 53) % 121; // 3:00 to 5:00, as the real classes' tracks
        t.audioSuffix = QStringLiteral("mp3");
    } else {
        // With a byte size, the length is what WavTone reports for a tone of that size; otherwise
        // it is 4 to 7 seconds, from id % 4.
        t.seconds = audioBytes > 0 ? WavTone(t.toneHz, audioBytes).durationSeconds() : 4 + id % 4;
    }

    // Blocks reuse their names across tracks ("Block 1", ...) with times of their own.
    const int perBlock = (stepCount + blockCount - 1) / std::max(1, blockCount);
    for (int b = 0; b < blockCount; ++b)
        t.blocks.append({QStringLiteral("Block %1").arg(b + 1), b * (6 + id % 3)});
    for (int s = 0; s < stepCount; ++s) {
        Step step;
        // The track id times 100 plus the position, e.g. 40010101 for the first step of track
        // 400101; these ids stay distinct while a track has fewer than 100 steps.
        step.id = id * 100 + s + 1;
        step.position = s + 1;
        // Steps are spaced by the integer share of the length: 283 seconds over 6 steps puts them
        // at 0, 47, 94 and so on. For 4-second tones the share is 0, and the max turns it into
        // 1-second spacing.
        step.musicTime = s * std::max(1, t.seconds / std::max(1, stepCount));
        step.songStructure = kSongParts[s % kSongParts.size()];
        step.musicCue = kCues[(s + trackNo) % kCues.size()];
        step.exercise = shape.exercises[(s + trackNo) % shape.exercises.size()];
        // Reps run from 4 to 16.
        step.reps = QString::number(4 + (s * 3 + trackNo) % 13);
        step.count = kCounts[s % kCounts.size()];
        // The final step always closes a block, even when stepCount is not a multiple of perBlock.
        const bool lastOfBlock = (s + 1) % perBlock == 0 || s + 1 == stepCount;
        step.blockReference = lastOfBlock ? QStringLiteral("Block_end") : QString();
        t.steps.append(step);
    }
    return t;
}

// Appends grips and movements with ids 1 to 6, then two edge items of each kind with ids 7 and 8.
// Asset ids are 100 or 200 plus the item id, and video ids are 300 or 400 plus the item id.
void addReferenceLibrary(Catalogue &c)
{
    const QList<QPair<QString, QString>> grips = {
        {"Overhand Grip", "Palms face down with the thumbs wrapped around the bar."},
        {"Underhand Grip", "Palms face up and hands shoulder width apart."},
        {"Neutral Grip", "Palms face each other and the wrists stay straight."},
        {"Wide Grip", "Hands wider than the shoulders on the outer marks of the bar."},
        {"Narrow Grip", "Hands a fist width apart in the middle of the bar."},
        {"Mixed Grip", "One palm faces up and one faces down for a secure hold."},
    };
    for (int i = 0; i < grips.size(); ++i) {
        ReferenceItem g;
        g.id = i + 1;
        g.name = grips[i].first;
        g.description = grips[i].second;
        g.assetId = 100 + g.id;
        g.videoId = 300 + g.id;
        // Grips at an even index get two photos and those at an odd index get three; grip 1 gets
        // photo ids 1010 and 1011, with primaryPosition equal to the photo's index.
        for (int j = 0; j < 2 + i % 2; ++j) {
            const int photoId = 1000 + g.id * 10 + j;
            // The text after "?" is the cache name, "grip-1010" for the first photo of grip 1.
            g.photos.append({QString::number(photoId),
                             QStringLiteral("media/grips/%1.jpg?grip-%1").arg(photoId), j});
        }
        c.grips.append(g);
    }

    const QList<QPair<QString, QString>> movements = {
        {"Squat", "Feet hip width apart and the hips sit back and down until level with the knees."},
        {"Deadlift", "Hinge at the hips with a long spine and bring the bar down along the thighs."},
        {"Lunge", "Step back and lower the back knee toward the floor with the front knee over the ankle."},
        {"Chest Press", "Lower the bar to the chest with the elbows just below the shoulders."},
        {"Bent-over Row", "Lean forward from the hips and draw the bar to the lower ribs."},
        {"Overhead Press", "Press the bar from the shoulders to straight arms above the head."},
    };
    for (int i = 0; i < movements.size(); ++i) {
        ReferenceItem m;
        m.id = i + 1;
        m.name = movements[i].first;
        m.description = movements[i].second;
        m.assetId = 200 + m.id;
        m.videoId = 400 + m.id;
        // Photo ids are texts: the first movement has "9" and "10", which order differently as
        // text than as numbers.
        const QStringList ids = m.id == 1 ? QStringList{"9", "10"}
                                          : QStringList{QString::number(m.id * 10 + 1),
                                                        QString::number(m.id * 10 + 2)};
        for (int j = 0; j < ids.size(); ++j)
            m.photos.append({ids[j], QStringLiteral("media/movements/%1.jpg?movement-%1").arg(ids[j]),
                             j == 0 ? 1 : 0});
        c.movements.append(m);
    }

    // Items that test the screens' edges: one photo, three large photos (decoding them costs
    // time), no photo at all, and names and descriptions longer than their rows.
    const auto edgeItem = [](bool grip, int id, const QString &name, const QString &description,
                             const QStringList &photoIds, QSize pixels) {
        ReferenceItem item;
        item.id = id;
        item.name = name;
        item.description = description;
        item.assetId = (grip ? 100 : 200) + id;
        item.videoId = (grip ? 300 : 400) + id;
        const QString path = grip ? QStringLiteral("media/grips/%1.jpg?grip-%1")
                                  : QStringLiteral("media/movements/%1.jpg?movement-%1");
        for (int j = 0; j < photoIds.size(); ++j)
            item.photos.append({photoIds[j], path.arg(photoIds[j]), grip || j != 0 ? 0 : 1, pixels});
        return item;
    };
    const QSize normal(640, 400);
    // Five times the normal size in each direction, 25 times the pixels.
    const QSize large(3200, 2000);
    c.grips.append(edgeItem(true, 7, QStringLiteral("Alternating Overhand and Underhand Grip for Heavy Pulls"),
                            QStringLiteral("One hand faces forward and the other faces back, which keeps a heavy bar "
                                           "from rolling out of the hands during long sets of pulls and shrugs."),
                            {QStringLiteral("1070")}, normal));
    c.grips.append(edgeItem(true, 8, QStringLiteral("Hook Grip"),
                            QStringLiteral("The thumb lies against the bar under the first two fingers."),
                            {QStringLiteral("1080"), QStringLiteral("1081"), QStringLiteral("1082")}, large));
    // An empty photo id list leaves this movement with no photos.
    c.movements.append(edgeItem(false, 7, QStringLiteral("Standing Calf Raise"),
                                QStringLiteral("Rise onto the balls of the feet and lower the heels slowly; no photo yet."),
                                {}, normal));
    c.movements.append(edgeItem(
        false, 8, QStringLiteral("Single-arm Bent-over Row with a Pause at the Top of Every Repetition"),
        QStringLiteral("Support one hand and knee on a bench, keep the back long and flat, and draw the weight to the hip "
                       "with the elbow close to the body. Hold it still for a count at the top, then lower it under control "
                       "until the arm is straight again. Keep the shoulders level and the neck in line with the spine, and "
                       "breathe out as the weight comes up. Change sides after the set."),
        {QStringLiteral("81"), QStringLiteral("82"), QStringLiteral("83")}, large));
}

// Linear search that returns a pointer into list or nullptr; if ids repeat, the first match wins.
template <typename T>
const T *findById(const QList<T> &list, int id)
{
    for (const T &item : list)
        if (item.id == id)
            return &item;
    return nullptr;
}

QJsonValue idValue(const QString &id, bool asNumber)
{
    // Grip photo ids go out as JSON numbers and movement ids as strings; toInt gives 0 for an id
    // that is not a number.
    return asNumber ? QJsonValue(id.toInt()) : QJsonValue(id);
}

} // namespace

// The stored demoAudio is true only for the normal catalogue with no set audio size, and that
// stored flag, not the argument, goes to makeTrack.
Catalogue Catalogue::make(bool large, qint64 trackAudioBytes, bool demoAudio)
{
    Catalogue c;
    c.trackAudioBytes = trackAudioBytes;
    c.demoAudio = demoAudio && !large && trackAudioBytes <= 0;
    c.accounts = {
        {57, "instructor@quorvane.test", "pulse-2026", "Alex", "Morgan", newToken()},
        {58, "coach@quorvane.test", "tempo-2026", "Sam", "Lee", newToken()},
    };

    // Normal sizes give 4, 3 and 3 classes with 8, 6 and 6 tracks each, 68 tracks before sharing;
    // large gives 300 classes of 12 tracks, 3600 tracks. The arrays are indexed by p and need one
    // entry per shape.
    const int classesPer[] = {large ? 100 : 4, large ? 100 : 3, large ? 100 : 3};
    const int tracksPer[] = {large ? 12 : 8, large ? 12 : 6, large ? 12 : 6};
    const int stepsPer = large ? 25 : 6;
    const int blocksPer = large ? 3 : 2;
    for (int p = 0; p < shapes().size(); ++p) {
        const ProgrammeShape &shape = shapes()[p];
        Programme programme{shape.id, shape.name, shape.code, {}};
        for (int n = 1; n <= classesPer[p]; ++n) {
            WorkoutClass k;
            // The programme id times 1000 plus n gives 4001 to 4004 in the normal catalogue; since
            // n stays below 1000, classes of different programmes never collide.
            k.id = shape.id * 1000 + n;
            k.programmeId = shape.id;
            k.name = QStringLiteral("%1 %2").arg(shape.name).arg(20 + n);
            k.description = QStringLiteral("Release %1 of %2 with %3 tracks.")
                                .arg(20 + n).arg(shape.name).arg(tracksPer[p]);
            k.updatedAt = updatedAt(k.id);
            k.releaseDate = k.updatedAt.date().addDays(-14).toString(Qt::ISODate);
            // Ranges over 0 to 96; class 4001 gets 124031 % 97 = 65.
            k.plays = (k.id * 31) % 97;
            for (int t = 0; t < tracksPer[p]; ++t) {
                // The class id times 100 plus t + 1: 400101 to 400108 for class 4001.
                const int trackId = k.id * 100 + t + 1;
                c.tracks.insert(trackId, makeTrack(trackId, p, t, stepsPer, blocksPer,
                                                   trackAudioBytes, c.demoAudio));
                k.trackIds.append(trackId);
            }
            programme.classes.append(k);
        }
        c.programmes.append(programme);
    }
    // The third class of the first programme uses the fourth track of the second class in
    // place of its own: one track in two classes.
    QList<WorkoutClass> &resistance = c.programmes[0].classes;
    // With either size, this takes track 400204 from class 4002, drops 400304 from the hash and
    // points class 4003's fourth slot at 400204, leaving 67 tracks in the normal catalogue. Both
    // sizes have at least three resistance classes and four tracks per class, so these indexes
    // exist.
    const int shared = resistance[1].trackIds[3];
    c.tracks.remove(resistance[2].trackIds[3]);
    resistance[2].trackIds[3] = shared;

    addReferenceLibrary(c);
    return c;
}

const Account *Catalogue::accountByEmail(const QString &email) const
{
    for (const Account &a : accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const Account *Catalogue::accountByToken(const QString &token) const
{
    // An empty token never matches, so a request without one finds no account.
    if (token.isEmpty())
        return nullptr;
    for (const Account &a : accounts)
        if (a.token == token)
            return &a;
    return nullptr;
}

const Programme *Catalogue::findProgramme(int id) const { return findById(programmes, id); }

// Linear scan over every programme's classes.
const WorkoutClass *Catalogue::findClass(int id) const
{
    for (const Programme &p : programmes)
        for (const WorkoutClass &k : p.classes)
            if (k.id == id)
                return &k;
    return nullptr;
}

const Track *Catalogue::findTrack(int id) const
{
    // constFind does not insert on a miss; the returned pointer is into the hash and is
    // invalidated by later inserts.
    const auto it = tracks.constFind(id);
    return it == tracks.constEnd() ? nullptr : &it.value();
}

const ReferenceItem *Catalogue::findGrip(int id) const { return findById(grips, id); }

const ReferenceItem *Catalogue::findMovement(int id) const { return findById(movements, id); }

int Catalogue::classCount() const
{
    int n = 0;
    for (const Programme &p : programmes)
        n += int(p.classes.size());
    return n;
}

// Nests programmes, then their classes in list order, then each class's tracks in trackIds order.
// total_time sums those tracks' seconds, so a shared track counts in every class that lists it.
QByteArray Catalogue::releasesJson(const QString &mediaBase) const
{
    QJsonArray releases;
    for (const Programme &p : programmes) {
        QJsonArray list;
        for (const WorkoutClass &k : p.classes) {
            QJsonArray routines;
            int totalTime = 0;
            for (int trackId : k.trackIds) {
                // Const operator[] yields a default Track for an id missing from the hash instead
                // of inserting one.
                const Track &t = tracks[trackId];
                totalTime += t.seconds;
                QJsonArray steps;
                for (const Step &s : t.steps)
                    steps.append(QJsonObject{
                        {"id", s.id}, {"position", s.position}, {"music_time", s.musicTime},
                        {"song_structure", s.songStructure}, {"music_cue", s.musicCue},
                        {"exercise", s.exercise}, {"reps", s.reps}, {"count", s.count},
                        {"block_reference", s.blockReference}});
                QJsonArray blocks;
                for (const Block &b : t.blocks)
                    blocks.append(QJsonObject{{"name", b.name}, {"time", b.time}});
                routines.append(QJsonObject{
                    {"track_id", t.id}, {"name", t.name}, {"track_title", t.title},
                    {"track_audio_asset_id", t.audioAssetId}, {"track_time", t.seconds},
                    {"audio", mediaBase + t.audioPath()},
                    {"track_video_asset_id", t.videoAssetId},
                    {"video", mediaBase + t.videoPath()}, {"steps", steps}, {"blocks", blocks}});
            }
            // status, downloaded, pre_chore and sync_to_mobile are the same for every class;
            // updated_at carries a literal Z, which holds because updatedAt is built in UTC.
            list.append(QJsonObject{
                {"id", k.id}, {"name", k.name}, {"description", k.description},
                {"status", "published"}, {"downloaded", 0}, {"no_of_plays", k.plays},
                {"release_date", k.releaseDate}, {"pre_chore", 1}, {"total_time", totalTime},
                {"tracks_count", int(k.trackIds.size())}, {"sync_to_mobile", 1},
                {"updated_at", k.updatedAt.toString("yyyy-MM-dd'T'HH:mm:ss'Z'")},
                {"artwork", QJsonObject{{"id", k.id}, {"thumb", mediaBase + k.artworkPath()}}},
                {"routines", routines}});
        }
        releases.append(QJsonObject{
            {"id", p.id}, {"name", p.name}, {"code", p.code}, {"list", list}});
    }
    return QJsonDocument(QJsonObject{{"releases", releases}}).toJson(QJsonDocument::Compact);
}

// Grips and movements share the item shape but differ in photo id type, in primary_position
// (movements only) and in how the video is described.
QByteArray Catalogue::contentsJson(bool wantGrips, const QString &mediaBase) const
{
    QJsonArray content;
    // The condition picks one of the two lists by reference, and the loop iterates that list.
    for (const ReferenceItem &item : wantGrips ? grips : movements) {
        QJsonArray photos;
        for (const Photo &ph : item.photos) {
            QJsonObject photo{{"id", idValue(ph.id, wantGrips)}, {"url", mediaBase + ph.path}};
            if (!wantGrips)
                photo.insert("primary_position", ph.primaryPosition);
            photos.append(photo);
        }
        QJsonObject assets{{"id", item.assetId}, {"photos", photos}};
        // Grips describe their video as an object with id and url; movements give a bare address
        // string.
        if (wantGrips)
            assets.insert("videos", QJsonObject{{"id", item.videoId},
                                                {"url", mediaBase + item.videoPath("grip")}});
        else
            assets.insert("video", mediaBase + item.videoPath("movement"));
        content.append(QJsonObject{{"id", item.id}, {"name", item.name},
                                   {"description", item.description}, {"assets", assets}});
    }
    return QJsonDocument(QJsonObject{{"content", content}}).toJson(QJsonDocument::Compact);
}

} // namespace sample
