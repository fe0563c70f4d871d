// The game's start as a player meets it, against real servers on 127.0.0.1:
// the consent gate, General's start sequence and the game scene, on a fresh
// installation and on the next start, and the consent endpoint's bad answers.

#include "engine/render/Image.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StartServers.h"
#include "tests/e2e/StoreFile.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace furnish::test {
namespace {

// Runs furnish headless at the pace of real time in the run's directory, tracing to trace.jsonl.
int RunPaced(const FurnishRun& run, const std::string& settings, const std::string& arguments) {
    // The game runs inside the run's directory, so files written under a relative name land there.
    // Data directory and trace path are the same for each call on one run, which makes a second
    // call the next start of the same installation.
    return run.Shell("cd " + run.Path("") + " && " + FurnishRun::Executable() +
                     " --headless --paced --data-dir " + run.Path("data") + " --settings " + settings +
                     " --trace " + run.Path("trace.jsonl") + " " + arguments);
}

// The place of the first trace line holding every text, after `from`; -1 when there is none.
long Find(const std::vector<std::string>& lines, std::initializer_list<std::string> texts, long from = -1) {
    // The search begins behind `from`: 4 starts at index 5, and the default -1 starts at 0.
    // Passing on the -1 of a failed search therefore searches the whole trace, so callers also
    // assert that the earlier line was found.
    for (long index = from + 1; index < static_cast<long>(lines.size()); ++index) {
        bool all = true;
        for (const std::string& text : texts) {
            // The texts may stand anywhere in the line and in any order, but all must be in the
            // same line.
            all = all && lines[index].find(text) != std::string::npos;
        }
        if (all) {
            return index;
        }
    }
    return -1;
}

std::vector<std::string> TraceLines(const FurnishRun& run) {
    return run.LinesWith("trace.jsonl", "");
}

// Serves the failure messages, so that a failed check prints the trace it was made on.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Plays two starts on one FurnishRun. They share the data directory, so what the first one stores
// decides how the second behaves, and the request counters of the servers run on across both.
TEST(Startup, AFreshInstallAsksConsentThenRunsTheStartSequenceAndTheNextStartGoesStraightOn) {
    StartServers servers;
    FurnishRun run;
    const std::string settings = servers.WriteSettings(run);
    // The waits give the consent check time to end before the first tap, and the start sequence
    // time to finish after the last. A tap on an object that is not there would end the run with a
    // failure.
    std::ofstream(run.Path("accept.json")) << R"({"steps": [
        {"do": "wait", "frames": 40},
        {"do": "tap", "widget": "Canvas/ConsentScreen/PrivacyPolicyButton"},
        {"do": "wait", "frames": 5},
        {"do": "tap", "widget": "Canvas/ConsentScreen/AcceptButton"},
        {"do": "wait", "frames": 90}]})";
    ASSERT_EQ(RunPaced(run, settings, "--script " + run.Path("accept.json")), 0) << run.Output();
    std::vector<std::string> lines = TraceLines(run);
    const std::string trace = Joined(lines);

    // In order: the check, the screen, the policy, the accept, General and every step of the
    // start sequence, the server's values, the group, the game scene loaded and made active.
    long at = -1;
    // The first entry spells out its type because none can be deduced from nested braces alone;
    // the other entries follow it.
    for (const std::initializer_list<std::string> step : {
             std::initializer_list<std::string>{"\"scene_loaded\"", "\"Entry\""},
             {"\"http\"", "/getconfig/pubvendors", "\"status\":200"},
             {"\"consent_check\"", "\"ask\""},
             {"\"consent_screen\"", "\"shown\":true"},
             {"\"privacy_policy\""},
             {"\"consent_screen\"", "\"accepted\":true"},
             {"\"scene_loaded\"", "\"General\"", "\"single\""},
             {"\"start_step\"", "\"frame_rate\""},
             {"\"start_step\"", "\"remote_values\""},
             {"\"remote_value\"", "\"key\":\"group_id\"", "\"value\":\"B\"", "\"fromServer\":true"},
             {"\"start_step\"", "\"remote_values_resolved\"", "\"fromServer\":true"},
             {"\"bus\"", "OnGroupRecieved", "\"value\":\"B\""},
             {"\"start_step\"", "\"group_id\"", "\"groupId\":\"B\""},
             {"\"start_step\"", "\"create_game\""},
             {"\"scene_loaded\"", "\"Game_Scene\"", "\"additive\""},
             {"\"scene_active\"", "\"Game_Scene\""},
         }) {
        // Each search starts behind the previous match, so this checks the order and not just the
        // presence; other lines may stand in between. A missing line gives -1, which is not
        // greater than `at` even in the first round, where `at` is -1 too.
        const long next = Find(lines, step, at);
        ASSERT_GT(next, at) << "missing or out of order: " << *step.begin() << "\n" << trace;
        at = next;
    }
    // The loop above would also accept a repeated announcement, so the number is checked
    // separately.
    EXPECT_EQ(run.LinesWith("trace.jsonl", "OnGroupRecieved").size(), 1u);
    // The other service's group is looked for in the whole trace, since its place among the start
    // steps is not fixed here.
    EXPECT_EQ(Find(lines, {"OnConfigGroupRecieved", "\"value\":\"C\""}) >= 0, true) << trace;
    EXPECT_EQ(servers.ConsentRequests(), 1);
    const std::string configRequest = servers.ConfigRequest();
    EXPECT_NE(configRequest.find(R"("environmentId":"6f1c2a7e-94b0-4d3b-a1e2-0c9d8e7f6a5b")"),
              std::string::npos)
        << configRequest;
    EXPECT_NE(configRequest.find(R"("configType":"settings")"), std::string::npos) << configRequest;
    // The opener got the address as its one argument, and the screen stayed for the accept.
    EXPECT_EQ(run.Read("opened.txt"), "1\nhttps://policy.test/privacy?lang=en\n");
    const auto stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    // The count is asked first because at() throws on a missing key; this way a missing key fails
    // the check and prints the trace.
    EXPECT_EQ(stored.count("IS_GDPR_ACCEPTED_KEY") ? stored.at("IS_GDPR_ACCEPTED_KEY") : 0, 1) << trace;
    const auto texts = StoreFile::Texts(run.Path("data/store.sqlite3"));
    EXPECT_EQ(texts.count("GroupId_Key") ? texts.at("GroupId_Key") : "(none)", "B");

    // The next start: no consent request, no group announced again, and with the remote settings
    // server failing, the values of the last good answer.
    servers.SetRemoteSettings(Answer{503, "busy"});
    ASSERT_EQ(RunPaced(run, settings, "--frames 300"), 0) << run.Output();
    lines = TraceLines(run);
    const std::string second = Joined(lines);
    // The counter still holds the first run's request, so 1 means that this start sent none.
    EXPECT_EQ(servers.ConsentRequests(), 1) << second;
    EXPECT_GE(Find(lines, {"\"consent_check\"", "\"settled\""}), 0) << second;
    EXPECT_LT(Find(lines, {"\"consent_screen\""}), 0) << second;
    // The server now answers 503 only, and the next test shows A as the default, so B with
    // fromServer false can only be the value kept from the first run.
    EXPECT_GE(Find(lines, {"\"remote_value\"", "\"group_id\"", "\"value\":\"B\"", "\"fromServer\":false"}), 0)
        << second;
    EXPECT_GE(Find(lines, {"\"start_step\"", "\"group_id\"", "\"skipped\":true"}), 0) << second;
    EXPECT_LT(Find(lines, {"OnGroupRecieved"}), 0) << second;
    EXPECT_GE(Find(lines, {"\"scene_active\"", "\"Game_Scene\""}), 0) << second;
    // This total includes the first run's requests too, which is why the bound is 3 and not 2.
    EXPECT_GE(servers.RemoteSettingsRequests(), 3) << "the 503 answers are retried";
}

