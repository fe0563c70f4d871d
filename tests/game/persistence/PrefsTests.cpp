// The value classes against a memory store. "Nothing was written" is shown by
// changing the store behind a value's back: a write would overwrite that.

#include "engine/core/Log.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/persistence/PrefsDate.h"
#include "game/persistence/PrefsDouble.h"
#include "game/persistence/PrefsInt.h"
#include "game/persistence/PrefsString.h"
#include "tests/game/persistence/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace furnish;
using furnish::testing::ScopedTimeZone;

namespace {

// Each test gets its own fixture object, and so an empty store of its own. The value objects built
// in a test are given only a key and a default, so the store has to be installed before any of
// them is constructed.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::Install(&store); }
    // Runs before the fixture's members are destroyed, so the installed pointer is withdrawn while
    // the store still exists.
    void TearDown() override { KeyValueStore::Install(nullptr); }
    MemoryKeyValueStore store;
};

// Records every value an event carries.
template <typename T>
struct Recorder {
    std::vector<T> values;
    void OnValueChanged(T value) { values.push_back(value); }
};

TEST_F(PrefsTest, ConstructionReadsTheStoreOrTakesTheDefaultAndWritesNothing) {
    PrefsInt absentInt("int", 7);
    PrefsDouble absentDouble("double", 0.1);
    PrefsString absentString("string", std::string("default"));
    PrefsString absentNull("null", std::nullopt);
    EXPECT_EQ(absentInt.Value(), 7);
    EXPECT_EQ(absentDouble.Value(),
              static_cast<double>(0.1f)); // the default goes through the store's precision
    EXPECT_EQ(absentString.Value(), "default");
    EXPECT_EQ(absentNull.Value(), std::nullopt);
    // The four defaults live only in the value objects. The keys are still absent here, which the
    // second half relies on.
    EXPECT_EQ(store.Size(), 0u);

    // Now every key is present with a value unlike its default. Empty text counts as present, so
    // it wins over "default", and 2.5 is exact in a float, so it comes back unrounded.
    store.SetInt("int", -3);
    store.SetFloat("double", 2.5f);
    store.SetString("string", "");
    store.SetString("null", "was null");
    EXPECT_EQ(PrefsInt("int", 7).Value(), -3);
    EXPECT_EQ(PrefsDouble("double", 0.1).Value(), 2.5);
    EXPECT_EQ(PrefsString("string", std::string("default")).Value(), "");
    EXPECT_EQ(PrefsString("null", std::nullopt).Value(), "was null");
}

TEST_F(PrefsTest, WritingTheCachedValueWritesNothingAndRaisesNothing) {
    PrefsInt number("int", 5);
    PrefsDouble ratio("double", 0.5);
    PrefsString text("string", std::string("a"));
    PrefsString null("null", std::nullopt);
    Recorder<std::int32_t> recorder;
    number.OnValueChanged.Add(&recorder, &Recorder<std::int32_t>::OnValueChanged);
    // The caches still hold 5, 0.5, "a" and null. A setter that compared with the store instead
    // would find 99 different from 5, write, and raise the event.
    store.SetInt("int", 99);
    store.SetFloat("double", 99.0f);
    store.SetString("string", "behind");
    store.SetString("null", "behind");

    number.SetValue(5);
    ratio.SetValue(0.5);
    text.SetValue("a");
    null.SetValue(std::nullopt);

    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(store.GetInt("int", 0), 99);
    EXPECT_EQ(store.GetFloat("double", 0.0f), 99.0f);
    EXPECT_EQ(store.GetString("string"), "behind");
    EXPECT_EQ(store.GetString("null"), "behind");
}

