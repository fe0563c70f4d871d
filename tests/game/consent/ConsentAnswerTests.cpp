/*
 * Runs a table of response bodies through the static consent check, which answers true unless the
 * body settles the matter.
 */
#include "game/consent/GDPRController.h"

#include <gtest/gtest.h>

namespace furnish {
namespace {

TEST(GDPRController, OnlyTheFieldFollowedByFalseSettlesOutsideTheArea) {
    struct Case {
        const char* body;
        bool needsConsent;
    };
    // Spaces, a newline and a tab after the colon are skipped, while a capitalised False does not
    // count. In the row with a nested field the first occurrence decides, so the later false
    // cannot undo the earlier true.
    const Case cases[] = {
        {R"({"is_request_in_eea_or_unknown": false})", false},
        {"{\"is_request_in_eea_or_unknown\":\n\t false, \"companies\": []}", false},
        {R"({"is_request_in_eea_or_unknown":false})", false},
        {R"({"is_request_in_eea_or_unknown": true})", true},
        {R"({"is_request_in_eea_or_unknown": False})", true},
        {R"({"is_request_in_eea_or_unknown" : false})", true}, // the colon must follow the quote
        {R"({"companies": []})", true},
        {"", true},
        {R"({"is_request_in_eea_or_unknown": true, "x": {"is_request_in_eea_or_unknown": false}})", true},
        {R"({"is_request_in_eea_or_unknown": )", true},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(GDPRController::NeedsConsent(each.body), each.needsConsent) << each.body;
    }
}

} // namespace
} // namespace furnish