// The 4 s delay lies between two limits: it is longer than the 3 s the start sequence waits, so
// the first run resolves to the default, and shorter than the 12 s client time-out, so the answer
// still arrives and can be kept. The first run's 270 frames must last beyond those 4 s, or the
// second run finds nothing to resolve from.
TEST(Startup, RemoteValuesAreTheDefaultsUntilTheServerAnswersAndTheServersOnceItHas) {
    StartServers servers;
    // The server answers after the wait for its values is over.
    servers.SetRemoteSettings(
        Answer{200, R"({"remote_settings_version": 7, "group_id": "B"})", "application/json", 4.0});
    // Outside the area no consent is asked, so both runs reach the start sequence without a script
    // to tap Accept.
    servers.SetConsent(Answer{200, R"({"is_request_in_eea_or_unknown": false})"});
    FurnishRun run;
    ASSERT_EQ(RunPaced(run, servers.WriteSettings(run, 12.0), "--frames 270"), 0) << run.Output();
    const std::vector<std::string> lines = TraceLines(run);
    EXPECT_GE(Find(lines, {"\"remote_value\"", "\"group_id\"", "\"value\":\"A\"", "\"fromServer\":false"}), 0)
        << Joined(lines);
    EXPECT_LT(Find(lines, {"\"consent_screen\""}), 0) << "outside the area: no screen\n" << Joined(lines);
    // The late answer is kept for the next start, which resolves from it before its own arrives.
    servers.SetRemoteSettings(
        Answer{200, R"({"remote_settings_version": 8, "group_id": "D"})", "application/json", 10.0});
    ASSERT_EQ(RunPaced(run, servers.WriteSettings(run, 12.0), "--frames 200"), 0) << run.Output();
    // The three groups tell the sources apart: A would mean that the late answer was lost, D that
    // the new one was used, and B is the answer kept from the first run.
    EXPECT_GE(Find(TraceLines(run),
                   {"\"remote_value\"", "\"group_id\"", "\"value\":\"B\"", "\"fromServer\":false"}),
              0)
        << Joined(TraceLines(run));
}

