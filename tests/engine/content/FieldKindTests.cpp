/*
 * Checks how JSON field values become fields of a live component, and how the component registry
 * and the asset database answer lookups. The fixture wraps a snippet of JSON fields in a
 * one-component template file, loads it through the context's resources and hands back either the
 * instantiated Sampler or the load error. One test reads a template that uses the field kinds
 * together, and two tables feed the helper with spellings to accept and to refuse. The last two
 * tests build a registry and a database of their own and need no scene.
 */
#include "tests/engine/content/ContentTestContext.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {

// For unit quaternions the dot product is the cosine of half the angle between the rotations, so
// the tolerance of 1e-5 lets through a difference of about half a degree.
void ExpectNear(Quat actual, Quat expected) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

class FieldKindTest : public ::testing::Test {
protected:
    // Loads a one-component template whose Sampler has the given fields, instantiates it and
    // returns the Sampler; a null return means the load failed, with the message in `error`.
    Sampler* SamplerWith(const std::string& fields, std::string* error = nullptr) {
        // Templates are cached by name, so each call needs a new name; a second load under the
        // same one would answer with the earlier Sampler and ignore the new text.
        const std::string name = fmt::format("Inline{}", ++_count);
        // Doubled braces come out of fmt as single ones, so the lone {} is the slot for the
        // fields. They must be one or more JSON members without outer braces: "count": 3.0 gives
        // {"type": "Sampler", "count": 3.0}, while an empty string would leave a trailing comma.
        // The object's name S is the path that cases such as "peer": "S" refer to.
        context.folder.Write(
            "templates/" + name + ".json",
            fmt::format(R"({{"name": "S", "components": [{{"type": "Sampler", {}}}]}})", fields));
        Result<TemplateRef> loaded = context.resources.LoadTemplate(name);
        if (!loaded) {
            if (error) {
                *error = loaded.Error();
            }
            return nullptr;
        }
        // The Sampler belongs to the instance in the context's scene, not to the local result, so
        // the pointer stays usable after the return.
        return loaded.Value()->Instantiate()->GetComponent<Sampler>();
    }
    ContentTestContext context;

private:
    // Raised before use, so the first name is Inline1. GoogleTest makes a new fixture object for
    // each test, so the numbers start over together with the folder and the cache.
    int _count = 0;
};

} // namespace

