// The sample content server as a client sees it: the member API, the media, the scripted faults
// and what the server records.
#include "MediaFactory.h"
#include "SampleServer.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>
#include <httplib.h>

using sample::SampleServer;
using sample::Script;

namespace {

// A body that is not a JSON object gives an empty QJsonObject, so the callers' field checks fail
// rather than crash.
QJsonObject jsonOf(const std::string &body)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// These read the little-endian integers that RIFF headers store, starting at a byte offset.
quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Each test gets its own started server, a client bound to that server's port, and the
// instructor's token. Fixtures derived from this one pass Options to start a prefixed or large
// server.
class SampleServerTest : public ::testing::Test
{
protected:
    // The options reach the server before SetUp starts it.
    explicit SampleServerTest(SampleServer::Options options = {}) : server(options) {}

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(300, 0); // the large catalogue takes a while under the sanitizers
        token = server.instructor().token.toStdString();
    }

    // The path relative to the API root, as the app composes it.
    std::string at(const std::string &relative) const
    {
        // The full address is built by server.url and only its encoded path is kept, so a prefix
        // the server adds also appears. QUrl::path drops the query, so the query text of relative
        // is appended unchanged.
        return QUrl(server.url(QString::fromStdString(relative))).path(QUrl::FullyEncoded).toStdString()
            + (relative.find('?') == std::string::npos ? "" : relative.substr(relative.find('?')));
    }

    httplib::Result post(const std::string &path, const httplib::Params &fields)
    {
        // Sign-in, reset and registration are sent as form fields with the CUSTOMER header and no
        // token.
        return client->Post(at(path), httplib::Headers{{"CUSTOMER", "QZ"}}, fields);
    }
    httplib::Result get(const std::string &path, const std::string &withToken)
    {
        httplib::Headers h;
        // An empty withToken sends no TOKEN header at all, which is a different request from one
        // with an empty header.
        if (!withToken.empty())
            h.insert({"TOKEN", withToken});
        return client->Get(at(path), h);
    }
    httplib::Result put(const std::string &path, const std::string &withToken)
    {
        // The PUT carries an empty form body, and its parameters travel in the path's query.
        return client->Put(at(path), httplib::Headers{{"TOKEN", withToken}}, "",
                           "application/x-www-form-urlencoded");
    }
    QJsonObject releases() { return bodyOf(get("m/qz/releases", token)); }
    QJsonObject contents(const std::string &type) { return bodyOf(get("m/qz/contents?type=" + type, token)); }
    // The answer's JSON object; an empty one (failing the caller's checks) when nothing came.
    static QJsonObject bodyOf(const httplib::Result &result)
    {
        // EXPECT rather than ASSERT lets the test go on, and the empty object returned makes the
        // later field checks fail as well.
        EXPECT_TRUE(result) << "no answer: " << httplib::to_string(result.error());
        return result ? jsonOf(result->body) : QJsonObject();
    }
    // Every media address of the answers.
    QStringList mediaUrls()
    {
        QStringList urls;
        // The walk covers each class's artwork thumb and each routine's audio and video, then each
        // grip and movement photo. Duplicates are kept, and absent fields add empty strings.
        for (const QJsonValue p : releases()["releases"].toArray())
            for (const QJsonValue k : p["list"].toArray()) {
                urls << k["artwork"]["thumb"].toString();
                for (const QJsonValue t : k["routines"].toArray())
                    urls << t["audio"].toString() << t["video"].toString();
            }
        for (const char *type : {"grip", "movement"})
            for (const QJsonValue item : contents(type)["content"].toArray()) {
                for (const QJsonValue ph : item["assets"]["photos"].toArray())
                    urls << ph["url"].toString();
            }
        return urls;
    }
    httplib::Result fetch(const QString &url)
    {
        const QUrl u(url);
        EXPECT_EQ(u.host(), "127.0.0.1");
        EXPECT_EQ(u.port(), server.port());
        // Only the encoded path is requested, on the shared client, so any query in url is not
        // sent.
        return client->Get(u.path(QUrl::FullyEncoded).toStdString());
    }

    SampleServer server;
    std::unique_ptr<httplib::Client> client;
    std::string token;
};

