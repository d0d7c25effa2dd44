/*
 * Runs web requests against scripted replies and local files, with no real server. A typical test
 * scripts a reply in FakeWeb, sends a request and steps a frame, whose poll delivers the outcome;
 * a hanging reply stays open until FakeWeb::Complete, an abort or a restart ends it. Results are
 * read from the request itself, while reachability and counters belong to Net and FakeWeb and are
 * shared by all requests of a run. That is why the order of sends, probes and steps within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/core.h"
#include "engine/net/net.h"
#include "engine/time/routine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Web : public tessel::test::EngineTest {
  public:
    Web() { offlineNetwork = false; }

  protected:
    void SetUp() override {
        // A new run switches the fake off, as the last test shows, so it is switched on only after
        // the base class has finished its set-up.
        EngineTest::SetUp();
        Net::UseFake(true);
    }
    // Returns the request sent but not yet polled, so callers can still look at its state before
    // the first frame.
    std::shared_ptr<WebRequest> Send(const std::string& url) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        return r;
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        std::string path = dataPath() + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone reads it. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

const std::string kUrl = "https://cdn.example.com/moreapps.json";

// A code of 0 means that no HTTP response arrived. reachable is what Net should report after this
// outcome: true for an HTTP error, false for a network error.
struct OutcomeCase {
    const char* name;
    FakeWeb::Reply reply;
    WebResult result;
    long code;
    const char* error;
    const char* text;
    bool reachable;
};

TEST_F(Web, FinishesOnTheNextPollWithTheScriptedOutcome) {
    const OutcomeCase cases[] = {
        {"success", FakeWeb::Bytes("{\"AppsData\":[]}"), WebResult::Success, 200, "", "{\"AppsData\":[]}",
         true},
        {"http error", FakeWeb::HttpError(404, "nope"), WebResult::ProtocolError, 404,
         "HTTP/1.1 404 Not Found", "nope", true},
        {"server error", FakeWeb::HttpError(503), WebResult::ProtocolError, 503,
         "HTTP/1.1 503 Service Unavailable", "", true},
        {"network error", FakeWeb::NetworkError("Cannot resolve destination host"),
         WebResult::ConnectionError, 0, "Cannot resolve destination host", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWeb::Set(kUrl, c.reply);
        auto r = Send(kUrl);
        // The reply is scripted before the send, yet the request must stay in progress until a
        // frame has polled it.
        EXPECT_FALSE(r->isDone());
        EXPECT_EQ(r->result(), WebResult::InProgress);
        StepFrames(1);
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->downloadHandler().text(), c.text);
        EXPECT_EQ(Net::IsReachable(), c.reachable);
        EXPECT_EQ(Net::Active(), 0);
    }
    // One request for each of the four cases: scripting a new reply for the same address does not
    // reset its count.
    EXPECT_EQ(FakeWeb::RequestCount(kUrl), 4);
}

TEST_F(Web, ReachabilityFollowsTheLastAttemptAndTheFake) {
    EXPECT_TRUE(Net::IsReachable());
    FakeWeb::Set(kUrl, FakeWeb::NetworkError("down"));
    // The returned pointer is dropped at once, but the outcome still reaches Net on the next
    // frame, so a sent request does not depend on its caller to keep it alive.
    Send(kUrl);
    StepFrames(1);
    EXPECT_FALSE(Net::IsReachable());
    FakeWeb::Set(kUrl, FakeWeb::HttpError(500));
    Send(kUrl);
    StepFrames(1);
    EXPECT_TRUE(Net::IsReachable()) << "an HTTP error is still a response";
    // The last attempt did get a response, so the false below comes from this switch, which
    // outranks it.
    FakeWeb::SetReachable(false);
    EXPECT_FALSE(Net::IsReachable());
}

// Records the frame in which its routine got past the wait, and the body it found there. doneFrame
// stays -1 while the routine is waiting.
class Fetcher : public Component {
  public:
    std::string text;
    int doneFrame = -1;
    Routine Fetch(std::string url) {
        auto request = WebRequest::Get(url);
        request->SendWebRequest();
        // The raw pointer stays valid during the wait because request lives in the coroutine's own
        // frame and keeps the object alive.
        WebRequest* r = request.get();  // g++ 12 destroys a co_await temporary twice: capture no shared_ptr
        co_await Until{[r] { return r->isDone(); }};
        doneFrame = Time::frameCount();
        text = r->downloadHandler().text();
    }
};

TEST_F(Web, RoutineWaitsUntilTheRequestIsDone) {
    FakeWeb::Set(kUrl, FakeWeb::Hang());
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(kUrl));
    StepFrames(5);
    EXPECT_EQ(f->doneFrame, -1);
    // Complete returns 1 here for the one hanging request; after an abort it returns 0.
    EXPECT_EQ(FakeWeb::Complete(kUrl, FakeWeb::Bytes("late")), 1);
    // Complete finishes the request between frames, but the routine tests its condition only when
    // frames run. It therefore resumes in the next frame, at completedAt + 1.
    int completedAt = Time::frameCount();
    StepFrames(1);
    EXPECT_EQ(f->doneFrame, completedAt + 1);
    EXPECT_EQ(f->text, "late");
}

TEST_F(Web, ProgressIsReportedAndEndsAtOneOnSuccessOnly) {
    FakeWeb::Set(kUrl, FakeWeb::Hang());
    auto r = WebRequest::Get(kUrl);
    // op is a view of the same request, so progress set for the address shows through it as well.
    auto op = r->SendWebRequest();
    StepFrames(1);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 0.0f);
    FakeWeb::SetProgress(kUrl, 0.25f);
    EXPECT_FLOAT_EQ(op.progress(), 0.25f);
    FakeWeb::Complete(kUrl, FakeWeb::Bytes("x"));
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);

    // This address has no reply scripted for it, and no frame is stepped before Complete, so the
    // request is still open when it is cut. Its progress stays at the 0.5 reached instead of
    // jumping to 1.
    auto failing = Send(kUrl + "?f");
    FakeWeb::SetProgress(kUrl + "?f", 0.5f);
    FakeWeb::Complete(kUrl + "?f", FakeWeb::NetworkError("cut"));
    EXPECT_EQ(failing->result(), WebResult::ConnectionError);
    EXPECT_FLOAT_EQ(failing->downloadProgress(), 0.5f);
}

TEST_F(Web, AbortEndsARunningRequestAndLaterRepliesAreIgnored) {
    FakeWeb::Set(kUrl, FakeWeb::Hang());
    auto r = Send(kUrl);
    StepFrames(3);
    EXPECT_FALSE(r->isDone());
    // An abort takes effect at once, without a frame, and is reported as a connection error with
    // its own text.
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(FakeWeb::Complete(kUrl, FakeWeb::Bytes("too late")), 0);
    EXPECT_EQ(r->downloadHandler().text(), "");
    EXPECT_TRUE(Net::IsReachable()) << "an abort says nothing about the network";
    StepFrames(1);
    EXPECT_EQ(Net::Active(), 0);
}

TEST_F(Web, DisposeFreesTheBodyAndASecondSendIsRefused) {
    FakeWeb::Set(kUrl, FakeWeb::Bytes("body"));
    auto r = Send(kUrl);
    StepFrames(1);
    EXPECT_EQ(r->downloadHandler().text(), "body");
    // The second send only logs a message: the request count stays 1 and the finished result is
    // kept.
    r->SendWebRequest();
    EXPECT_TRUE(log.Contains("already sent"));
    EXPECT_EQ(FakeWeb::RequestCount(kUrl), 1);
    // Dispose drops the body but leaves the result readable.
    r->Dispose();
    EXPECT_TRUE(r->downloadHandler().data().empty());
    EXPECT_EQ(r->result(), WebResult::Success);
}

TEST_F(Web, FileAddressesAreReadOnTheNextPoll) {
    std::string plain = WriteFile("MoreAppData.json", "{\"a\":1}");
    // The length 6 is given because the content holds a zero byte; without it the string would end
    // after the fourth byte.
    WriteFile("with blank.png", std::string("\x89PNG\0\1", 6));
    // The address writes the blank as %20 while the file name has a real one, so the path must be
    // unescaped before the file is opened.
    struct Case {
        std::string url;
        WebResult result;
        std::string text;
    } cases[] = {
        {"file://" + plain, WebResult::Success, "{\"a\":1}"},
        {"file:///" + plain, WebResult::Success, "{\"a\":1}"},  // "file:///" + folder, as the catalogue reads
        {"file://" + dataPath() + "/with%20blank.png", WebResult::Success, std::string("\x89PNG\0\1", 6)},
        {"file://" + dataPath() + "/missing.json", WebResult::ConnectionError, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Send(c.url);
        EXPECT_FALSE(r->isDone());
        StepFrames(1);
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->downloadHandler().text(), c.text);
        // A file read has no HTTP status, so the code is 0 even on success.
        EXPECT_EQ(r->responseCode(), 0);
    }
    EXPECT_EQ(FakeWeb::TotalRequests(), 0) << "file addresses never go through the fake";
    EXPECT_TRUE(Net::IsReachable()) << "a missing file says nothing about the network";
}

TEST_F(Web, RefusedAddressesFailAtOnceWithAReason) {
    // The ftp and gopher texts parse but have a scheme that is not accepted. The javascript text
    // has no "//" and host, so it already fails as an address.
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://example.com/a.json", "Unsupported protocol \"ftp\""},
        {"gopher://example.com/", "Unsupported protocol \"gopher\""},
        {"javascript:alert(1)", "Malformed address"},
        {"", "Malformed address"},
    };
    for (const auto& [url, reason] : cases) {
        SCOPED_TRACE(url);
        // Every case logs the same message, so an old one would hide a case that logs nothing.
        log.Clear();
        auto r = Send(url);
        // No frame is stepped: the refusal happens inside SendWebRequest, and the request never
        // becomes active.
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), WebResult::ConnectionError);
        EXPECT_EQ(r->error(), reason);
        EXPECT_TRUE(log.Contains("only http, https and file"));
    }
    EXPECT_EQ(FakeWeb::TotalRequests(), 0);
    EXPECT_EQ(Net::Active(), 0);
}

TEST_F(Web, UnscriptedFakeAddressFailsWithAWarning) {
    // A forgotten script thus shows up as a failed request and a warning, rather than as a request
    // that hangs.
    auto r = Send("https://nowhere.example/x");
    StepFrames(1);
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_TRUE(log.Contains("no reply scripted"));
}

TEST_F(Web, ProbeAnswersFromTheFakeAndCountsCalls) {
    const std::string probe = "https://clients.example.com/generate_204";
    EXPECT_EQ(Net::ProbeCount(), 0);
    // Probe answers within the call, with no frame needed. An address without a scripted answer
    // counts as reachable until SetReachable(false).
    EXPECT_TRUE(Net::Probe(probe));
    FakeWeb::SetProbe(probe, false);
    EXPECT_FALSE(Net::Probe(probe));
    EXPECT_FALSE(Net::IsReachable());
    EXPECT_TRUE(Net::Probe("https://other.example.com/"));
    EXPECT_TRUE(Net::IsReachable());
    FakeWeb::SetReachable(false);
    EXPECT_FALSE(Net::Probe("https://other.example.com/"));
    EXPECT_FALSE(Net::Probe("file:///etc/hostname"));
    EXPECT_TRUE(log.Contains("only http and https"));
    // All five calls count, including the file address that was refused.
    EXPECT_EQ(Net::ProbeCount(), 5);
}

TEST_F(Web, ANewRunForgetsTheFakeAndTheCounters) {
    FakeWeb::Set(kUrl, FakeWeb::Hang());
    auto r = Send(kUrl);
    Net::Probe(kUrl);
    FakeWeb::SetReachable(false);
    // At this point a request is hanging, a probe has been counted and the fake is unreachable, so
    // the checks below would notice any of these surviving the restart.
    Restart();
    // The restart ends the hanging request too, so whoever still holds it does not wait forever.
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(Net::UsingFake());
    EXPECT_TRUE(Net::IsReachable());
    EXPECT_EQ(Net::ProbeCount(), 0);
    EXPECT_EQ(FakeWeb::RequestCount(kUrl), 0);
    EXPECT_EQ(Net::Active(), 0);
}

}  // namespace