TEST_F(PrefsTest, EachChangeWritesThroughAndRaisesOneEventWithTheNewValue) {
    PrefsInt number("int", 0);
    Recorder<std::int32_t> first;
    Recorder<std::int32_t> second;
    number.OnValueChanged.Add(&first, &Recorder<std::int32_t>::OnValueChanged);
    number.OnValueChanged.Add(&second, &Recorder<std::int32_t>::OnValueChanged);
    // Its address also serves as the key under which the lambda is registered.
    std::vector<std::int32_t> seenInside;
    // A handler sees the value already cached and stored.
    number.OnValueChanged.Add(HandlerKey{&seenInside}, [&](std::int32_t) {
        seenInside.push_back(number.Value());
        seenInside.push_back(store.GetInt("int", 0));
    });

    number.SetValue(3);
    // Equal to the value cached by the line above, so it adds no event and the recorders end with
    // 3 and -8 only.
    number.SetValue(3);
    number.SetValue(-8);
    EXPECT_EQ(first.values, (std::vector<std::int32_t>{3, -8}));
    EXPECT_EQ(second.values, first.values);
    // Two entries per event, the cached value and then the stored one. If the event were raised
    // before the store was written, this would read 3, 0, -8, 3.
    EXPECT_EQ(seenInside, (std::vector<std::int32_t>{3, 3, -8, -8}));
    EXPECT_EQ(number.Value(), -8);
    EXPECT_EQ(store.GetInt("int", 0), -8);

    // Null to empty and empty to null both count as changes, although both are stored as the same
    // text. A null therefore does not survive a reload: a new object on this key would read "".
    PrefsString text("string", std::nullopt);
    Recorder<std::optional<std::string>> texts;
    text.OnValueChanged.Add(&texts, &Recorder<std::optional<std::string>>::OnValueChanged);
    text.SetValue(""); // empty text is not null
    text.SetValue(std::nullopt);
    EXPECT_EQ(texts.values, (std::vector<std::optional<std::string>>{"", std::nullopt}));
    EXPECT_TRUE(store.HasKey("string"));
    EXPECT_EQ(store.GetString("string", "absent"), ""); // null is stored as empty text
}

// The setter caches the double as given, while the store holds a float. 0.1 is narrowed to 0.1f,
// and a new object widens that to 0.10000000149011612, so a value can shift slightly on reload.
TEST_F(PrefsTest, ADoubleKeepsFullPrecisionUntilItIsReadFromTheStoreAgain) {
    PrefsDouble ratio("double", 0.0);
    ratio.SetValue(0.1);
    EXPECT_EQ(ratio.Value(), 0.1);
    EXPECT_EQ(store.GetFloat("double", 0.0f), 0.1f);
    EXPECT_EQ(PrefsDouble("double", 0.0).Value(), 0.10000000149011612);
}