void expectErrorBody(const httplib::Result &r, int status, const QString &message = {})
{
    // This ASSERT returns only from this helper, so the calling test goes on.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, status);
    const QJsonObject body = jsonOf(r->body);
    EXPECT_TRUE(body["error"].isObject());
    const QString userMsg = body["user_msg"].toString();
    EXPECT_FALSE(userMsg.isEmpty());
    if (!message.isEmpty()) {
        EXPECT_EQ(userMsg, message);
    }
    // The sign-up form reads the body as text split at commas and colons, with no blanks
    // trimmed: the message must survive that.
    QString text = QString::fromStdString(r->body);
    // This mimics the form's reading: quotes and braces are removed, the text is split at commas
    // and then at colons, and the part whose key is exactly user_msg gives the value. For
    // {"error":{},"user_msg":"Wrong"} this yields "Wrong". A message holding a comma or a colon
    // would be cut short, and then found differs from userMsg.
    text.remove('"').remove('{').remove('}');
    QString found;
    for (const QString &part : text.split(',')) {
        const QStringList kv = part.split(':');
        if (kv.size() > 1 && kv[0] == "user_msg")
            found = kv[1];
    }
    EXPECT_EQ(found, userMsg) << r->body;
}

TEST_F(SampleServerTest, SignInWithPasswordAndWithToken)
{
    const sample::Account a = server.instructor();
    EXPECT_EQ(a.email, "instructor@quorvane.test");
    EXPECT_EQ(a.password, "pulse-2026");
    ASSERT_GE(server.accounts().size(), 2);
    EXPECT_NE(server.accounts()[1].token, a.token);

    // One sign-in uses an e-mail written in other letter case, which must still match, and the
    // other uses a token alone. Both must return the same user record.
    for (const httplib::Params &fields : {
             httplib::Params{{"email", "Instructor@Quorvane.test"}, {"password", "pulse-2026"},
                             {"device_name", "Desk"}, {"device_type", "Linux"}, {"udid", "1:abc"}},
             httplib::Params{{"token", token}, {"device_name", "Desk"}, {"device_type", "Linux"},
                             {"udid", "1:abc"}}}) {
        const auto r = post("m/qz/auth.json", fields);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        const QJsonObject body = jsonOf(r->body);
        EXPECT_TRUE(body.contains("result"));
        const QJsonObject user = body["user"].toObject();
        // The id must be a JSON number, not a string holding digits.
        EXPECT_TRUE(user["id"].isDouble());
        EXPECT_EQ(user["id"].toInt(), 57);
        EXPECT_EQ(user["email"].toString(), a.email);
        EXPECT_EQ(user["fname"].toString(), a.firstName);
        EXPECT_EQ(user["token"].toString(), a.token);
    }
    const auto second = post("m/qz/auth.json", {{"email", "coach@quorvane.test"}, {"password", "tempo-2026"}});
    EXPECT_EQ(jsonOf(second->body)["user"].toObject()["token"].toString(), server.tokenFor("coach@quorvane.test"));
}

TEST_F(SampleServerTest, SignInErrors)
{
    struct Case { httplib::Params fields; int status; QString message; };
    // The first case differs from the right password only in letter case and gets 401, so
    // passwords are compared case-sensitively, unlike e-mails.
    const Case cases[] = {
        {{{"email", "instructor@quorvane.test"}, {"password", "Pulse-2026"}}, 401, "The password is incorrect."},
        {{{"email", "nobody@quorvane.test"}, {"password", "pulse-2026"}}, 422, "No member has this e-mail address."},
        {{{"email", "instructor@quorvane.test"}}, 422, "Please enter your e-mail address and password."},
        {{{"password", "pulse-2026"}}, 422, "Please enter your e-mail address and password."},
        {{{"token", "not-a-token"}}, 401, "Your session has ended. Please sign in again."},
        {{{"token", ""}}, 401, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        expectErrorBody(post("m/qz/auth.json", c.fields), c.status, c.message);
    }
}

TEST_F(SampleServerTest, PasswordResetAndRegistration)
{
    const auto reset = post("m/qz/user/password_reset.json", {{"email", "instructor@quorvane.test"}});
    ASSERT_TRUE(reset);
    // A reset is answered with 201, unlike the 200 of sign-in and registration.
    EXPECT_EQ(reset->status, 201);
    EXPECT_TRUE(jsonOf(reset->body).contains("result"));
    expectErrorBody(post("m/qz/user/password_reset.json", {{"email", "nobody@quorvane.test"}}), 422);
    expectErrorBody(post("m/qz/user/password_reset.json", {}), 422);

    const httplib::Params form{{"user_name", "Ada Smith"}, {"email", "ada@example.org"},
                               {"country", "DE"}, {"phone", "0301234567"}};
    const auto signUp = post("m/qz/registration.json", form);
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->status, 200);
    EXPECT_TRUE(jsonOf(signUp->body).contains("result"));
    // Removing any one required field in turn must give the same message.
    for (const char *missing : {"user_name", "email", "country", "phone"}) {
        httplib::Params partial = form;
        partial.erase(std::string(missing));
        expectErrorBody(post("m/qz/registration.json", partial), 422, "Please fill in all required fields.");
    }
    httplib::Params badEmail = form;
    badEmail.find("email")->second = "ada.example.org";
    expectErrorBody(post("m/qz/registration.json", badEmail), 422, "The e-mail address is not valid.");
    httplib::Params member = form;
    // An existing member's address in other letter case still counts as taken.
    member.find("email")->second = "Instructor@Quorvane.test";
    // This one has a comma and a colon: the client shows the "user_msg" whole.
    const auto refused = post("m/qz/registration.json", member);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422);
    // The message is compared directly because expectErrorBody's comma-and-colon split would cut
    // it and fail.
    EXPECT_EQ(jsonOf(refused->body)["user_msg"].toString(),
              "This e-mail address belongs to a member already: please sign in, or reset your password.");
}