// The frame a trace line was written in.
long FrameOf(const std::string& line) {
    const std::size_t at = line.find("\"frame\":");
    // The 8 is the length of "frame": with its quotes and colon. stol stops at the first character
    // that is not a digit, so "frame":41, gives 41.
    return at == std::string::npos ? -1 : std::stol(line.substr(at + 8));
}

// A returning player's start: with no remote-settings host no values can come, and the game scene
// follows at once; with a host that holds its answer the start sequence waits for it up to its cap
// (3 s of real time), as it always has.
TEST(Startup, AReturningPlayerWaitsForRemoteValuesOnlyWhereAHostCanSendThem) {
    struct Case {
        const char* name;
        bool host;
        long fewestFrames;
        long mostFrames;
    };
    // Without a host the wait may take 3 frames at most. With one, 120 to 200 frames for the 3 s
    // cap allow a pace of about 40 to 67 frames a second, so a slow machine does not fail the test
    // at once.
    for (const Case& each :
         {Case{"no host", false, 0, 3}, Case{"a host holding its answer", true, 120, 200}}) {
        StartServers servers;
        // The 10 s delay goes beyond the 3 s cap, so the host is asked but its answer cannot
        // arrive in time. The client's 12 s time-out keeps the request from failing earlier and
        // ending the wait by an error.
        servers.SetRemoteSettings(Answer{200, R"({"group_id": "B"})", "application/json", 10.0});
        FurnishRun run;
        const std::string settings = servers.WriteSettings(run, 12.0);
        if (!each.host) {
            std::string text = run.Read("settings.json");
            // The consent service has a "host" too and comes earlier in the file, so the search
            // starts at "remoteSettings". Adding 8 skips the quoted key, the colon and the space,
            // and lands on the opening quote of the value.
            const std::size_t field = text.find("\"host\"", text.find("\"remoteSettings\"")) + 8;
            text.replace(field, text.find('"', field + 1) - field + 1, "\"\"");
            // Writes over the file both runs read. WriteSettings must not be called again after
            // this, or the host would be back.
            std::ofstream(settings) << text;
        }
        // The first start accepts consent, so the second is a returning player's.
        std::ofstream(run.Path("accept.json")) << R"({"steps": [
            {"do": "wait", "frames": 40},
            {"do": "tap", "widget": "Canvas/ConsentScreen/AcceptButton"},
            {"do": "wait", "frames": 5}]})";
        ASSERT_EQ(RunPaced(run, settings, "--script " + run.Path("accept.json")), 0) << run.Output();
        ASSERT_EQ(RunPaced(run, settings, "--frames 300"), 0) << run.Output();
        const std::vector<std::string> lines = TraceLines(run);
        EXPECT_LT(Find(lines, {"\"consent_screen\""}), 0) << each.name << "\n" << Joined(lines);
        const long wait = Find(lines, {"\"start_step\"", "\"remote_values_wait\""});
        // fromServer is false in both cases: either there is no host, or it holds its answer too
        // long, and no earlier answer was kept.
        const long resolved =
            Find(lines, {"\"start_step\"", "\"remote_values_resolved\"", "\"fromServer\":false"});
        const long active = Find(lines, {"\"scene_active\"", "\"Game_Scene\""});
        ASSERT_GE(wait, 0) << each.name << "\n" << Joined(lines);
        ASSERT_GT(resolved, wait) << each.name << "\n" << Joined(lines);
        ASSERT_GT(active, resolved) << each.name << "\n" << Joined(lines);
        // Measured in frames and not in trace lines, since one frame can write several lines or
        // none.
        const long waited = FrameOf(lines[resolved]) - FrameOf(lines[wait]);
        EXPECT_GE(waited, each.fewestFrames) << each.name;
        EXPECT_LE(waited, each.mostFrames) << each.name;
        // The total covers both runs: with a host one request each, so a request still waiting for
        // its answer is not sent a second time.
        EXPECT_EQ(servers.RemoteSettingsRequests(), each.host ? 2 : 0) << each.name;
    }
}

