/*
 * Checks how cached files are addressed, fetched and handed back, with a scripted web in place of
 * the network. The first tests turn addresses into kinds, names and paths through static calls.
 * The later ones start a batch with a Get call, freeze its requests with HoldAll, release them one
 * by one with Answer and read what the callbacks left in a Seen. HoldAll has to run before the
 * first frame step, because an unscripted request fails at the next poll. CurrentDownloads and
 * DownloadReferences are static and shared by the batches, so many tests end by checking that they
 * are empty again.
 */
#include "framework/files/file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/net.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tools/soundgen/soundgen.h"

namespace {

using tessel::test::EngineTest;
using tessel::test::WriteFileText;

class CacheAddresses : public EngineTest {};

// For an accepted address the path is built from the kind's folder, the identifier and the format,
// so a%20b.json has the decoded name "a b" but is stored as Save/Data/<id>.json. A refused address
// gives empty strings and the Invalid kind.
TEST_F(CacheAddresses, KindNameExtensionAndPath) {
    struct Case {
        const char* url;
        EFileType type;
        const char* name;
        const char* format;
        const char* folder;  // empty: no path at all
    };
    // The match on the extension is case-sensitive: B.PNG keeps its format PNG but is Invalid. The
    // piece after the first dot decides, so a.png.x is an Image with format png. A query is cut
    // off before the split, which leaves json for list.json?v=2.
    const Case cases[] = {
        {"https://cdn.example.com/sounds/b.mp3", EFileType::Audio, "b", "mp3", "Audio"},
        {"https://cdn.example.com/B.PNG", EFileType::Invalid, "B", "PNG", "Invalid"},
        {"https://cdn.example.com/a.png.x", EFileType::Image, "a", "png", "Image"},
        {"https://cdn.example.com/clip.mp4", EFileType::Video, "clip", "mp4", "Video"},
        {"https://cdn.example.com/noext", EFileType::Invalid, "noext", "", "Invalid"},
        {"https://cdn.example.com/a%20b.json", EFileType::Data, "a b", "json", "Data"},
        {"https://cdn.example.com/list.json?v=2", EFileType::Data, "list", "json", "Data"},
        // Pieces that could steer the path are refused.
        {"https://cdn.example.com/%2F..%2Fp.png", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/a.%2E%2E%2Fx", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/.png", EFileType::Invalid, "", "", ""},
        {"https://cdn.example.com/dir/", EFileType::Invalid, "", "", ""},
        {"Stories/Moon/page1", EFileType::Invalid, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FileManager::GetFileType(c.url), c.type);
        EXPECT_EQ(FileManager::GetFileName(c.url), c.name);
        EXPECT_EQ(FileManager::GetFileFormat(c.url), c.format);
        const std::string path = FileManager::GetFilePath(c.url);
        // The continue also keeps refused rows away from the dereference of AbsoluteOf below,
        // since a resource path such as Stories/Moon/page1 has no absolute form to dereference.
        if (*c.folder == '\0') {
            EXPECT_EQ(path, "");
            EXPECT_FALSE(FileManager::IsFileDownloaded(c.url));
            continue;
        }
        // The file is named by the identifier and not by the readable name, so equal names from
        // different folders do not share a file. With an empty format the dot stays: noext ends up
        // as Save/Invalid/<id> followed by a dot.
        const std::string id = Utilities::GenerateUniqueId(*FileManager::AbsoluteOf(c.url));
        EXPECT_EQ(path, dataPath() + "/Save/" + c.folder + "/" + id + "." + c.format);
    }
    // The identifier is that of the absolute form, the query included.
    EXPECT_EQ(FileManager::GetFileId("HTTPS://CDN.example.com/list.json?v=2"),
              Utilities::GenerateUniqueId("https://cdn.example.com/list.json?v=2"));
    // If the query were left out of the identifier, both addresses would share one cached file and
    // the second would be answered with the content of the first.
    EXPECT_NE(FileManager::GetFileId("https://cdn.example.com/list.json?v=2"),
              FileManager::GetFileId("https://cdn.example.com/list.json"));
    EXPECT_EQ(FileManager::GetLocalFileName("https://cdn.example.com/x/a.png"), "a.png");
}

// Existence is enough here: the planted files hold the text "png", which is no picture, and no
// check value is stored for them.
TEST_F(CacheAddresses, DownloadedMeansTheCachedFileExists) {
    const std::vector<std::string> urls{"https://cdn.example.com/a.png", "https://cdn.example.com/b.png"};
    EXPECT_FALSE(FileManager::IsFileDownloaded(urls[0]));
    std::filesystem::create_directories(FileManager::FolderOf(EFileType::Image));
    WriteFileText(FileManager::GetFilePath(urls[0]), "png");
    EXPECT_TRUE(FileManager::IsFileDownloaded(urls[0]));
    // The list form needs each address to be present, and at this point b.png is still missing.
    EXPECT_FALSE(FileManager::IsFileDownloaded(urls));
    WriteFileText(FileManager::GetFilePath(urls[1]), "png");
    EXPECT_TRUE(FileManager::IsFileDownloaded(urls));
    // An empty list has nothing missing, so it counts as downloaded.
    EXPECT_TRUE(FileManager::IsFileDownloaded(std::vector<std::string>{}));
}

// Unlike the existence test, LoadCachedText reads through the check value, so the file has to be
// written by SaveJson, which stores that value along with it.
TEST_F(CacheAddresses, CachedDataIsACheckedFile) {
    const std::string url = "https://cdn.example.com/cfg.json";
    EXPECT_FALSE(FileManager::LoadCachedText(url));
    // The identifier as key, the Data folder and ".json" have to add up to the same place
    // GetFilePath derives from the address. With any other combination the two lookups below would
    // miss the file.
    ASSERT_TRUE(Utilities::SaveJson("{}", FileManager::GetFileId(url), FileManager::DataSaveType,
                                    FileManager::FolderOf(EFileType::Data), ".json"));
    EXPECT_TRUE(FileManager::IsFileDownloaded(url));
    EXPECT_EQ(FileManager::LoadCachedText(url), "{}");
    EXPECT_TRUE(FileManager::Instance()->IsPersistant());
}

}  // namespace