// For each member path, no token and an unknown token both give 401, while either account's token
// gives 200.
TEST_F(SampleServerTest, MemberRequestsNeedAKnownToken)
{
    const std::string coach = server.tokenFor("coach@quorvane.test").toStdString();
    for (const std::string &path : {std::string("m/qz/releases"), std::string("m/qz/contents?type=grip"),
                                    std::string("m/qz/contents?type=movement")}) {
        SCOPED_TRACE(path);
        expectErrorBody(get(path, ""), 401);
        expectErrorBody(get(path, "stale"), 401);
        EXPECT_EQ(get(path, token)->status, 200);
        EXPECT_EQ(get(path, coach)->status, 200);
    }
    // The status update also refuses an unknown token.
    expectErrorBody(put("m/qz/releases/4001/status?downloaded=false", "stale"), 401);
}

TEST_F(SampleServerTest, DownloadStatus)
{
    const auto ok = put("m/qz/releases/4001/status?downloaded=true", token);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(put("m/qz/releases/4001/status?downloaded=false", token)->status, 200);
    // An unknown release gives 404, and a downloaded value other than true or false gives 422.
    expectErrorBody(put("m/qz/releases/9999/status?downloaded=false", token), 404);
    expectErrorBody(put("m/qz/releases/4001/status?downloaded=maybe", token), 422);
    expectErrorBody(get("m/qz/releases/4001/status?downloaded=false", token), 405);
    // This POST carries no token at all, yet 405 is expected, not 401.
    expectErrorBody(post("m/qz/releases", {}), 405);
    expectErrorBody(get("m/qz/unknown", token), 404);
}

TEST_F(SampleServerTest, PutWithoutBodyFromQtNetworkIsAnswered)
{
    // The app's HTTP client is QNetworkAccessManager; its PUT carries no parameters.
    QNetworkAccessManager manager;
    // Release 5001 is used here, while the other tests change 4001.
    QNetworkRequest request(QUrl(server.url("m/qz/releases/5001/status?downloaded=false")));
    request.setRawHeader("TOKEN", QByteArray::fromStdString(token));
    // The empty QByteArray gives a PUT with no body, and the local event loop runs until the reply
    // has finished.
    QNetworkReply *reply = manager.put(request, QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The whole body must be exactly this JSON text.
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"result":"success"})"));
    delete reply;
}