// NaN is unequal even to itself, so the test for an unchanged value never holds. The second call
// raises another event and overwrites the 1.0f placed in between.
TEST_F(PrefsTest, ANaNNeverEqualsTheCachedValue) {
    PrefsDouble ratio("double", 0.0);
    Recorder<double> recorder;
    ratio.OnValueChanged.Add(&recorder, &Recorder<double>::OnValueChanged);
    ratio.SetValue(std::numeric_limits<double>::quiet_NaN());
    store.SetFloat("double", 1.0f);
    ratio.SetValue(std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_TRUE(std::isnan(recorder.values[1]));
    EXPECT_TRUE(std::isnan(store.GetFloat("double", 0.0f)));
}

class PrefsDateTest : public PrefsTest {
protected:
    // The sign is the POSIX one: "TST-2" lies two hours east of UTC, so the default date's local
    // noon is 10:00 UTC. Declared first, the zone is in force before that date is built.
    ScopedTimeZone zone{"TST-2"};
    const DateTime defaultDate{2024, 6, 1, 12, 0, 0, 0, DateTimeKind::Local};
};

// Unlike the other value classes, the date's constructor writes its default when the key is
// absent.
TEST_F(PrefsDateTest, AnAbsentDateWritesItsDefaultAtOnceAsNegativeDecimalText) {
    PrefsDate date("date", defaultDate);
    EXPECT_EQ(date.Value(), defaultDate);
    // 2024-06-01T10:00:00Z as local time: UTC ticks - 2^63.
    EXPECT_EQ(store.GetString("date"), "-8584843708854775808");

    // Found the next time, even where the default differs.
    EXPECT_EQ(PrefsDate("date", DateTime(0, DateTimeKind::Local)).Value(), defaultDate);
}

TEST_F(PrefsDateTest, OnlyTheTicksDecideWhetherADateChanged) {
    PrefsDate date("date", defaultDate);
    Recorder<DateTime> recorder;
    date.OnValueChanged.Add(&recorder, &Recorder<DateTime>::OnValueChanged);
    store.SetString("date", "behind");

    // The same ticks marked as UTC name an instant two hours later, yet this counts as no change.
    // A new kind alone is therefore neither cached nor stored.
    date.SetValue(DateTime(defaultDate.Ticks(), DateTimeKind::Utc));
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(date.Value().Kind(), DateTimeKind::Local); // the cached value stays as it was
    EXPECT_EQ(store.GetString("date"), "behind");

    const DateTime later = defaultDate.AddTicks(1);
    date.SetValue(later);
    EXPECT_EQ(recorder.values, std::vector<DateTime>{later});
    EXPECT_EQ(store.GetString("date"), std::to_string(later.ToBinary()));
}

TEST_F(PrefsDateTest, AStoredTextThatIsNoDateGivesTheDefaultAndOneWarningAndStaysUntilSet) {
    // The whole text must be a plain decimal that fits in 64 signed bits: a trailing letter, a
    // leading space, a plus sign or a fraction rules it out. The long negative one is a single
    // step below the least such integer.
    const std::string cases[] = {"", "garbage", "12x", " -5", "+5", "1.5", "-9223372036854775809",
                                 "99999999999999999999",
                                 // Parses, but the ticks are beyond 9999-12-31.
                                 "4611686018427387903"};
    for (const auto& text : cases) {
        store.SetString("date", text);
        // Opened anew for each text and ahead of the construction, so the single warning counted
        // belongs to this text.
        ScopedLogCapture log;
        PrefsDate date("date", defaultDate);
        EXPECT_EQ(date.Value(), defaultDate) << "'" << text << "'";
        ASSERT_EQ(log->Count(LogLevel::Warning), 1u) << "'" << text << "'";
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"date\"")) << log->Entries()[0].message;
        // A text that cannot be read is kept, whereas an absent key gets the default written at
        // once.
        EXPECT_EQ(store.GetString("date"), text);

        // One tick past the default, because the default itself is already cached and setting it
        // would write nothing.
        date.SetValue(defaultDate.AddTicks(1));
        EXPECT_EQ(store.GetString("date"), std::to_string(defaultDate.AddTicks(1).ToBinary()));
    }

    store.SetInt("date", 5); // another kind under the key is no date either
    ScopedLogCapture log;
    EXPECT_EQ(PrefsDate("date", defaultDate).Value(), defaultDate);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_EQ(store.GetInt("date", 0), 5);
}

TEST_F(PrefsDateTest, StoredUtcAndUnspecifiedDatesKeepTheirMarker) {
    const DateTime utc(2024, 6, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    // This form carries bit 62 as the UTC marker, while the next line stores the bare ticks, which
    // read back as unspecified. Both stand for 10:00 and the default for 12:00, so falling back to
    // the default would show.
    store.SetString("utc", std::to_string(utc.ToBinary()));
    store.SetString("unspecified", std::to_string(utc.Ticks()));
    EXPECT_EQ(PrefsDate("utc", defaultDate).Value(), utc);
    EXPECT_EQ(PrefsDate("unspecified", defaultDate).Value(),
              DateTime(utc.Ticks(), DateTimeKind::Unspecified));
}

} // namespace