namespace {

using engine::FakeWeb;

// What a caller of the cache saw.
struct Seen {
    // Each callback appends one entry, so the size of a list tells how often that callback ran and
    // the entry tells what it was given.
    std::vector<TextList> texts;
    std::vector<PictureList> pictures;
    std::vector<SoundList> sounds;
    std::vector<EFailureReason> failures;
    std::vector<float> progress;

    // The returned functions capture this, so a Seen must outlive the batch it was passed to.
    // Otherwise a late callback would write into a destroyed object.
    std::function<void(const TextList&)> Texts() {
        return [this](const TextList& t) { texts.push_back(t); };
    }
    std::function<void(const PictureList&)> Pictures() {
        return [this](const PictureList& p) { pictures.push_back(p); };
    }
    std::function<void(const SoundList&)> Sounds() {
        return [this](const SoundList& s) { sounds.push_back(s); };
    }
    std::function<void(EFailureReason)> Fail() {
        return [this](EFailureReason r) { failures.push_back(r); };
    }
    std::function<void(float)> Progress() {
        return [this](float p) { progress.push_back(p); };
    }
    // Failures are left out of the sum, so zero means that no completion of any kind has run.
    std::size_t Completions() const { return texts.size() + pictures.size() + sounds.size(); }
};

// A short mono WAV.
std::vector<std::uint8_t> Wav() {
    // Eighty samples of one constant level. The file batch test expects the decoded sound to
    // report the same 80.
    return soundgen::Wav(std::vector<float>(80, 0.25f));
}

// Width 3 and height 2 differ on purpose of the checks below: swapped dimensions would fail the
// comparisons with width() and height().
std::vector<std::uint8_t> Png() {
    engine::Texture2D t(3, 2);
    t.SetPixel32(1, 1, engine::Color32{255, 0, 0, 255});
    return t.EncodeToPNG();
}

// Offers the manager, two owners and the helpers that steer running requests. Two owners are
// needed to show what happens when different callers wait for the same address.
class FileCache : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An unreachable web makes Get calls refuse at once, as the offline case shows, so each
        // test has to start online.
        FakeWeb::SetReachable(true);
        fm = FileManager::Instance();
        ownerA = engine::GameObject::Create("storyA");
        ownerB = engine::GameObject::Create("storyB");
    }

    // The address the running batch requested for `url` (it carries the cache-busting parameter).
    static std::string RequestUrl(const std::string& url) {
        // RequestUrls holds absolute addresses, so the lookup has to use the same form. An address
        // that has none is searched for as it was given.
        const std::string absolute = FileManager::AbsoluteOf(url).value_or(url);
        // RequestUrls and Requests run in parallel: the index that matches the plain address also
        // picks the request carrying the address really sent.
        for (const auto& [id, batch] : *FileManager::CurrentDownloads)
            for (std::size_t i = 0; i < batch->RequestUrls.size(); ++i)
                if (batch->RequestUrls[i] == absolute) return batch->Requests[i]->url();
        // Empty means that no running batch requests the address, either because it was cached or
        // because its batch has ended.
        return {};
    }

    // Unscripted addresses fail at the next poll: the running requests wait until answered.
    static void HoldAll() {
        // Call this after the Get call and before any StepFrames. Finished requests are skipped,
        // so the call leaves their outcome alone.
        for (const auto& [id, batch] : *FileManager::CurrentDownloads)
            for (const auto& r : batch->Requests)
                if (!r->isDone()) FakeWeb::Set(r->url(), FakeWeb::Hang());
    }

    // Completes the one request held for an address and lets the batch react. The assertion on an
    // empty address leaves this helper but not the calling test, whose later checks still run.
    void Answer(const std::string& url, FakeWeb::Reply reply) {
        const std::string sent = RequestUrl(url);
        ASSERT_FALSE(sent.empty()) << url;
        // Complete returns how many requests it answered, so 1 also shows that the address was not
        // requested twice.
        EXPECT_EQ(FakeWeb::Complete(sent, std::move(reply)), 1);
        // The batch notices a reply while frames run, so without these steps the callers would not
        // have been told yet.
        StepFrames(2);
    }

    FileManager* fm = nullptr;
    engine::GameObject* ownerA = nullptr;
    engine::GameObject* ownerB = nullptr;
};