TEST_F(SampleServerTest, ReleasesCatalogue)
{
    const QJsonArray programmes = releases()["releases"].toArray();
    QMap<int, QString> names;
    QMap<int, QList<int>> classTracks; // track id -> classes
    QMap<QString, QSet<int>> blockTimes;
    QSet<QString> updates;
    int classes = 0;
    for (const QJsonValue p : programmes) {
        names.insert(p["id"].toInt(), p["name"].toString());
        for (const QJsonValue k : p["list"].toArray()) {
            ++classes;
            updates.insert(k["updated_at"].toString());
            EXPECT_TRUE(QDateTime::fromString(k["updated_at"].toString(), Qt::ISODate).isValid());
            const QJsonArray routines = k["routines"].toArray();
            // tracks_count must equal the number of routines, and total_time below must equal the
            // sum of their track_time values.
            EXPECT_EQ(k["tracks_count"].toInt(), routines.size());
            int total = 0;
            for (const QJsonValue t : routines) {
                classTracks[t["track_id"].toInt()].append(k["id"].toInt());
                total += t["track_time"].toInt();
                EXPECT_FALSE(t["steps"].toArray().isEmpty());
                // Every routine's step list must end with the step whose block_reference is
                // "Block_end".
                EXPECT_EQ(t["steps"].toArray().last()["block_reference"].toString(), "Block_end");
                for (const QJsonValue b : t["blocks"].toArray())
                    blockTimes[b["name"].toString()].insert(b["time"].toInt());
            }
            EXPECT_EQ(k["total_time"].toInt(), total);
            // Each class's artwork id is that class's own id.
            EXPECT_EQ(k["artwork"]["id"].toInt(), k["id"].toInt());
        }
    }
    EXPECT_EQ(names, (QMap<int, QString>{{4, "Resistance"}, {5, "Core"}, {6, "Cardio"}}));
    EXPECT_EQ(classes, server.catalogue().classCount());
    EXPECT_EQ(updates.size(), classes) << "every class has its own update date";
    // classTracks maps each track id to the classes that list it, so exactly one track must appear
    // under two class ids.
    const auto shared = std::count_if(classTracks.begin(), classTracks.end(),
                                      [](const QList<int> &in) { return in.size() == 2; });
    EXPECT_EQ(shared, 1) << "one track belongs to two classes";
    // blockTimes gathers the start times seen under each block name, so "Block 2" with more than
    // one time shows that a name is not unique across tracks.
    EXPECT_GT(blockTimes.value("Block 2").size(), 1) << "a block name is reused with other times";
    for (const QString &url : mediaUrls())
        EXPECT_TRUE(url.startsWith(server.baseUrl() + "media/")) << url.toStdString();
}

TEST_F(SampleServerTest, GripsAndMovements)
{
    const QJsonArray grips = contents("grip")["content"].toArray();
    const QJsonArray movements = contents("movement")["content"].toArray();
    ASSERT_FALSE(grips.isEmpty());
    ASSERT_FALSE(movements.isEmpty());
    for (const QJsonValue g : grips) {
        EXPECT_FALSE(g["name"].toString().isEmpty());
        EXPECT_TRUE(g["assets"]["videos"]["url"].toString().endsWith(".avi"));
        EXPECT_FALSE(g["assets"]["photos"].toArray().isEmpty());
    }
    QStringList firstPhotoIds;
    for (const QJsonValue ph : movements.first()["assets"]["photos"].toArray()) {
        firstPhotoIds << ph["id"].toString();
        // The app caches a photo under the text after the "?" of its address.
        const QString url = ph["url"].toString();
        // section takes the text between the first and second "?". For photo id 9 that text must
        // be "movement-9".
        EXPECT_EQ(url.section('?', 1, 1), "movement-" + ph["id"].toString());
    }
    EXPECT_EQ(firstPhotoIds, (QStringList{"9", "10"}));
    // An unknown content type and a missing type parameter are both refused with 422.
    expectErrorBody(get("m/qz/contents?type=video", token), 422);
    expectErrorBody(get("m/qz/contents", token), 422);
}