TEST(Startup, EveryUnusableConsentAnswerAsksForConsentWithoutHoldingAFrame) {
    // The answer is what the endpoint sends, and `asks` tells whether the consent screen must
    // follow. An empty host leaves the request with the servers of the case.
    struct Case {
        const char* name;
        Answer answer;
        bool asks;
        // "closed": a peer that takes the connection and says nothing; "refused": no one listens.
        std::string host = "";
    };
    // Made before the table, which copies its address, and kept until the last case is over so
    // that the port stays open.
    SilentListener silent;
    // The bodies of "500", "10 MB" and "hang" all say false, which would skip the screen if it
    // were believed, so a screen shows that the status, the size or the time decided. 10u << 20
    // puts 10,485,760 spaces in front of the JSON. "true" and "outside" differ in the spacing
    // after the colon, so reading the value must not depend on it.
    const Case cases[] = {
        {"no answer at all", {}, true, silent.Host()},
        {"connection refused", {}, true, "http://127.0.0.1:1"},
        {"garbage", {200, "\x01\x02 not json at all", "application/octet-stream"}, true},
        {"500", {500, R"({"is_request_in_eea_or_unknown": false})"}, true},
        {"404", {404, "not found", "text/plain"}, true},
        {"html", {200, "<html><body>is_request_in_eea_or_unknown</body></html>", "text/html"}, true},
        {"10 MB", {200, std::string(10u << 20, ' ') + R"({"is_request_in_eea_or_unknown": false})"}, true},
        {"empty", {200, ""}, true},
        {"hang", {200, R"({"is_request_in_eea_or_unknown": false})", "application/json", 5.0}, true},
        {"capital False", {200, R"({"is_request_in_eea_or_unknown": False})"}, true},
        {"true", {200, R"({"is_request_in_eea_or_unknown":true})"}, true},
        {"outside", {200, R"({"is_request_in_eea_or_unknown":   false, "companies": []})"}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Servers and run are new for each case, so neither a stored consent nor a request count
        // carries over to the next.
        StartServers servers;
        servers.SetConsent(each.answer);
        servers.SetConsentHost(each.host);
        FurnishRun run;
        // The 60 frames must last longer than the 0.5 s client time-out, or "hang" would end
        // before its check is decided.
        ASSERT_EQ(RunPaced(run, servers.WriteSettings(run), "--frames 60"), 0) << run.Output();
        const std::vector<std::string> lines = TraceLines(run);
        // The screen and General exclude each other here: nobody taps Accept, so a start that asks
        // stays at the screen, and one that does not ask goes on.
        EXPECT_EQ(Find(lines, {"\"consent_screen\"", "\"shown\":true"}) >= 0, each.asks) << Joined(lines);
        EXPECT_EQ(Find(lines, {"\"scene_loaded\"", "\"General\""}) >= 0, !each.asks) << Joined(lines);
        if (!each.host.empty()) {
            EXPECT_GE(Find(lines, {"\"consent_check\"", "\"ask\"", "\"error\":\"network\""}), 0)
                << Joined(lines);
            EXPECT_NE(run.Output().find("consent check: the request failed (network)"), std::string::npos)
                << run.Output();
            // These requests went to another host, so the servers' counter has nothing to say
            // about them.
            continue;
        }
        // Exactly one, so an unusable answer leads to the screen and not to another try.
        EXPECT_EQ(servers.ConsentRequests(), 1);
        if (each.answer.delaySeconds > 0.0) {
            // Frames went on while the request was out, until the client's time-out of 0.5 s.
            const long check = Find(lines, {"\"consent_check\""});
            ASSERT_GE(check, 0) << Joined(lines);
            // Takes the number behind the line's first colon as the frame. Had the request held up
            // the frames, the check would be traced in one of the first; 25 frames in 0.5 s ask
            // for a pace of at least 50 a second.
            EXPECT_GE(std::stoi(lines[check].substr(lines[check].find(':') + 1)), 25) << lines[check];
            EXPECT_GE(Find(lines, {"\"http\"", "\"error\":\"timeout\""}), 0) << Joined(lines);
        }
    }
}

// In the first case the status is still open, so a request follows and the simulated answer 2 is
// traced as DENIED. In the second the status is already settled, so no answer may appear. Both
// must go on to General, even after a refusal.
TEST(Startup, WhereTrackingIsOfferedItIsAskedAfterConsentAndLeadsToGeneral) {
    struct Case {
        const char* tracking;
        bool requests;
        const char* answer;
    };
    for (const Case& each : {
             Case{R"({"simulated": true, "status": 0, "answer": 2, "answerFrames": 5})", true, "DENIED"},
             Case{R"({"simulated": true, "status": 3})", false, ""},
         }) {
        SCOPED_TRACE(each.tracking);
        StartServers servers;
        servers.SetConsent(Answer{200, R"({"is_request_in_eea_or_unknown": false})"});
        FurnishRun run;
        ASSERT_EQ(RunPaced(run, servers.WriteSettings(run, 0.5, each.tracking), "--frames 40"), 0)
            << run.Output();
        const std::vector<std::string> lines = TraceLines(run);
        const long consent = Find(lines, {"\"consent_check\"", "\"outside_area\""});
        // Searched from the consent line on, so a status traced before consent was settled does
        // not count.
        const long status = Find(lines, {"\"tracking_status\""}, consent);
        ASSERT_GT(consent, -1) << Joined(lines);
        ASSERT_GT(status, consent) << "the tracking gate waits for consent\n" << Joined(lines);
        // Holds the last line of the tracking gate, the answer if one was requested and otherwise
        // the status, so that one check of General serves both cases.
        long last = status;
        if (each.requests) {
            last = Find(lines, {"\"tracking_answer\"", each.answer}, status);
            ASSERT_GT(last, status) << Joined(lines);
        } else {
            EXPECT_LT(Find(lines, {"\"tracking_answer\""}), 0) << Joined(lines);
        }
        EXPECT_GT(Find(lines, {"\"scene_loaded\"", "\"General\""}, last), last) << Joined(lines);
        // Exactly once. The text runs over two neighbouring fields, so it also depends on their
        // order in the trace line.
        EXPECT_EQ(run.LinesWith("trace.jsonl", "\"scene_loaded\",\"scene\":\"General\"").size(), 1u);
    }
}

// Both starts use the same data directory. The first ends without an accept, so the second has to
// show the screen again before its script can tap the button.
TEST(Startup, WhereTrackingIsOfferedTheConsentScreenStillComesFirstAndWaitsForTheAccept) {
    StartServers servers; // the endpoint says: inside the area
    FurnishRun run;
    const std::string settings = servers.WriteSettings(
        run, 0.5, R"({"simulated": true, "status": 0, "answer": 3, "answerFrames": 5})");
    // Left alone, the screen stays up: neither the tracking request nor "General" comes.
    ASSERT_EQ(RunPaced(run, settings, "--frames 90"), 0) << run.Output();
    std::vector<std::string> lines = TraceLines(run);
    EXPECT_GE(Find(lines, {"\"consent_screen\"", "\"shown\":true"}), 0) << Joined(lines);
    EXPECT_LT(Find(lines, {"\"tracking_status\""}), 0) << Joined(lines);
    EXPECT_LT(Find(lines, {"\"scene_loaded\"", "\"General\""}), 0) << Joined(lines);

    std::ofstream(run.Path("accept.json")) << R"({"steps": [
        {"do": "wait", "frames": 40},
        {"do": "tap", "widget": "Canvas/ConsentScreen/AcceptButton"},
        {"do": "wait", "frames": 30}]})";
    ASSERT_EQ(RunPaced(run, settings, "--script " + run.Path("accept.json")), 0) << run.Output();
    lines = TraceLines(run);
    const long accepted = Find(lines, {"\"consent_screen\"", "\"accepted\":true"});
    // The simulated answer comes after 5 frames, so the 30 frames after the tap leave room for it
    // and for General. Searching from the accept line rejects an answer that came earlier.
    const long answered = Find(lines, {"\"tracking_answer\"", "\"AUTHORIZED\""}, accepted);
    ASSERT_GT(accepted, -1) << Joined(lines);
    ASSERT_GT(answered, accepted) << Joined(lines);
    EXPECT_GT(Find(lines, {"\"scene_loaded\"", "\"General\""}, answered), answered) << Joined(lines);
}