const std::string kA = "https://cdn.example.com/data/a.json";
const std::string kB = "https://cdn.example.com/data/b.json";
const std::string kC = "https://cdn.example.com/data/c.json";

// No frame is stepped, so the failure callback has to run inside GetData. All four refusals report
// INTERNETCONNECTION, even those that have nothing to do with the connection.
TEST_F(FileCache, RefusesWithoutStartingAnything) {
    struct Case {
        const char* name;
        std::vector<std::string> urls;
        bool online;
    };
    // In the third case kA could be fetched by itself, but one Invalid address beside it refuses
    // the whole batch.
    const Case cases[] = {{"no address", {}, true},
                          {"only empty addresses", {"", ""}, true},
                          {"an Invalid kind", {kA, "https://cdn.example.com/B.PNG"}, true},
                          {"offline", {kA}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWeb::SetReachable(c.online);
        Seen seen;
        fm->GetData(seen.Texts(), ownerA, seen.Fail(), seen.Progress(), true, c.urls);
        EXPECT_EQ(seen.failures, std::vector<EFailureReason>{EFailureReason::INTERNETCONNECTION});
        EXPECT_EQ(seen.Completions(), 0u);
        EXPECT_TRUE(FileManager::CurrentDownloads->empty());
        // The counter runs on across the cases, so a request started by an earlier case would show
        // up here as well.
        EXPECT_EQ(FakeWeb::TotalRequests(), 0);
    }
}

TEST_F(FileCache, DownloadsStoresAndHandsBackInAddressOrder) {
    // One of three already cached: two requests, and the completion lists all three.
    ASSERT_TRUE(Utilities::SaveJson("B", FileManager::GetFileId(kB), FileManager::DataSaveType,
                                    FileManager::FolderOf(EFileType::Data), ".json"));
    Seen seen;
    fm->GetData(seen.Texts(), ownerA, seen.Fail(), seen.Progress(), true, {kA, kB, kC});
    HoldAll();
    // Three addresses less the cached kB leave two requests.
    EXPECT_EQ(FakeWeb::TotalRequests(), 2);
    // The batch is asked for by the full list the caller gave, including kB, for which no request
    // was made.
    EXPECT_TRUE(FileManager::IsDownloadInitiated(std::vector<std::string>{kA, kB, kC}));
    EXPECT_EQ(RequestUrl(kB), "");
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the text begins with kA and "?p=".
    EXPECT_EQ(RequestUrl(kA).rfind(kA + "?p=", 0), 0u);
    // "?p=" takes three of the four added characters, which leaves one for the value.
    EXPECT_EQ(RequestUrl(kA).size(), kA.size() + 4);
    FakeWeb::SetProgress(RequestUrl(kC), 0.5f);
    StepFrames(1);
    ASSERT_FALSE(seen.progress.empty());
    // Progress is averaged over the requests and given in percent: kC at 0.5 and kA at 0 make 0.5
    // / 2 = 25. The cached kB is not counted, or the value would be different.
    EXPECT_EQ(seen.progress.back(), 25.0f);
    // kC is answered before kA so that the order of arrival differs from the order of the
    // addresses, which is the one the completion must follow.
    Answer(kC, FakeWeb::Bytes("C"));
    // One finished request is not enough: the completion waits for the last one.
    EXPECT_EQ(seen.Completions(), 0u);
    Answer(kA, FakeWeb::Bytes("A"));
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_EQ(seen.texts[0], (TextList{"A", "B", "C"}));
    EXPECT_EQ(seen.progress.back(), 100.0f);
    EXPECT_TRUE(seen.failures.empty());
    EXPECT_TRUE(FileManager::CurrentDownloads->empty());
    EXPECT_TRUE(FileManager::DownloadReferences->empty());
    // Now cached: answered at once, nothing fetched again.
    Seen again;
    // No frames are stepped after this call, so the completion and the single progress value of
    // 100 arrive before GetData returns.
    fm->GetData(again.Texts(), ownerA, again.Fail(), again.Progress(), true, {kA, kB, kC});
    EXPECT_EQ(again.texts, (std::vector<TextList>{{"A", "B", "C"}}));
    EXPECT_EQ(again.progress, std::vector<float>{100.0f});
    // With false as the fifth argument the completion still runs, but its list is empty although
    // kA is cached.
    Seen noData;
    fm->GetData(noData.Texts(), ownerA, noData.Fail(), {}, false, {kA});
    EXPECT_EQ(noData.texts, std::vector<TextList>{TextList{}});
    EXPECT_EQ(FakeWeb::TotalRequests(), 2);
}

// The address sent carries an extra parameter that the caller never sees. The file has to be
// stored under the caller's own address, or the lookups at the end would not find it.
TEST_F(FileCache, AnAddressWithAQueryIsFoundInTheCacheAfterwards) {
    const std::string url = "https://cdn.example.com/cfg.json?v=3";
    Seen seen;
    fm->GetData(seen.Texts(), ownerA, seen.Fail(), {}, true, {url});
    HoldAll();
    // The address already has a query, so the extra parameter is joined with "&" instead of "?".
    EXPECT_EQ(RequestUrl(url).rfind(url + "&p=", 0), 0u);
    Answer(url, FakeWeb::Bytes("{}"));
    EXPECT_EQ(seen.texts, std::vector<TextList>{{"{}"}});
    EXPECT_TRUE(FileManager::IsFileDownloaded(url));
    EXPECT_EQ(FileManager::LoadCachedText(url), "{}");
}

TEST_F(FileCache, TwoOwnersShareOneBatch) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "completing");
        // The completing turn leaves kA in the cache, where a second turn would be answered
        // without a request. The failing turn therefore needs an address not fetched before.
        const std::string url = fails ? kB : kA;
        Seen a, b;
        fm->GetData(a.Texts(), ownerA, a.Fail(), a.Progress(), true, {url});
        fm->GetData(b.Texts(), ownerB, b.Fail(), b.Progress(), true, {url});
        HoldAll();
        // The second call joins the batch that is already running for the same address, so two
        // callers cause one request.
        EXPECT_EQ(FakeWeb::RequestCount(RequestUrl(url)), 1);
        EXPECT_EQ(FileManager::CurrentDownloads->size(), 1u);
        Answer(url, fails ? FakeWeb::HttpError(500) : FakeWeb::Bytes("T"));
        // A shared failure is reported to the later caller, while the earlier one gets no failure
        // callback. The progress of both still falls back to 0, whereas a completion reaches both.
        if (fails) {
            EXPECT_TRUE(a.failures.empty());
            EXPECT_EQ(b.failures, std::vector<EFailureReason>{EFailureReason::INTERNETCONNECTION});
            EXPECT_EQ(a.Completions() + b.Completions(), 0u);
        } else {
            EXPECT_EQ(a.texts, std::vector<TextList>{{"T"}});
            EXPECT_EQ(b.texts, std::vector<TextList>{{"T"}});
        }
        EXPECT_EQ(a.progress.back(), fails ? 0.0f : 100.0f);
        EXPECT_EQ(b.progress.back(), fails ? 0.0f : 100.0f);
        EXPECT_TRUE(FileManager::CurrentDownloads->empty());
        FileManager::RemoveReference(ownerB);
    }
}

