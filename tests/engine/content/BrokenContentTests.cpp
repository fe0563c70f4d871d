/*
 * Feeds faulty template and scene files to the resource loader and checks that each load fails
 * with a precise message and leaves no objects or cached templates behind. Most faults are rows of
 * a table: one parameterised test writes a row's files into a fresh content folder, loads one
 * template and compares the whole error text. Separate tests cover a retry after the file is
 * repaired and the nesting limits, where the text is generated because it is too long to write
 * out.
 */
#include "tests/engine/content/ContentTestContext.h"

#include "engine/content/SceneContent.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>

using namespace furnish;
using namespace furnish::test;

namespace {

// A set of files, the template to load, and the one message the load must give. "{root}"
// stands for the content folder.
struct BrokenCase {
    // Also becomes the test's name once other characters are replaced by '_', so two titles must
    // not end up the same.
    const char* title;
    // Maps a path inside the content folder to the file's text. It is empty where the load should
    // fail without any file of its own.
    std::map<std::string, std::string> files;
    // A template name without folder or extension: "Bed" is read from templates/Bed.json.
    const char* load;
    // The complete message, not a fragment; the test compares it for equality.
    const char* message;
};

// Names a case by its title in test output.
void PrintTo(const BrokenCase& test, std::ostream* out) {
    *out << test.title;
}

std::string Expand(std::string text, const std::string& root) {
    // Searches on from the end of the inserted root, so a root that itself held the marker could
    // not make the loop endless. With root "/t", the text "{root}/a" becomes "/t/a" and the search
    // goes on from index 2.
    for (std::size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}", at)) {
        // 6 is the length of "{root}".
        text.replace(at, 6, root);
        at += root.size();
    }
    return text;
}