TEST(Startup, WithNoNetworkTheScreenIsShownWithoutARequest) {
    StartServers servers;
    FurnishRun run;
    const std::string settings = servers.WriteSettings(run);
    std::string text = run.Read("settings.json");
    // The search text includes its quotes, so it does not match inside the key "reachability"; 11
    // is the length of "reachable" with both of them.
    text.replace(text.find("\"reachable\""), 11, "\"unreachable\"");
    std::ofstream(settings) << text;
    ASSERT_EQ(RunPaced(run, settings, "--frames 10"), 0) << run.Output();
    const std::vector<std::string> lines = TraceLines(run);
    EXPECT_GE(Find(lines, {"\"consent_check\"", "\"no_network\""}), 0) << Joined(lines);
    EXPECT_GE(Find(lines, {"\"consent_screen\"", "\"shown\":true"}), 0) << Joined(lines);
    // Shows that no request was sent at all, where the screen alone could also follow from a
    // failed one.
    EXPECT_EQ(servers.ConsentRequests(), 0);
}

TEST(Startup, KeysAndCredentialsReachNeitherTheLogNorTheTrace) {
    StartServers servers;
    FurnishRun run;
    servers.WriteSettings(run);
    // Every host carries credentials and every key is set; the analytics services talk to the same
    // server, which has no route for them, so their failures are logged too.
    std::string text = run.Read("settings.json");
    // Takes the first address in the file up to its closing quote. No other consent host was set,
    // so that text is the same for all three services.
    const std::string host =
        text.substr(text.find("http://"), text.find('"', text.find("http://")) - text.find("http://"));
    const std::string secretHost = "http://agent:hostS3cr3t@" + host.substr(std::string("http://").size());
    for (std::size_t at; (at = text.find(host)) != std::string::npos;) {
        text.replace(at, host.size(), secretHost);
    }
    // Works because WriteSettings ends the file with the brace and no line break; the new sections
    // are then added as further members of the same object, and the last string closes it again.
    text.pop_back(); // the closing brace
    text += R"(, "productAnalytics": {"host": ")" + secretHost + R"(", "apiKey": "apiS3cr3t"},)" +
            R"("attribution": {"host": ")" + secretHost + R"(", "devKey": "devS3cr3t"},)" +
            R"("engineAnalytics": {"host": ")" + secretHost + R"(", "projectId": "p"},)" +
            R"("analyticsQueue": {"flushEvents": 1}})";
    std::ofstream(run.Path("settings.json")) << text;
    std::ofstream(run.Path("accept.json")) << R"({"steps": [
        {"do": "wait", "frames": 40},
        {"do": "tap", "widget": "Canvas/ConsentScreen/AcceptButton"},
        {"do": "wait", "frames": 120},
        {"do": "tap", "widget": "Canvas/MainScreen/StartButton"},
        {"do": "wait", "frames": 60}]})";
    ASSERT_EQ(
        RunPaced(run, run.Path("settings.json"),
                 "--verbose --log-file " + run.Path("log.txt") + " --script " + run.Path("accept.json")),
        0)
        << run.Output();
    // These two checks keep the search below from passing for nothing: a run that stopped early or
    // never called the analytics services would have had no key to write.
    ASSERT_GE(Find(TraceLines(run), {"\"scene_active\"", "\"Game_Scene\""}), 0) << run.Read("trace.jsonl");
    ASSERT_GE(Find(TraceLines(run), {"\"http\"", "\"path\":\"/2/httpapi\""}), 0)
        << "the analytics services were reached\n"
        << run.Read("trace.jsonl");
    // The host's password and all the keys contain the same piece of text, so one search per file
    // finds any of them.
    for (const char* file : {"output.txt", "log.txt", "trace.jsonl"}) {
        EXPECT_EQ(run.Read(file).find("S3cr3t"), std::string::npos) << file << ":\n" << run.Read(file);
    }
}