// Whatever ends a batch, the caller gets one failure with the matching reason, progress goes back
// to 0 and the remaining request is dropped.
TEST_F(FileCache, AFailureEndsTheBatchOnce) {
    enum class How { Http, Network, NoSpace, WriteError, Cancel };
    struct Case {
        const char* name;
        How how;
        EFailureReason reason;
        // Text expected in the log. Empty means that the log is not checked for this case.
        const char* line;
    };
    const Case cases[] = {
        {"HTTP error", How::Http, EFailureReason::INTERNETCONNECTION, "Download Failed for Url ->  "},
        {"no space", How::NoSpace, EFailureReason::STORAGEFULL, ""},
        {"another write error", How::WriteError, EFailureReason::TECHNICAL, ""},
        {"cancel", How::Cancel, EFailureReason::SELF, ""},
        // Last: a network error leaves the device unreachable until a request succeeds.
        {"network error", How::Network, EFailureReason::INTERNETCONNECTION, "  , Error  -> no route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file cached by an earlier case would be used instead of a request, and Answer would
        // then find nothing to complete.
        FileManager::RemoveFolder(EFileType::Data);
        FakeWeb::SetReachable(true);
        log.Clear();
        const std::vector<std::string> urls{kA, kB};
        Seen seen;
        fm->GetData(seen.Texts(), ownerA, seen.Fail(), seen.Progress(), true, urls);
        HoldAll();
        // Has to be read while the batch runs: once it has ended, RequestUrl returns an empty
        // string.
        const std::string sentB = RequestUrl(kB);
        auto faulty = std::make_shared<engine::FaultyFileSystem>();
        switch (c.how) {
            case How::Http:
                Answer(kA, FakeWeb::HttpError(404));
                break;
            case How::Network:
                Answer(kA, FakeWeb::NetworkError("no route"));
                break;
            case How::NoSpace:
            case How::WriteError:
                // The download succeeds and the first write to storage fails. The error number
                // decides the reason: ENOSPC becomes STORAGEFULL, EIO becomes TECHNICAL.
                faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1,
                                 engine::FaultyFileSystem::Fault::Fail, c.how == How::NoSpace ? ENOSPC : EIO);
                engine::FileSystem::SetCurrent(faulty);
                Answer(kA, FakeWeb::Bytes("A"));
                // The faulty file system is in place just for the answer, so that the later steps
                // and cases run on the default one again.
                engine::FileSystem::SetCurrent(nullptr);
                break;
            case How::Cancel:
                // Cancelling reports SELF from within the call, as no frame passes before the
                // failure is checked.
                EXPECT_TRUE(FileManager::CancelDownload(urls));
                break;
        }
        EXPECT_EQ(seen.failures, std::vector<EFailureReason>{c.reason});
        ASSERT_FALSE(seen.progress.empty());
        EXPECT_EQ(seen.progress.back(), 0.0f);
        if (*c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        }
        EXPECT_FALSE(FileManager::IsDownloadInitiated(urls));
        EXPECT_TRUE(FileManager::DownloadReferences->empty());
        // The other request was aborted; a late answer changes nothing.
        EXPECT_EQ(FakeWeb::Complete(sentB, FakeWeb::Bytes("B")), 0);
        // These frames give a second failure or a late completion the chance to appear before the
        // counts are checked.
        StepFrames(3);
        EXPECT_EQ(seen.failures.size(), 1u);
        EXPECT_EQ(seen.Completions(), 0u);
        // The batch is gone, so there is nothing left to cancel.
        EXPECT_FALSE(FileManager::CancelDownload(urls));
    }
}

