#pragma once
// The sample content: member accounts, the programmes with their classes and tracks, and the
// reference library of grips and movements, with the JSON answers the member API gives for them.
// Media are named by paths relative to the API root ("media/audio/400101.wav"); the answers
// turn them into absolute addresses on the server's own host and port.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

namespace sample {

struct Account
{
    int id = 0;
    QString email;
    QString password;
    QString firstName;
    QString lastName;
    QString token;
};

struct Step
{
    int id = 0;
    int position = 0;
    int musicTime = 0;
    QString songStructure;
    QString musicCue;
    QString exercise;
    QString reps;
    QString count;
    QString blockReference; // "Block_end" on the last step of a block
};

struct Block
{
    QString name;
    int time = 0; // start in the track's video, seconds
};

struct Track
{
    int id = 0;
    int programmeId = 0;
    QString name;
    QString title;
    int audioAssetId = 0;
    int videoAssetId = 0;
    int seconds = 0;         // length of the audio
    double toneHz = 440.0;   // pitch of the generated audio
    QString audioSuffix = QStringLiteral("wav"); // "mp3" for the demo's tracks
    QList<Step> steps;
    QList<Block> blocks;

    QString audioPath() const;
    QString videoPath() const;
};

struct WorkoutClass
{
    int id = 0;
    int programmeId = 0;
    QString name;
    QString description;
    QString releaseDate;
    QDateTime updatedAt;
    int plays = 0;
    QList<int> trackIds; // in the class's order; a track may belong to several classes

    QString artworkPath() const;
};

struct Programme
{
    int id = 0;
    QString name;
    QString code;
    QList<WorkoutClass> classes;
};

struct Photo
{
    QString id;          // numbers for grips, texts for movements, as the server sends them
    QString path;        // ends in "?<name>", the name the app caches the photo under
    int primaryPosition = 0;
    QSize pixels = QSize(640, 400);
};

// The programme's preview film for people who think of signing up, relative to the API root
// (the sample's stand-in for a content-delivery address).
inline QString previewFilmPath() { return QStringLiteral("media/cdn/Quorvane/Quorvane-Group-Training.mp4"); }
inline QString previewFilmTitle() { return QStringLiteral("Quorvane Group Training"); }

struct ReferenceItem
{
    int id = 0;
    QString name;
    QString description;
    int assetId = 0;
    int videoId = 0;
    QList<Photo> photos;

    QString videoPath(const QString &kind) const;
};

class Catalogue
{
public:
    // The normal catalogue is small enough to build at once; the large one is for benchmarks
    // (300 classes of 12 tracks of 25 steps). trackAudioBytes > 0 sets the size of every
    // track's audio file, header included; 0 keeps short tones of a few seconds, or, with
    // demoAudio, gives the normal catalogue's tracks three to five minutes of music in MP3
    // (demoAudio does nothing for the large catalogue or with a set size).
    static Catalogue make(bool large, qint64 trackAudioBytes, bool demoAudio = false);

    QList<Account> accounts;
    QList<Programme> programmes;
    QHash<int, Track> tracks;
    QList<ReferenceItem> grips;
    QList<ReferenceItem> movements;
    qint64 trackAudioBytes = 0;
    bool demoAudio = false;

    const Account *accountByEmail(const QString &email) const;
    const Account *accountByToken(const QString &token) const;
    const Programme *findProgramme(int id) const;
    const WorkoutClass *findClass(int id) const;
    const Track *findTrack(int id) const;
    const ReferenceItem *findGrip(int id) const;
    const ReferenceItem *findMovement(int id) const;
    int classCount() const;

    // The answers, with media addresses made absolute on mediaBase ("http://127.0.0.1:PORT/").
    QByteArray releasesJson(const QString &mediaBase) const;
    QByteArray contentsJson(bool grips, const QString &mediaBase) const;
};

} // namespace sample
