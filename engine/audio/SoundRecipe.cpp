/*
 * Turns the JSON text of a sound recipe into a checked list of tones. ParseSoundRecipe reads the
 * top-level fields, then hands each entry of "tones" and "notes" to a reader that validates it;
 * both end up in the same tone list, with note numbers and beats already converted to pitches and
 * seconds. The first problem stops the parse and is returned with the file and the place in it.
 * Missing optional fields keep the defaults of the structs they are read into.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/content/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace furnish {

namespace {

// Longer sounds belong in a stream, not in a clip held in memory.
constexpr double LONGEST_SECONDS = 30.0;

// Checks and reads the parts of one recipe. Each reading method returns an empty result on success
// or a Failure that the caller passes straight on. Objects must be checked with IsObject before
// OnlyFields or the field readers see them, since RapidJSON's member access requires an object.
class RecipeReader {
public:
    explicit RecipeReader(const std::string& file) : _file(file) {}

    Result<void> Fail(std::string_view where, std::string_view what) const {
        return Failure{fmt::format("{}: {}: {}", _file, where, what)};
    }

    // Refuses fields outside the known list: a misspelt field would otherwise be silently left out.
    Result<void> OnlyFields(const rapidjson::Value& object, std::string_view where,
                            std::initializer_list<std::string_view> known) const {
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
            const std::string_view name = StringOf(member->name);
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                // The list of known names is built only once a field is refused, so the message
                // can show what would have been accepted.
                std::string list;
                for (std::string_view field : known) {
                    list += list.empty() ? "" : ", ";
                    list += field;
                }
                // A name is quoted only so far: the file may hold anything at all.
                constexpr std::size_t QUOTED = 40;
                const std::string shown =
                    name.size() > QUOTED ? std::string(name.substr(0, QUOTED)) + "..." : std::string(name);
                return Fail(where, fmt::format("unknown field '{}' (known: {})", shown, list));
            }
        }
        return {};
    }

    // A number field within [lowest, highest], or the default when it is missing.
    Result<void> Number(const rapidjson::Value& object, std::string_view where, const char* field,
                        double lowest, double highest, double& out) const {
        if (!object.HasMember(field)) {
            // The output is left untouched, so its value before the call is the default.
            return {};
        }
        const rapidjson::Value& value = object[field];
        if (!value.IsNumber()) {
            return Fail(where, fmt::format("'{}' must be a number, not {}", field, DescribeJson(value)));
        }
        const double number = value.GetDouble();
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // too.
        if (!(number >= lowest && number <= highest)) {
            return Fail(where, fmt::format("'{}' must be from {} to {}", field, lowest, highest));
        }
        out = number;
        return {};
    }

    Result<void> Wave(const rapidjson::Value& object, std::string_view where, SoundWave& out) const {
        if (!object.HasMember("wave")) {
            return {};
        }
        const rapidjson::Value& value = object["wave"];
        // A value that is not a string becomes an empty name, matches no wave and ends in the same
        // failure as an unknown one.
        const std::string_view name = value.IsString() ? StringOf(value) : std::string_view();
        if (name == "sine") {
            out = SoundWave::Sine;
        } else if (name == "triangle") {
            out = SoundWave::Triangle;
        } else if (name == "square") {
            out = SoundWave::Square;
        } else if (name == "noise") {
            out = SoundWave::Noise;
        } else {
            return Fail(where, "'wave' must be \"sine\", \"triangle\", \"square\" or \"noise\"");
        }
        return {};
    }

    // "hz": one pitch, or [from, to] for a glide.
    Result<void> Pitch(const rapidjson::Value& object, std::string_view where, SoundTone& tone) const {
        if (!object.HasMember("hz")) {
            return Fail(where, "'hz' is missing");
        }
        const rapidjson::Value& value = object["hz"];
        // The type is tested before GetDouble, which RapidJSON allows only on numbers. The same
        // test serves a single pitch and both ends of a glide.
        auto audible = [](const rapidjson::Value& number) {
            return number.IsNumber() && number.GetDouble() >= 20.0 && number.GetDouble() <= 11000.0;
        };
        if (audible(value)) {
            // Equal ends mean a steady pitch: "hz": 440 stores 440 twice, while [880, 220] stores
            // a fall of two octaves.
            tone.fromHz = tone.toHz = value.GetDouble();
            return {};
        }
        if (value.IsArray() && value.Size() == 2 && audible(value[0]) && audible(value[1])) {
            tone.fromHz = value[0].GetDouble();
            tone.toHz = value[1].GetDouble();
            return {};
        }
        return Fail(where, "'hz' must be a pitch from 20 to 11000, or a list of two");
    }

    // The envelope and gain fields a tone and a block of notes share.
    Result<void> Shape(const rapidjson::Value& object, std::string_view where, SoundTone& tone) const {
        // Fields already read stay in the tone when a later one fails; callers drop the tone in
        // that case.
        if (Result<void> r = Wave(object, where, tone.wave); !r) {
            return r;
        }
        if (Result<void> r = Number(object, where, "attack", 0.0, 5.0, tone.attack); !r) {
            return r;
        }
        if (Result<void> r = Number(object, where, "decay", 0.001, 30.0, tone.decay); !r) {
            return r;
        }
        return Number(object, where, "gain", 0.0, 1.0, tone.gain);
    }

    // Reads one entry of "tones". Field names are checked first, so a misspelt optional field is
    // reported instead of its default being used. Only "hz" is required.
    Result<void> Tone(const rapidjson::Value& object, std::string_view where, SoundTone& tone) const {
        if (!object.IsObject()) {
            return Fail(where, "a tone must be an object");
        }
        if (Result<void> r =
                OnlyFields(object, where, {"wave", "start", "duration", "hz", "attack", "decay", "gain"});
            !r) {
            return r;
        }
        if (Result<void> r = Shape(object, where, tone); !r) {
            return r;
        }
        if (Result<void> r = Number(object, where, "start", 0.0, LONGEST_SECONDS, tone.start); !r) {
            return r;
        }
        if (Result<void> r = Number(object, where, "duration", 0.001, LONGEST_SECONDS, tone.duration); !r) {
            return r;
        }
        return Pitch(object, where, tone);
    }

    // A block of notes: {"wave", "bpm", "attack", "decay", "gain", "play": [[beat, midi note, beats], ...]}.
    Result<void> Notes(const rapidjson::Value& object, std::string_view where,
                       std::vector<SoundTone>& tones) const {
        if (!object.IsObject()) {
            return Fail(where, "a block of notes must be an object");
        }
        if (Result<void> r = OnlyFields(object, where, {"wave", "bpm", "attack", "decay", "gain", "play"});
            !r) {
            return r;
        }
        // Holds the wave, envelope and gain of the whole block; each note below starts as a copy
        // of it and sets only its own time and pitch.
        SoundTone shape;
        if (Result<void> r = Shape(object, where, shape); !r) {
            return r;
        }
        double bpm = 120.0;
        if (Result<void> r = Number(object, where, "bpm", 20.0, 400.0, bpm); !r) {
            return r;
        }
        if (!object.HasMember("play") || !object["play"].IsArray()) {
            return Fail(where, "'play' must be a list of [beat, note, beats]");
        }
        // At the default 120 beats a minute a beat lasts 0.5 s, so the note [4, 69, 2] starts at
        // 2.0 s and lasts 1.0 s.
        const double beatSeconds = 60.0 / bpm;
        const rapidjson::Value& play = object["play"];
        for (rapidjson::SizeType index = 0; index < play.Size(); ++index) {
            const rapidjson::Value& note = play[index];
            const std::string at = fmt::format("{}.play[{}]", where, index);
            // The size is tested before the elements are indexed. The note number must be a JSON
            // integer, so 69.0 is refused, while beats may be fractions.
            if (!note.IsArray() || note.Size() != 3 || !note[0].IsNumber() || !note[1].IsInt() ||
                !note[2].IsNumber()) {
                return Fail(at, "a note must be [beat, note number, beats]");
            }
            const int number = note[1].GetInt();
            if (number < 24 || number > 108 || note[0].GetDouble() < 0.0 || note[2].GetDouble() <= 0.0) {
                return Fail(
                    at, "the note number must be from 24 to 108, the beat at least 0 and the length above 0");
            }
            SoundTone tone = shape;
            tone.start = note[0].GetDouble() * beatSeconds;
            tone.duration = note[2].GetDouble() * beatSeconds;
            // Equal temperament around note 69 at 440 Hz: twelve steps double the pitch, so 81
            // gives 880 Hz and 57 gives 220 Hz. The limits 24 and 108 come to about 33 and 4186
            // Hz, inside the range that "hz" accepts.
            tone.fromHz = tone.toHz = 440.0 * std::pow(2.0, (number - 69) / 12.0);
            // Tests the end of the note, not its start: at 120 beats a minute, beat 58 with a
            // length of 4 would end at 31 s and is refused.
            if (tone.start + tone.duration > LONGEST_SECONDS) {
                return Fail(at, fmt::format("the note ends after {} s", LONGEST_SECONDS));
            }
            tones.push_back(tone);
        }
        return {};
    }

private:
    // Only a reference, so the file name passed in must outlive the reader.
    const std::string& _file;
};

} // namespace

double SoundRecipe::Seconds() const {
    // A set length wins even when tones run past it. Otherwise the latest end counts, not that of
    // the last tone listed: tones ending at 1.5 s and 0.8 s give 1.5 s.
    if (length > 0.0) {
        return length;
    }
    double end = 0.0;
    for (const SoundTone& tone : tones) {
        end = std::max(end, tone.start + tone.duration);
    }
    return end;
}

Result<SoundRecipe> ParseSoundRecipe(const std::string& text, const std::string& file, std::string name) {
    rapidjson::Document json;
    if (Result<void> parsed = ParseJson(text, file, json); !parsed) {
        return Failure{parsed.Error()};
    }
    const RecipeReader reader(file);
    // Must come before any member is looked up, because valid JSON can also be a list or a bare
    // number.
    if (!json.IsObject()) {
        return Failure{fmt::format("{}: a sound recipe must be an object", file)};
    }
    if (Result<void> r = reader.OnlyFields(json, "recipe", {"volume", "loop", "length", "tones", "notes"});
        !r) {
        return Failure{r.Error()};
    }
    SoundRecipe recipe;
    recipe.name = std::move(name);
    if (Result<void> r = reader.Number(json, "recipe", "volume", 0.0, 1.0, recipe.volume); !r) {
        return Failure{r.Error()};
    }
    // A length of 0 is accepted and means the same as leaving the field out.
    if (Result<void> r = reader.Number(json, "recipe", "length", 0.0, LONGEST_SECONDS, recipe.length); !r) {
        return Failure{r.Error()};
    }
    if (json.HasMember("loop")) {
        if (!json["loop"].IsBool()) {
            return Failure{fmt::format("{}: recipe: 'loop' must be true or false", file)};
        }
        recipe.loop = json["loop"].GetBool();
    }
    if (json.HasMember("tones")) {
        if (!json["tones"].IsArray()) {
            return Failure{fmt::format("{}: recipe: 'tones' must be a list", file)};
        }
        for (rapidjson::SizeType index = 0; index < json["tones"].Size(); ++index) {
            // A fresh tone for each entry, so no field carries over from the one before.
            SoundTone tone;
            if (Result<void> r = reader.Tone(json["tones"][index], fmt::format("tones[{}]", index), tone);
                !r) {
                return Failure{r.Error()};
            }
            recipe.tones.push_back(tone);
        }
    }
    if (json.HasMember("notes")) {
        if (!json["notes"].IsArray()) {
            return Failure{fmt::format("{}: recipe: 'notes' must be a list of blocks", file)};
        }
        for (rapidjson::SizeType index = 0; index < json["notes"].Size(); ++index) {
            // Notes are appended behind the tones already read, so a recipe may use both and they
            // sound together on one timeline.
            if (Result<void> r =
                    reader.Notes(json["notes"][index], fmt::format("notes[{}]", index), recipe.tones);
                !r) {
                return Failure{r.Error()};
            }
        }
    }
    // Catches missing lists as well as empty ones, such as "tones": [] or a block whose "play"
    // holds no notes.
    if (recipe.tones.empty()) {
        return Failure{fmt::format("{}: recipe: no tones and no notes: the sound would be silence", file)};
    }
    return recipe;
}

} // namespace furnish