// The expected values mirror the Sampler fixture template, so the two have to change together.
TEST_F(FieldKindTest, EveryKindReachesTheComponent) {
    TemplateRef sampler = context.Load("Sampler");
    ASSERT_TRUE(sampler);
    SceneObject* root = sampler->Instantiate();
    auto* value = root->GetComponent<Sampler>();
    ASSERT_NE(value, nullptr);

    EXPECT_TRUE(value->flag);
    EXPECT_EQ(value->count, -7);
    EXPECT_FLOAT_EQ(value->ratio, 0.25f);
    EXPECT_DOUBLE_EQ(value->precise, 0.1);
    // The bytes c3 a9 are é in UTF-8, so text beyond ASCII has to arrive unchanged. The escape
    // ends before the l because that is not a hex digit.
    EXPECT_EQ(value->label, "h\xc3\xa9llo");
    EXPECT_FLOAT_EQ(value->tint.r, 1.0f);
    // Channels given in 8 bits are divided by 255, so 128 becomes about 0.502 and not exactly one
    // half.
    EXPECT_FLOAT_EQ(value->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(value->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(value->tint.a, 64.0f / 255.0f);
    EXPECT_EQ(value->offset, Vec2(1.5f, -2.0f));
    EXPECT_EQ(value->size, Vec3(1, 2, 3));
    ExpectNear(value->turn, QuatFromEulerDegrees({30, 45, 60}));
    EXPECT_EQ(value->gait, Gait::Running);
    EXPECT_EQ(value->weights, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(value->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(value->gaits, (std::vector<Gait>{Gait::Idle, Gait::Walking}));
    EXPECT_EQ(value->points, (std::vector<Vec3>{Vec3(0), Vec3(1)}));

    SceneObject* child = root->Find("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(value->target.Get(), child);
    EXPECT_EQ(value->peer.Get(), value);
    ASSERT_EQ(value->targets.size(), 3u);
    EXPECT_EQ(value->targets[0].Get(), child);
    EXPECT_EQ(value->targets[1].Get(), root->Find("Child/Grandchild"));
    // An empty entry keeps its place in the list, which is why the size is 3 though only two
    // entries lead to objects.
    EXPECT_FALSE(value->targets[2]);
    EXPECT_EQ(value->spawn.Name(), "Cell");
    EXPECT_EQ(value->spawn.Get(), context.Load("Cell").Get());
    EXPECT_EQ(value->mesh.Name(), "Sphere");
    // 2 is the value the context's mesh lookup returns for "Sphere".
    EXPECT_EQ(value->mesh.Get(), 2);

    // The object's own settings.
    EXPECT_EQ(root->Layer(), 8);
    EXPECT_EQ(root->LocalPosition(), Vec3(1, 2, 3));
    ExpectNear(root->LocalRotation(), QuatFromEulerDegrees({0, 90, 0}));
    EXPECT_EQ(root->LocalScale(), Vec3(2));
    // Only Child is switched off. Grandchild keeps its own flag, yet counts as inactive because an
    // ancestor is off.
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_TRUE(child->Find("Grandchild")->ActiveSelf());
    EXPECT_FALSE(child->Find("Grandchild")->ActiveInHierarchy());
}

TEST_F(FieldKindTest, AlternativeSpellingsOfValues) {
    struct Case {
        const char* fields;
        std::function<void(const Sampler&)> check;
    };
    const Case cases[] = {
        {R"("tint": "#102030")",
         [](const Sampler& s) {
             // Hex 10, 20 and 30 are 16, 32 and 48; without a fourth pair of digits alpha is 1.
             EXPECT_EQ(s.tint, (Color{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}));
         }},
        {R"("tint": "#a0B0c0d0")",
         [](const Sampler& s) {
             // Hex d0 is 208. The mixed case of the digits must make no difference.
             EXPECT_FLOAT_EQ(s.tint.a, 208 / 255.0f);
         }},
        {R"("tint": [0.1, 0.2, 0.3])",
         [](const Sampler& s) {
             EXPECT_EQ(s.tint, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
         }},
        {R"("tint": [0, 0, 0, 0])",
         [](const Sampler& s) {
             EXPECT_EQ(s.tint, (Color{0, 0, 0, 0}));
         }},
        {R"("count": 3.0)",
         [](const Sampler& s) {
             // A number written with a fraction of zero still counts as an integer; 1.5 is refused
             // in the table further down.
             EXPECT_EQ(s.count, 3);
         }},
        {R"("count": -2147483648)",
         [](const Sampler& s) {
             // The lowest 32-bit value is still accepted, while 2147483648, one above the highest,
             // is refused.
             EXPECT_EQ(s.count, INT32_MIN);
         }},
        {R"("ratio": 3)",
         [](const Sampler& s) {
             EXPECT_FLOAT_EQ(s.ratio, 3.0f);
         }},
        {R"("precise": 1e-300)",
         [](const Sampler& s) {
             // 1e-300 would become zero in a float, so this fails if a double field is ever read
             // by way of one.
             EXPECT_DOUBLE_EQ(s.precise, 1e-300);
         }},
        {R"("weights": [])",
         [](const Sampler& s) {
             EXPECT_TRUE(s.weights.empty());
         }},
        {R"("target": null, "spawn": null, "mesh": null)",
         [](const Sampler& s) {
             EXPECT_FALSE(s.target);
             EXPECT_FALSE(s.spawn);
             EXPECT_FALSE(s.mesh.IsSet());
         }},
        // A component's id stands for its object where an object is expected.
        {R"("id": "me", "target": "#me", "peer": "S")",
         [](const Sampler& s) {
             EXPECT_EQ(s.target.Get(), &s.Owner());
             EXPECT_EQ(s.peer.Get(), &s);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fields);
        std::string error;
        Sampler* sampler = SamplerWith(test.fields, &error);
        // The check dereferences the pointer, so a failed load has to end the test here.
        ASSERT_NE(sampler, nullptr) << error;
        test.check(*sampler);
    }
}

TEST_F(FieldKindTest, ValuesOfTheWrongShapeAreRefused) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    // Rows sit close to the border of what is accepted: "#12345" is one digit short, "#12345G" has
    // the right length but a letter that is not hex. In lists, the index in brackets names the
    // faulty element, counted from 0.
    const Case cases[] = {
        {R"("flag": 1)", "field 'flag': expected a boolean, got a number"},
        {R"("count": 1.5)", "field 'count': expected a 32-bit integer, got 1.5"},
        {R"("count": 2147483648)", "field 'count': expected a 32-bit integer, got 2147483648"},
        {R"("ratio": 1e300)", "field 'ratio': 1e+300 is out of range for a 32-bit float"},
        {R"("label": ["x"])", "field 'label': expected a string, got a list"},
        {R"("tint": "#12345")", "field 'tint': expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, "
                                "a]), got the string \"#12345\""},
        {R"("tint": "#12345G")", "got the string \"#12345G\""},
        {R"("tint": [1, 1])", "field 'tint': expected a colour"},
        {R"("offset": [1, 2, 3])", "field 'offset': expected a 2-vector [x, y], got a list"},
        {R"("size": [1, "2", 3])", "field 'size': expected a 3-vector [x, y, z], got a list"},
        {R"("turn": 90)", "field 'turn': expected Euler angles [x, y, z] in degrees, got a number"},
        {R"("gait": "Jogging")",
         "field 'gait': expected one of Idle, Walking, Running, got the string \"Jogging\""},
        {R"("gaits": ["Idle", 2])", "field 'gaits'[1]: expected one of Idle, Walking, Running, got a number"},
        {R"("points": [[0, 0, 0], [1, 1]])", "field 'points'[1]: expected a 3-vector"},
        {R"("target": "")", "field 'target': expected an object reference"},
        {R"("target": "#nobody")", "field 'target': no object or component has the id 'nobody'"},
        {R"("targets": ["S/Missing"])", "field 'targets'[0]: no object at the path 'S/Missing'"},
        {R"("spawn": 3)", "field 'spawn': expected a template name or null, got a number"},
        {R"("mesh": "Torus")", "field 'mesh': unknown mesh 'Torus'"},
        {R"("flag": true, "flag": false)", "component Sampler: the key 'flag' appears twice"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fields);
        std::string error;
        EXPECT_EQ(SamplerWith(test.fields, &error), nullptr);
        // Searches for a part of the message, so a row can quote just the telling piece, as the
        // "#12345G" one does.
        EXPECT_NE(error.find(test.expected), std::string::npos) << error;
    }
}

TEST(ComponentRegistryTest, DerivedTypesTakeInTheirBaseFieldsAndCountAsTheBase) {
    ComponentRegistry registry;
    RegisterContentTestComponents(registry);
    const ComponentTypeInfo* wall = registry.Find("WallCell");
    ASSERT_NE(wall, nullptr);
    // The base's fields come first, followed by the one that WallCell adds.
    EXPECT_EQ(wall->FieldNameList(), "size, model, onWall");
    EXPECT_TRUE(wall->IsA(typeid(Cell)));
    EXPECT_TRUE(wall->IsA(typeid(Component)));
    // The relation runs one way: a WallCell counts as a Cell, but not the reverse.
    EXPECT_FALSE(registry.Find("Cell")->IsA(typeid(WallCell)));
    EXPECT_EQ(registry.Find(typeid(WallCell)), wall);
    EXPECT_EQ(registry.NameOf(typeid(Holder)), "Holder");
    EXPECT_EQ(registry.NameOf(typeid(Component)), "furnish::Component");
    EXPECT_EQ(registry.Find("Nothing"), nullptr);
}

TEST(AssetDatabaseTest, KindsAreFoundByTypeAndNamed) {
    AssetDatabase assets;
    EXPECT_FALSE(assets.Find<TestMesh>("Cube"));
    Result<std::any> none = assets.Resolve(typeid(TestMesh), TestMesh::KIND_NAME, "Cube");
    // With no lookup registered for the kind, the error blames the missing kind and not the name.
    EXPECT_EQ(none.Error(), "no mesh assets are registered, so 'Cube' cannot be found");
    assets.RegisterKind<TestMesh>([](std::string_view name) -> std::optional<int> {
        return name == "Cube" ? std::optional<int>(4) : std::nullopt;
    });
    // The 4 can only come from the lookup registered just above.
    EXPECT_EQ(assets.Find<TestMesh>("Cube"), 4);
    EXPECT_FALSE(assets.Find<TestMesh>("Cone"));
}