// A message gives the file, then the path of the object, then the fault. An object without a name
// appears by its index from 0, as in Bed/children[0]. For a nested template the place where it is
// used follows in brackets: the cycle A, B, A is found in B.json at B/Again, and the bracket
// points to A/children[0]. Several rows use a template Cell that they do not write, so it must
// already be in the folder; its Model child carries a Sampler, its root does not.
const BrokenCase CASES[] = {
    {"bad JSON, with line and column",
     {{"templates/Bed.json", "{\n  \"name\": \"Bed\",\n  \"components\": [}\n}"}},
     "Bed",
     "{root}/templates/Bed.json: line 3, column 18: invalid JSON: Invalid value."},
    {"not an object",
     {{"templates/Bed.json", "[1, 2]"}},
     "Bed",
     "{root}/templates/Bed.json: a template file holds one object, not a list"},
    {"object without a name",
     {{"templates/Bed.json", R"({"name": "Bed", "children": [{"position": [0, 0, 0]}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed/children[0]: an object needs a \"name\" (a non-empty string without "
     "'/')"},
    {"object name with the path separator",
     {{"templates/Bed.json", R"({"name": "Bed", "children": [{"template": "Cell", "name": "Left/Right"}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed/Cell: \"name\" must be a non-empty string without '/', not the string "
     "\"Left/Right\""},
    {"unknown key on an object",
     {{"templates/Bed.json", R"({"name": "Bed", "positon": [0, 0, 0]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: unknown key 'positon' (an object takes name, id, active, layer, "
     "position, "
     "rotation, scale, components, children)"},
    {"unknown component type",
     {{"templates/Bed.json",
       R"({"name": "Bed", "children": [{"name": "Model", "components": [{"type": "MeshRender"}]}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed/Model: unknown component type 'MeshRender'"},
    {"unknown field",
     {{"templates/Bed.json", R"({"name": "Bed", "components": [{"type": "Cell", "sise": 2}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: component Cell: unknown field 'sise' (Cell has size, model)"},
    {"wrong kind of value",
     {{"templates/Bed.json",
       R"({"name": "Bed", "children": [{"name": "Model", "components": [{"type": "Sampler", "tint": 3}]}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed/Model: component Sampler: field 'tint': expected a colour (\"#RRGGBB\", "
     "\"#RRGGBBAA\" or [r, g, b, a]), got a number"},
    {"dangling reference by id",
     {{"templates/Bed.json", R"({"name": "Bed", "components": [{"type": "Cell", "model": "#modle"}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: component Cell: field 'model': no object or component has the id "
     "'modle'"},
    {"reference to a component of the wrong class",
     {{"templates/Bed.json",
       R"({"name": "Bed", "components": [{"type": "Sampler", "id": "s"}, {"type": "Holder", "cell": "#s"}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: component Holder: field 'cell': '#s' is a Sampler component, not a "
     "Cell"},
    {"reference to an object without the component",
     {{"templates/Bed.json", R"({"name": "Bed", "components": [{"type": "Holder", "wall": "Bed"}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: component Holder: field 'wall': Bed ('Bed') has no Cell component"},
    {"unknown layer",
     {{"templates/Bed.json", R"({"name": "Bed", "layer": "Flor"})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed: layer: expected a layer name, got the string \"Flor\""},
    {"id used twice",
     {{"templates/Bed.json", R"({"name": "Bed", "id": "x", "children": [{"name": "Leg", "id": "x"}]})"}},
     "Bed",
     "{root}/templates/Bed.json: Bed/Leg: the id 'x' is already used at Bed"},
    {"missing template",
     {{"templates/Room.json", R"({"name": "Room", "children": [{"template": "Wal", "name": "WallLeft"}]})"}},
     "Room",
     "{root}/templates/Room.json: Room/WallLeft: template 'Wal' not found (no file "
     "{root}/templates/Wal.json)"},
    {"missing template named by a field",
     {{"templates/Box.json", R"({"name": "Box", "components": [{"type": "Sampler", "spawn": "Chiar"}]})"}},
     "Box",
     "{root}/templates/Box.json: Box: component Sampler: field 'spawn': template 'Chiar' not found (no file "
     "{root}/templates/Chiar.json)"},
    {"the file asked for does not exist",
     {},
     "Nope",
     "{root}/templates/Nope.json: template 'Nope' not found (cannot open the file: No such file or "
     "directory)"},
    {"a name that climbs out of the content folder",
     {},
     "../secrets",
     "{root}/templates/../secrets.json: '../secrets' is not a valid content name"},
    {"cycle of templates",
     {{"templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
      {"templates/B.json", R"({"name": "B", "children": [{"template": "A", "name": "Again"}]})"}},
     "A",
     "{root}/templates/B.json: B/Again: template cycle: A -> B -> A (in template 'B' used at "
     "{root}/templates/A.json: A/children[0])"},
    {"template naming itself in a field",
     {{"templates/Loop.json", R"({"name": "Loop", "components": [{"type": "Footprint", "cell": "Loop"}]})"}},
     "Loop",
     "{root}/templates/Loop.json: Loop: component Footprint: field 'cell': template cycle: Loop -> Loop"},
    {"fault inside a nested template, after a good one",
     {{"templates/Room.json",
       R"({"name": "Room", "children": [{"template": "Cell", "name": "Good"}, {"template": "Leg", "name": "Bad"}]})"},
      {"templates/Leg.json", R"({"name": "Leg", "components": [{"type": "Cell", "size": "long"}]})"}},
     "Room",
     "{root}/templates/Leg.json: Leg: component Cell: field 'size': expected a number, got the string "
     "\"long\" (in "
     "template 'Leg' used at {root}/templates/Room.json: Room/Bad)"},
    {"override of a path the template lacks",
     {{"templates/Room.json",
       R"({"name": "Room", "children": [{"template": "Cell", "name": "C", "overrides": [{"path": "Modl", "active": false}]}]})"}},
     "Room",
     "{root}/templates/Room.json: Room/C: overrides[0]: no object at 'Modl' in the instance"},
    {"override of a component the object lacks",
     {{"templates/Room.json",
       R"({"name": "Room", "children": [{"template": "Cell", "name": "C", "overrides": [{"component": "Sampler", "label": "x"}]}]})"}},
     "Room",
     "{root}/templates/Room.json: Room/C: overrides[0]: Room/C has no Sampler component"},
    {"override with a bad value",
     {{"templates/Room.json",
       R"({"name": "Room", "children": [{"template": "Cell", "name": "C", "overrides": [{"path": "Model", "component": "Sampler", "count": true}]}]})"}},
     "Room",
     "{root}/templates/Room.json: Room/C/Model: component Sampler: field 'count': expected an integer, got a "
     "boolean"},
};

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

} // namespace

TEST_P(BrokenContentTest, FailsWithOneMessageAndLeavesNothingBehind) {
    const BrokenCase& test = GetParam();
    // Made anew for each row, so no file or cached template carries over from another.
    ContentTestContext context;
    for (const auto& [path, text] : test.files) {
        context.folder.Write(path, text);
    }
    // Counted after the context is built, so objects the context made are part of the baseline.
    const std::size_t objectsBefore = ObjectRegistry::LiveCount();

    Result<TemplateRef> loaded = context.resources.LoadTemplate(test.load);

    // Ends the test if the load succeeded, since Error() is read next.
    ASSERT_FALSE(loaded.IsOk());
    // Any change of wording in the loader's messages has to be made in the table as well.
    EXPECT_EQ(loaded.Error(), Expand(test.message, context.folder.Root()));
    EXPECT_EQ(ObjectRegistry::LiveCount(), objectsBefore) << "a failed load made objects";
    // Not even the templates that loaded well on the way are kept.
    EXPECT_EQ(context.resources.CachedCount(), 0u);
}

// GoogleTest accepts only letters, digits and underscores in these names and rejects duplicates.
// The first title becomes bad_JSON__with_line_and_column, with two underscores for the comma and
// the space.
INSTANTIATE_TEST_SUITE_P(Files, BrokenContentTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) {
                             std::string name;
                             for (const char* at = param.param.title; *at; ++at) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                             }
                             return name;
                         });

TEST(BrokenContentRecoveryTest, AFixedFileLoadsOnTheNextTry) {
    ContentTestContext context;
    context.folder.Write("templates/Room.json", R"({"name": "Room", "children": [{"template": "Wall"}]})");
    // Fails because Wall.json does not exist yet. The failure must not be remembered, or the
    // second load below would fail too.
    EXPECT_FALSE(context.resources.LoadTemplate("Room"));
    context.folder.Write("templates/Wall.json", R"({"name": "Wall", "components": [{"type": "WallCell"}]})");
    Result<TemplateRef> loaded = context.resources.LoadTemplate("Room");
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_TRUE(context.resources.IsCached("Room"));
    // Wall was never asked for by name; it is cached because Room uses it.
    EXPECT_TRUE(context.resources.IsCached("Wall"));
    // The child gives no name of its own, so it is found under the name of its template's root.
    // Asking for a Cell finds the WallCell, which derives from it.
    EXPECT_NE(loaded.Value()->Instantiate()->Find("Wall")->GetComponent<Cell>(), nullptr);
}

namespace {
// A template named `name` whose root holds `levels` objects, each the only child of the one above.
std::string NestedChildren(const std::string& name, int levels, const std::string& innermost = "") {
    // The root object is left open here so that children can be added. Two levels give a root that
    // holds L0, which holds L1.
    std::string text = R"({"name": ")" + name + R"(")";
    for (int level = 0; level < levels; ++level) {
        text += R"(, "children": [{"name": "L)" + std::to_string(level) + R"(")";
    }
    // Goes inside the deepest object, after its name, so the text passed in must begin with a
    // comma.
    text += innermost;
    for (int level = 0; level < levels; ++level) {
        // Closes one object and the list around it, for each level opened above; the root's own
        // brace comes last.
        text += "}]";
    }
    return text + "}";
}
} // namespace

TEST(DeepContentTest, NestingPastEachLimitFailsNamingTheFileAndWhere) {
    ContentTestContext context;
    // Within the limits: 60 levels of children in one file.
    context.folder.Write("templates/Deep.json", NestedChildren("Deep", 60));
    // Each level adds a list and an object, so the JSON is 1 + 2 * 60 = 121 deep, under the limit
    // of 128. The objects are 61 deep, under their limit of 64.
    Result<TemplateRef> deep = context.resources.LoadTemplate("Deep");
    ASSERT_TRUE(deep) << deep.Error();

    // JSON nested past its limit, in a template and in a scene; parsing is iterative, so even a
    // million levels end in a message, not a stack overflow.
    context.folder.Write("templates/Abyss.json", NestedChildren("Abyss", 100000));
    // The column can be worked out. The root is depth 1 and level L63 opens its object at depth
    // 129. Before that come 16 characters for the root, 10 levels of 28 and 53 levels of 29
    // (two-digit names); the brace is the 16th character of its own level: 16 + 280 + 1537 + 16 =
    // 1849.
    Result<TemplateRef> abyss = context.resources.LoadTemplate("Abyss");
    ASSERT_FALSE(abyss);
    EXPECT_EQ(abyss.Error(),
              context.folder.Root() +
                  "/templates/Abyss.json: line 1, column 1849: invalid JSON: lists and objects "
                  "nest deeper than 128 levels");
    context.folder.Write("scenes/Brackets.json", std::string(1000000, '['));
    // Nothing but opening brackets, so the 129th character is the first one past the limit.
    Result<std::shared_ptr<const SceneContent>> brackets = context.resources.LoadScene("Brackets");
    ASSERT_FALSE(brackets);
    EXPECT_NE(
        brackets.Error().find("/scenes/Brackets.json: line 1, column 129: invalid JSON: lists and objects"),
        std::string::npos)
        << brackets.Error();

    // Objects nested past their limit through a nested template, each file within the JSON limit.
    context.folder.Write(
        "templates/Tower.json",
        NestedChildren("Tower", 40, R"(, "children": [{"template": "Deep", "name": "Top"}])"));
    // Tower down to L39 is 41 objects and Deep adds 61, which makes 102 against a limit of 64. The
    // JSON of Tower itself is only 83 deep, so the object limit is the one that applies.
    Result<TemplateRef> tower = context.resources.LoadTemplate("Tower");
    ASSERT_FALSE(tower);
    EXPECT_NE(tower.Error().find("/templates/Tower.json: Tower/L0/"), std::string::npos) << tower.Error();
    // The fault is placed at Top, where Tower uses Deep, and not at an object inside Deep. Two
    // searches spare the test the 40 names in between.
    EXPECT_NE(tower.Error().find("L39/Top: objects nest deeper than 64 levels"), std::string::npos)
        << tower.Error();

    // A chain of templates, each the root of the one before, past the template limit.
    for (int link = 0; link < 80; ++link) {
        // Chain0 names Chain1 as its template, and so on up to Chain79, which names Chain80.
        context.folder.Write("templates/Chain" + std::to_string(link) + ".json",
                             R"({"template": "Chain)" + std::to_string(link + 1) + R"("})");
    }
    // Gives the chain a proper end, so that its length is the only fault.
    context.folder.Write("templates/Chain80.json", R"({"name": "End"})");
    Result<TemplateRef> chain = context.resources.LoadTemplate("Chain0");
    ASSERT_FALSE(chain);
    // Chain0 to Chain63 are the 64 templates allowed; Chain64 is the first one too many.
    EXPECT_NE(chain.Error().find("templates nest deeper than 64 levels (from 'Chain0' down to 'Chain64')"),
              std::string::npos)
        << chain.Error();
    EXPECT_EQ(context.resources.CachedCount(), 1u) << "only Deep, which loaded well on its own, is kept";
}