TEST_F(FileCache, CancelAndQueriesOfBatchesNotRunning) {
    EXPECT_FALSE(FileManager::CancelDownload(std::vector<std::string>{kA}));
    EXPECT_FALSE(FileManager::CancelDownload(std::vector<std::string>{}));
    EXPECT_FALSE(FileManager::IsDownloadInitiated(std::vector<std::string>{}));
    // The stories pass resource paths: no absolute form, so no batch and no path.
    log.Clear();
    EXPECT_FALSE(FileManager::CancelDownload(std::vector<std::string>{"Stories/Moon/1"}));
    EXPECT_FALSE(FileManager::IsDownloadInitiated(std::vector<std::string>{"Stories/Moon/1"}));
    EXPECT_FALSE(FileManager::RemoveFile("Stories/Moon/1"));
    // The log was cleared just before, so the count of three belongs to the three calls made with
    // the resource path.
    EXPECT_EQ(log.Count("FileManager::"), 3);
}

// Removing an owner silences its callbacks but does not stop the download: the file still arrives
// in the cache and the batch still ends.
TEST_F(FileCache, RemoveReferenceDuringADownload) {
    Seen seen;
    fm->GetData(seen.Texts(), ownerA, seen.Fail(), {}, true, {kA});
    HoldAll();
    FileManager::RemoveReference(ownerA);
    EXPECT_TRUE(FileManager::DownloadReferences->empty());
    Answer(kA, FakeWeb::Bytes("A"));
    EXPECT_EQ(seen.Completions() + seen.failures.size(), 0u);
    EXPECT_TRUE(FileManager::IsFileDownloaded(kA));
    EXPECT_TRUE(FileManager::CurrentDownloads->empty());
    // Detached from a failing batch too.
    fm->GetData(seen.Texts(), ownerA, seen.Fail(), {}, true, {kB});
    HoldAll();
    // This form also names a batch. The one for kA has ended, so begin() is the batch for kB; with
    // no batch running it could not be dereferenced.
    FileManager::RemoveReference(ownerA, FileManager::CurrentDownloads->begin()->second.get());
    Answer(kB, FakeWeb::HttpError(404));
    EXPECT_EQ(seen.Completions() + seen.failures.size(), 0u);
    EXPECT_TRUE(FileManager::RemoveFile(kA));
    EXPECT_FALSE(FileManager::IsFileDownloaded(kA));
}

