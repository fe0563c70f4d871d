#include "engine/net/CurrentHttpClient.h"
#include "engine/net/NullHttpClient.h"

#include <gtest/gtest.h>

namespace furnish::net {
namespace {

TEST(NullHttpClient, AnswersUnavailableOnTheNextPumpUnlessCancelled) {
    NullHttpClient client;
    int calls = 0;
    HttpError error = HttpError::None;
    HttpRequestHandle kept = client.Send({}, [&](const HttpResponse& response) {
        ++calls;
        error = response.error;
    });
    HttpRequestHandle dropped = client.Send({}, [&](const HttpResponse&) { calls += 100; });
    dropped.Cancel();
    EXPECT_EQ(calls, 0) << "never called back from Send";
    EXPECT_EQ(client.InFlight(), 1u);
    client.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, HttpError::Unavailable);
    EXPECT_FALSE(kept.IsPending());
}

TEST(CurrentHttpClient, FallsBackToTheNullClientWhenNoneIsInstalled) {
    NullHttpClient installed;
    InstallHttpClient(&installed);
    EXPECT_EQ(&CurrentHttpClient(), &installed);
    InstallHttpClient(nullptr);
    EXPECT_NE(&CurrentHttpClient(), &installed);
    int calls = 0;
    HttpRequestHandle handle = CurrentHttpClient().Send({}, [&](const HttpResponse&) { ++calls; });
    CurrentHttpClient().Pump();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace furnish::net