TEST(Startup, AutomaticReachabilityAsksWhetherALinkBesidesLoopbackIsUp) {
    // Tries the very call the cases need; it also fails where unshare is missing or not permitted,
    // and then the test is skipped.
    if (std::system("unshare -rn true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no network namespaces on this machine";
    }
    // Each run has a network of its own, set up as the case says, and the consent gate tells what
    // the system said: a check is made (no host is set, so it asks) or the screen comes at once.
    const std::string veth = "ip link add v0 type veth peer name v1 && ip addr add 10.9.9.9/24 dev v0 && "
                             "ip link set v0 up";
    struct Case {
        const char* name;
        std::string network;
        bool reachable;
    };
    // One end of a veth pair has a carrier only while the other end is up too. The second case
    // therefore raises v0 alone, and the third differs from it by the one command that raises v1.
    for (const Case& each :
         {Case{"loopback only", "ip link set lo up", false}, Case{"a link without carrier", veth, false},
          Case{"a link that is up", veth + " && ip link set v1 up", true}}) {
        SCOPED_TRACE(each.name);
        FurnishRun run;
        std::ofstream(run.Path("settings.json")) << R"({"network": {"reachability": "auto"}})";
        // -r makes the user root inside a new user namespace, so the ip commands need no rights
        // outside it, and -n starts with an empty network. The whole command stands in single
        // quotes, so a case's network text must not contain any.
        ASSERT_EQ(run.Shell("unshare -rn sh -c '" + each.network + " && " + FurnishRun::Executable() +
                            " --headless --memory-store --frames 5 --settings " + run.Path("settings.json") +
                            " --trace " + run.Path("trace.jsonl") + "'"),
                  0)
            << run.Output();
        const std::vector<std::string> lines = TraceLines(run);
        // The two outcomes exclude each other, so each case checks that one line is there and the
        // other is not.
        EXPECT_EQ(Find(lines, {"\"consent_check\"", "\"no_network\""}) >= 0, !each.reachable)
            << Joined(lines);
        EXPECT_EQ(Find(lines, {"\"consent_check\"", "\"ask\""}) >= 0, each.reachable) << Joined(lines);
    }
}

TEST(Startup, TheEntryViewsMatchTheirGoldens) {
    // While the consent endpoint takes its time the scene says it is waiting; with no network the
    // consent screen comes at once.
    StartServers servers;
    // The answer takes 3 s and the client waits up to 10 s, so after 20 frames the request is
    // still out and the picture shows the waiting scene.
    servers.SetConsent(Answer{200, R"({"is_request_in_eea_or_unknown": true})", "application/json", 3.0});
    FurnishRun waiting;
    ASSERT_EQ(RunPaced(waiting, servers.WriteSettings(waiting, 10.0),
                       "--frames 20 --screenshot " + waiting.Path("waiting.png")),
              0)
        << waiting.Output();
    FurnishRun offline;
    std::ofstream(offline.Path("settings.json")) << R"({"network": {"reachability": "unreachable"}})";
    ASSERT_EQ(offline.Run("--headless --memory-store --frames 2 --settings " + offline.Path("settings.json") +
                          " --screenshot " + offline.Path("consent.png")),
              0)
        << offline.Output();
    // Both variables must be set in the environment of the test, because the strings are built
    // from them directly.
    const GoldenImage golden(std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/tests/e2e/golden",
                             std::string(std::getenv("FURNISH_BINARY_DIR")) + "/tests/e2e/rendered");
    // The tuples hold pointers, so each picture is read from the directory of the run that made it
    // and no run is copied.
    for (const auto& [run, file, name] : {std::tuple{&waiting, "waiting.png", "entry_waiting"},
                                          std::tuple{&offline, "consent.png", "entry_consent_screen"}}) {
        Result<Image> image = Image::ReadPng(run->Path(file));
        // An unreadable picture ends the test here, so a later view is then not compared; a
        // mismatch below lets the loop go on.
        ASSERT_TRUE(image.IsOk()) << image.Error();
        EXPECT_TRUE(golden.Matches(image.Value(), name));
    }
}

} // namespace
} // namespace furnish::test