TEST_F(FileCache, PicturesSoundsAndVideosFromTheWeb) {
    const std::string pic = "https://cdn.example.com/p/cat.png";
    const std::string clip = "https://cdn.example.com/v/intro.mp4";
    Seen seen;
    fm->GetImage(seen.Pictures(), ownerA, seen.Fail(), {}, true, {pic});
    fm->GetVideo(seen.Texts(), ownerA, seen.Fail(), {}, true, {clip});
    HoldAll();
    // The picture and the video are separate batches that run side by side, each ended by its own
    // answer.
    Answer(pic, FakeWeb::Bytes(Png()));
    Answer(clip, FakeWeb::Bytes("video"));
    ASSERT_EQ(seen.pictures.size(), 1u);
    ASSERT_TRUE(seen.pictures[0].at(0));
    // The name comes from the address without its extension, not from the identifier used for the
    // file.
    EXPECT_EQ(seen.pictures[0][0]->name, "cat");
    EXPECT_EQ(seen.pictures[0][0]->width(), 3);
    EXPECT_EQ(seen.texts, std::vector<TextList>{{"file://" + FileManager::GetFilePath(clip)}});
    EXPECT_EQ(tessel::test::ReadFileText(FileManager::GetFilePath(clip)), "video");

    // Sounds are decoded by content: an MP3's bytes are no WAV or Ogg and fail the batch.
    const std::string mp3 = "https://cdn.example.com/s/moo.mp3";
    fm->GetAudio(seen.Sounds(), ownerA, seen.Fail(), {}, true, {mp3});
    HoldAll();
    Answer(mp3, FakeWeb::Bytes("ID3\x03 not really"));
    StepFrames(3);
    // The transfer itself worked and decoding failed, so the reason is TECHNICAL and not
    // INTERNETCONNECTION.
    EXPECT_EQ(seen.failures, std::vector<EFailureReason>{EFailureReason::TECHNICAL});
    EXPECT_TRUE(log.Contains("Error::FileManager::LoadAudioFromCache:: not a WAV or Ogg sound"));
    EXPECT_TRUE(seen.sounds.empty());
    EXPECT_TRUE(FileManager::CurrentDownloads->empty());
}