TEST_F(SampleServerTest, EveryMediaAddressServesDecodableContent)
{
    QStringList urls = mediaUrls();
    ASSERT_GT(urls.size(), 50);
    urls << server.url(sample::previewFilmPath()); // an AVI, whatever its name says
    // The QSet drops repeated addresses, so each is fetched once.
    for (const QString &url : QSet<QString>(urls.begin(), urls.end())) {
        SCOPED_TRACE(url.toStdString());
        const auto r = fetch(url);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        const QByteArray body = QByteArray::fromStdString(r->body);
        const std::string type = r->get_header_value("Content-Type");
        const QString path = QUrl(url).path();
        // The kind is chosen by the path's ending: .png or .jpg is an image, .wav is audio, and
        // anything else, such as the preview film, is checked as AVI.
        if (path.endsWith(".png") || path.endsWith(".jpg")) {
            EXPECT_EQ(type, path.endsWith(".png") ? "image/png" : "image/jpeg");
            const QImage image = QImage::fromData(body, path.endsWith(".png") ? "PNG" : "JPEG");
            EXPECT_FALSE(image.isNull());
        } else if (path.endsWith(".wav")) {
            EXPECT_EQ(type, "audio/wav");
            // 44 bytes are the PCM WAV header whose fields are read next, at offsets 0 to 43.
            ASSERT_GE(body.size(), 44);
            EXPECT_EQ(body.left(4), "RIFF");
            // The RIFF size excludes the 8 bytes of "RIFF" and the size field itself, and the data
            // size at 40 excludes the whole 44-byte header. For an 88,244-byte file these are
            // 88,236 and 88,200.
            EXPECT_EQ(le32(body, 4), quint32(body.size() - 8));
            EXPECT_EQ(body.mid(8, 8), "WAVEfmt ");
            EXPECT_EQ(le16(body, 20), 1);     // PCM
            EXPECT_EQ(le16(body, 22), 1);     // mono
            EXPECT_EQ(le32(body, 24), 22050u);
            EXPECT_EQ(le16(body, 34), 16);
            EXPECT_EQ(body.mid(36, 4), "data");
            EXPECT_EQ(le32(body, 40), quint32(body.size() - 44));
            // At 22,050 Hz, mono and 16 bits, audio takes 44,100 bytes a second. So the body must
            // hold more than four seconds, and 1 MiB is about 23.8 seconds.
            EXPECT_GT(body.size(), 4 * 44100);  // a few seconds
            EXPECT_LT(body.size(), 1024 * 1024); // and small
            int loudest = 0;
            // Each two-byte signed sample after the header is read, and i + 1 < size keeps both
            // bytes inside the body.
            for (int i = 44; i + 1 < body.size(); i += 2)
                loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(body.constData() + i))));
            EXPECT_GT(loudest, 4000) << "a tone, not silence";
            // A peak of 32767 or more, which includes the magnitude 32768 of -32768, counts as
            // clipped.
            EXPECT_LT(loudest, 32767) << "not clipped";
        } else {
            EXPECT_EQ(type, "video/x-msvideo");
            EXPECT_EQ(body.left(4), "RIFF");
            EXPECT_EQ(body.mid(8, 4), "AVI ");
            EXPECT_EQ(le32(body, 4), quint32(body.size() - 8));
            // The first "00dc" chunk is a frame. Its size is stored at 4 bytes after the id and
            // its data starts at 8 bytes after it, and those bytes must decode as a JPEG.
            const qsizetype frame = body.indexOf("00dc");
            ASSERT_GT(frame, 0);
            const QByteArray jpeg = body.mid(frame + 8, le32(body, int(frame) + 4));
            EXPECT_FALSE(QImage::fromData(jpeg, "JPEG").isNull());
            EXPECT_TRUE(body.contains("idx1"));
        }
    }
}

// A block's start is a place in its track's film: the player seeks there from the blocks menu.
TEST_F(SampleServerTest, BlocksStartInsideTheirFilms)
{
    const sample::Catalogue &catalogue = server.catalogue();
    ASSERT_FALSE(catalogue.tracks.isEmpty());
    for (const sample::Track &track : catalogue.tracks) {
        EXPECT_FALSE(track.blocks.isEmpty()) << track.id;
        for (const sample::Block &block : track.blocks) {
            // Each start must lie from 0 up to two seconds before the film's end.
            EXPECT_GE(block.time, 0) << track.id;
            EXPECT_LT(block.time, sample::MediaFactory::kVideoSeconds - 2) << track.id << " " << block.name.toStdString();
        }
    }
}

TEST_F(SampleServerTest, ReferenceItemsOfEveryShape)
{
    // Counts of photos per item, and the size of an item's first photo.
    QMap<int, int> photoCounts;
    QMap<int, QSize> firstPhotoSizes;
    int longestName = 0;
    for (const char *type : {"grip", "movement"}) {
        for (const QJsonValue item : contents(type)["content"].toArray()) {
            const QJsonArray photos = item["assets"]["photos"].toArray();
            // photoCounts maps a number of photos to how many items have that many.
            photoCounts[int(photos.size())] += 1;
            longestName = qMax(longestName, int(item["name"].toString().size()));
            if (!photos.isEmpty()) {
                const QImage photo = QImage::fromData(QByteArray::fromStdString(fetch(photos[0]["url"].toString())->body));
                ASSERT_FALSE(photo.isNull()) << photos[0]["url"].toString().toStdString();
                // expandedTo keeps the largest width and largest height separately, so the size
                // may combine two photos. For example, 100x50 and 80x60 give 100x60.
                firstPhotoSizes[int(photos.size())] = firstPhotoSizes.value(int(photos.size())).expandedTo(photo.size());
            }
        }
    }
    for (int count : {0, 1, 3})
        EXPECT_GT(photoCounts.value(count), 0) << "an item with " << count << " photos";
    EXPECT_GE(longestName, 50) << "a name longer than its row";
    // Among items with three photos, the largest first-photo size must reach six million pixels.
    EXPECT_GE(firstPhotoSizes.value(3).width() * firstPhotoSizes.value(3).height(), 6'000'000)
        << "large photos that take time to decode";
}