TEST_F(FileCache, AFileBatchIsCachedAndHandedBack) {
    tessel::test::TempDir source;
    const std::string dir = source.path();
    WriteFileText(dir + "/list.json", R"({"x":1})");
    {
        const auto png = Png();
        WriteFileText(dir + "/cat.png", std::string(png.begin(), png.end()));
        const auto wav = Wav();
        // WAV bytes under an .mp3 name: the extension makes the address Audio, while the decoder
        // goes by the content and accepts it.
        WriteFileText(dir + "/moo.mp3", std::string(wav.begin(), wav.end()));
        WriteFileText(dir + "/baa.mp3", std::string(wav.begin(), wav.end()));
    }
    Seen seen;
    fm->GetData(seen.Texts(), ownerA, seen.Fail(), {}, true, {"file://" + dir + "/list.json"});
    fm->GetImage(seen.Pictures(), ownerA, seen.Fail(), {}, true, {"file://" + dir + "/cat.png"});
    fm->GetAudio(seen.Sounds(), ownerA, seen.Fail(), {}, true,
                 {"file://" + dir + "/moo.mp3", "file://" + dir + "/baa.mp3"});
    StepFrames(6);
    EXPECT_TRUE(seen.failures.empty());
    EXPECT_EQ(seen.texts, std::vector<TextList>{{R"({"x":1})"}});
    ASSERT_EQ(seen.pictures.size(), 1u);
    ASSERT_TRUE(seen.pictures[0].at(0));
    EXPECT_EQ(seen.pictures[0][0]->height(), 2);
    ASSERT_EQ(seen.sounds.size(), 1u);
    ASSERT_EQ(seen.sounds[0].size(), 2u);
    for (const auto& s : seen.sounds[0]) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->samples(), 80);
    }
    EXPECT_TRUE(FileManager::IsFileDownloaded("file://" + dir + "/moo.mp3"));
    EXPECT_TRUE(FileManager::CurrentDownloads->empty());

    // Cached sounds load again without a download.
    std::filesystem::remove_all(dir);
    // The source folder has just been deleted, so the sound can come from nowhere but the cache.
    Seen cached;
    fm->GetAudio(cached.Sounds(), ownerA, cached.Fail(), {}, true, {"file://" + dir + "/moo.mp3"});
    StepFrames(3);
    ASSERT_EQ(cached.sounds.size(), 1u);
    // The cached file is named by its identifier, yet the sound still takes its name from the
    // address.
    EXPECT_EQ(cached.sounds[0].at(0)->name(), "moo");
}