TEST_F(SampleServerTest, MediaRangesAndUnknownMedia)
{
    const QString audio = server.url("media/audio/400101.wav");
    const std::string whole = fetch(audio)->body;
    // Range 100-199 is inclusive, so 100 bytes, and the answer must be 206 with exactly those
    // bytes of the whole file.
    const auto part = client->Get(QUrl(audio).path().toStdString(), httplib::Headers{{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, whole.substr(100, 100));
    // Unknown ids, a path with "..", and an unknown grip film must all give 404.
    for (const char *missing : {"media/audio/1.wav", "media/video/1.avi", "media/artwork/1.png",
                                "media/grips/1.jpg", "media/movements/8.jpg", "media/audio/../x",
                                "media/video/grip-99.avi"})
        EXPECT_EQ(fetch(server.url(missing))->status, 404) << missing;
}

TEST_F(SampleServerTest, ScriptedStatusAndBodyApplyAsManyTimesAsAsked)
{
    // times = 1 limits the script to one request, after which the real answer returns. With no
    // content type given, the answer is sent as application/json.
    server.script("m/qz/releases", Script{.status = 500, .body = R"({"user_msg":"Down"})", .times = 1});
    auto r = get("m/qz/releases", token);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->body, R"({"user_msg":"Down"})");
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    r = get("m/qz/releases", token);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(jsonOf(r->body).contains("releases"));

    // A body alone keeps the real status; a status alone gives an empty body.
    server.script("m/qz/auth.json", Script{.body = "not json", .contentType = "text/plain"});
    r = post("m/qz/auth.json", {{"email", "instructor@quorvane.test"}, {"password", "pulse-2026"}});
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "not json");
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain");
    server.script("m/qz/auth.json", Script{.status = 503});
    r = post("m/qz/auth.json", {});
    EXPECT_EQ(r->status, 503) << "the latest script wins";
    EXPECT_TRUE(r->body.empty());
    server.clearScripts();
    // After clearScripts a token sign-in is answered normally again.
    EXPECT_EQ(post("m/qz/auth.json", {{"token", token}})->status, 200);
}

TEST_F(SampleServerTest, ScriptKeysMatchPathPrefixOrQuery)
{
    // A key ending in "/" catches every path below it, while a key with a query catches only that
    // query, so the movement contents and the video stay unaffected.
    server.script("media/audio/", Script{.status = 404});
    server.script("m/qz/contents?type=grip", Script{.status = 502});
    EXPECT_EQ(fetch(server.url("media/audio/400101.wav"))->status, 404);
    EXPECT_EQ(fetch(server.url("media/audio/500101.wav"))->status, 404);
    EXPECT_EQ(fetch(server.url("media/video/400101.avi"))->status, 200);
    EXPECT_EQ(get("m/qz/contents?type=grip", token)->status, 502);
    EXPECT_EQ(get("m/qz/contents?type=movement", token)->status, 200);
    server.script("/m/qz/releases", Script{.status = 418});
    EXPECT_EQ(get("m/qz/releases", token)->status, 418) << "a leading slash is ignored";
    EXPECT_EQ(put("m/qz/releases/4001/status?downloaded=true", token)->status, 200)
        << "an exact key does not reach below its path";
}

TEST_F(SampleServerTest, ScriptedTimingFaults)
{
    const std::string audio = QUrl(server.url("media/audio/400101.wav")).path().toStdString();
    // The full size is taken from an unscripted fetch before any script is set.
    const qint64 size = qint64(fetch(server.url("media/audio/400101.wav"))->body.size());
    struct Case { const char *name; Script script; qint64 minMs; bool complete; qint64 bytes; };
    // Each case gives the least time the request must take, whether the answer must arrive whole,
    // and how many bytes must reach the receiver. The slow case allows 50 ms of slack: a
    // 400,000-byte file at 400,000 bytes a second must take at least 950 ms.
    const Case cases[] = {
        {"delay", Script{.delayMs = 300}, 300, true, size},
        {"slow", Script{.bytesPerSecond = 400000}, size * 1000 / 400000 - 50, true, size},
        {"stall", Script{.stallAfterBytesMs = 300}, 300, true, size},
        {"drop", Script{.dropAfterBytes = 1000}, 0, false, 1000},
        {"drop at once", Script{.dropAfterBytes = 0}, 0, false, 0},
        {"stall then drop", Script{.dropAfterBytes = 5000, .stallAfterBytesMs = 300}, 300, false, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.script("media/audio/400101.wav", Script(c.script));
        qint64 received = 0;
        QElapsedTimer timer;
        timer.start();
        // The receiver counts bytes as they arrive, so a dropped answer still shows how much came
        // before the drop. Returning true keeps reading.
        const auto r = client->Get(audio, [&](const char *, size_t n) {
            received += qint64(n);
            return true;
        });
        EXPECT_GE(timer.elapsed(), c.minMs);
        EXPECT_EQ(bool(r), c.complete);
        if (r) {
            EXPECT_EQ(r->status, 200);
            EXPECT_EQ(r->get_header_value<uint64_t>("Content-Length"), uint64_t(size));
        }
        EXPECT_EQ(received, c.bytes);
        // Clearing after each case keeps one case's script from applying to the next.
        server.clearScripts();
    }
}

TEST_F(SampleServerTest, RecordsRequestsAsReceived)
{
    server.clearRequests();
    httplib::Headers headers{{"CUSTOMER", "QZ"}, {"X-Mixed-Case", "v"}};
    // The body holds percent escapes, a plus sign for a space, UTF-8 bytes and an empty value. The
    // recorded fields must hold their decoded forms, while the recorded body stays raw.
    const std::string body = "email=a%2Bb%40x.test&password=p+w%26%3D%25&name=J%C3%BCrgen&empty=";
    client->Post(at("m/qz/auth.json"), headers, body, "application/x-www-form-urlencoded");
    get("m/qz/contents?type=grip", token);
    put("m/qz/releases/12/status?downloaded=false", token);
    // This blocks until three requests are recorded or the wait times out.
    ASSERT_TRUE(server.waitForRequests(3, testsupport::kWaitTimeoutMs));
    const QList<sample::ReceivedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3);

    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/m/qz/auth.json");
    // Header names are recorded in lower case, so they are looked up in lower case.
    EXPECT_EQ(seen[0].headers.value("customer"), "QZ");
    EXPECT_EQ(seen[0].headers.value("x-mixed-case"), "v");
    EXPECT_EQ(seen[0].body, QByteArray::fromStdString(body));
    EXPECT_EQ(seen[0].fields, (QMap<QString, QString>{{"email", "a+b@x.test"}, {"password", "p w&=%"},
                                                       {"name", QString::fromUtf8("J\xC3\xBCrgen")},
                                                       {"empty", ""}}));
    EXPECT_EQ(seen[1].method, "GET");
    // The path is recorded without its query, which is kept apart, and query parameters also
    // appear among the fields.
    EXPECT_EQ(seen[1].path, "/m/qz/contents");
    EXPECT_EQ(seen[1].query, "type=grip");
    EXPECT_EQ(seen[1].fields.value("type"), "grip");
    EXPECT_EQ(seen[1].headers.value("token"), QString::fromStdString(token));
    EXPECT_EQ(seen[2].method, "PUT");
    EXPECT_EQ(seen[2].path, "/m/qz/releases/12/status");
    EXPECT_EQ(seen[2].fields.value("downloaded"), "false");

    server.clearRequests();
    EXPECT_TRUE(server.requests().isEmpty());
    // The wait's own time-out is what is tested here.
    QElapsedTimer timer;
    timer.start();
    // With nothing arriving, the wait must give up with false, and only after its 200 ms.
    EXPECT_FALSE(server.waitForRequests(1, 200));
    EXPECT_GE(timer.elapsed(), 200);
}

TEST_F(SampleServerTest, StopEndsWaitingAnswersAndTheServerRestarts)
{
    // A one-minute delay on the releases and a one-minute stall on media hold both answers open.
    server.script("m/qz/releases", Script{.delayMs = 60000});
    server.script("media/", Script{.stallAfterBytesMs = 60000});
    // Each blocking request runs on its own thread, and both threads are joined only after stop.
    std::thread delayed([&] { get("m/qz/releases", token); });
    std::thread stalled([port = server.port(), path = QUrl(server.url("media/audio/400101.wav")).path().toStdString()] {
        httplib::Client(("127.0.0.1"), port).Get(path);
    });
    // Stopping only after both requests have arrived means stop must cut answers that are still
    // waiting.
    ASSERT_TRUE(server.waitForRequests(2, testsupport::kWaitTimeoutMs));
    QElapsedTimer timer;
    timer.start();
    server.stop();
    EXPECT_LT(timer.elapsed(), testsupport::kWaitTimeoutMs) << "not the minute the answers would wait";
    EXPECT_FALSE(server.isRunning());
    delayed.join();
    stalled.join();

    const sample::Account before = server.instructor();
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.instructor().token, before.token) << "sessions outlive a restart";
    httplib::Client again("127.0.0.1", server.port());
    // Scripts are cleared before the request so that no delay left from before the restart can
    // hold it.
    server.clearScripts();
    EXPECT_EQ(again.Get("/m/qz/releases", httplib::Headers{{"TOKEN", token}})->status, 200);
}