TEST_F(FileCache, ResourceLoadsLeaveAnAbsentEntryForAMissingPath) {
    tessel::test::TempDir resources;
    std::filesystem::create_directories(resources.path() + "/Stories");
    const auto png = Png();
    WriteFileText(resources.path() + "/Stories/p1.png", std::string(png.begin(), png.end()));
    const auto wav = Wav();
    WriteFileText(resources.path() + "/Stories/v1.wav", std::string(wav.begin(), wav.end()));
    engine::Paths::SetResourcesPath(resources.path());
    Seen seen;
    // Resource paths carry no extension: Stories/p1 finds p1.png. The missing picture comes first
    // and the missing sound last, so a dropped or shifted entry would be noticed at either end.
    const std::vector<std::string> pictures{"Stories/missing", "Stories/p1"};
    fm->GetLocalImage(seen.Pictures(), seen.Fail(), pictures);
    const std::vector<std::string> sounds{"Stories/v1", "Stories/none"};
    fm->GetAudioLocal(seen.Sounds(), seen.Fail(), sounds);
    // Resource loads finish inside the call, since no frame is stepped before this check.
    ASSERT_EQ(seen.pictures.size(), 1u);
    ASSERT_EQ(seen.pictures[0].size(), 2u);
    EXPECT_FALSE(seen.pictures[0][0]);
    EXPECT_TRUE(seen.pictures[0][1]);
    ASSERT_EQ(seen.sounds.size(), 1u);
    ASSERT_EQ(seen.sounds[0].size(), 2u);
    EXPECT_TRUE(seen.sounds[0][0]);
    EXPECT_FALSE(seen.sounds[0][1]);
    // A missing resource shows as an empty entry in its place and is not reported as a failure.
    EXPECT_TRUE(seen.failures.empty());
}

// The folder holds a single file of 4096 bytes, far below 1 MiB, and passing 1 << 20 (1048576)
// does not make it full. MakeSpaceForFile therefore has no reason to delete the file.
TEST_F(FileCache, TheCacheLimitsAreComparedInMiB) {
    std::filesystem::create_directories(FileManager::FolderOf(EFileType::Data));
    WriteFileText(FileManager::FolderOf(EFileType::Data) + "/1.json", std::string(4096, 'x'));
    EXPECT_FALSE(FileManager::IsCacheFull(EFileType::Data, 1 << 20));
    FileManager::MakeSpaceForFile(EFileType::Data, 1 << 20);
    EXPECT_TRUE(std::filesystem::exists(FileManager::FolderOf(EFileType::Data) + "/1.json"));
    EXPECT_TRUE(FileManager::RemoveFolder(EFileType::Data));
    // RemoveFolder takes away the folder itself and not just the files in it.
    EXPECT_FALSE(std::filesystem::exists(FileManager::FolderOf(EFileType::Data)));
}

}  // namespace