TEST(SampleServerStart, NormalCatalogueStartsQuickly)
{
    QElapsedTimer timer;
    timer.start();
    SampleServer server;
    ASSERT_TRUE(server.start());
    // The default catalogue must be ready within one second.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(server.baseUrl().startsWith("http://127.0.0.1:"));
    EXPECT_EQ(server.baseUrl(), "http://" + server.apiHost() + "/");
    EXPECT_EQ(server.apiHost(), QStringLiteral("127.0.0.1:%1").arg(server.port()));

    SampleServer second;
    // A second server asked for a port that is already in use must fail to start.
    EXPECT_FALSE(second.start(server.port())) << "a port in use is refused";
}

class PrefixedServerTest : public SampleServerTest
{
protected:
    PrefixedServerTest() : SampleServerTest(SampleServer::Options{.pathPrefix = "api"}) {}
};

TEST_F(PrefixedServerTest, ApiAndMediaLiveUnderThePrefix)
{
    EXPECT_EQ(server.apiHost(), QStringLiteral("127.0.0.1:%1/api").arg(server.port()));
    EXPECT_EQ(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1/api/").arg(server.port()));
    EXPECT_EQ(client->Get("/api/m/qz/releases", httplib::Headers{{"TOKEN", token}})->status, 200);
    // Without the prefix the same API path gives 404.
    EXPECT_EQ(client->Get("/m/qz/releases", httplib::Headers{{"TOKEN", token}})->status, 404);
    const QStringList urls = mediaUrls();
    ASSERT_FALSE(urls.isEmpty());
    EXPECT_TRUE(urls.first().startsWith(server.baseUrl() + "media/"));
    EXPECT_EQ(fetch(urls.first())->status, 200);
    EXPECT_EQ(fetch(server.url(sample::previewFilmPath()))->status, 200);
    server.script("m/qz/releases", Script{.status = 500});
    // The script key has no prefix, yet it applies to the prefixed path, so keys are relative to
    // the prefix.
    EXPECT_EQ(client->Get("/api/m/qz/releases", httplib::Headers{{"TOKEN", token}})->status, 500);
}

class LargeServerTest : public SampleServerTest
{
protected:
    // The size is one byte over 3 MiB. The served file has 3,145,728 bytes, since 16-bit samples
    // come only as whole two-byte units.
    static constexpr qint64 kTrackBytes = 3 * 1024 * 1024 + 1;
    LargeServerTest()
        : SampleServerTest(SampleServer::Options{.largeCatalogue = true, .trackAudioBytes = kTrackBytes})
    {
    }
};

TEST_F(LargeServerTest, LargeCatalogueAndTrackSize)
{
    int classes = 0;
    int tracks = 0;
    int steps = 0;
    QString audio;
    int trackTime = 0;
    for (const QJsonValue p : releases()["releases"].toArray())
        for (const QJsonValue k : p["list"].toArray()) {
            ++classes;
            for (const QJsonValue t : k["routines"].toArray()) {
                ++tracks;
                steps += int(t["steps"].toArray().size());
                // Only the last routine's audio and time are kept, and its file is the one fetched
                // below.
                audio = t["audio"].toString();
                trackTime = t["track_time"].toInt();
            }
        }
    EXPECT_EQ(classes, 300);
    // 300 classes with 12 tracks each give 3,600 tracks, and 25 steps per track give 90,000 steps.
    EXPECT_EQ(tracks, 300 * 12);
    EXPECT_EQ(steps, 300 * 12 * 25);

    const auto r = fetch(audio);
    ASSERT_TRUE(r);
    const QByteArray body = QByteArray::fromStdString(r->body);
    EXPECT_EQ(body.size(), kTrackBytes - 1) << "whole samples only";
    EXPECT_EQ(le32(body, 40), quint32(body.size() - 44));
    // The track time is whole seconds of data at 44,100 bytes a second. For example, 3,145,728 -
    // 44 = 3,145,684 bytes gives 71 seconds after integer division.
    EXPECT_EQ(trackTime, (body.size() - 44) / 44100);
}

} // namespace
