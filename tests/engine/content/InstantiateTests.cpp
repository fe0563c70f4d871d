/*
 * Exercises turning loaded templates into live scene objects: where an instance lands, how its
 * references are wired, which overrides nested templates take, when component hooks run and how
 * long the cache answers. The usual path is to load a template by name, instantiate it and inspect
 * the resulting tree through Find and GetComponent. Instances live in the context's scene, while
 * templates live in its resources. Tests that need a special or broken template write it into the
 * context's temporary folder, so the fixture files stay untouched.
 */
#include "tests/engine/content/ContentTestContext.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

using namespace furnish;
using namespace furnish::test;

namespace {

// Compares each component by itself with an absolute tolerance of 1e-4. This is for positions that
// pass through a rotation; placements copied straight from a template are compared exactly.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// The Sampler of a Cell instance's model, or null.
Sampler* ModelSampler(const SceneObject* cell) {
    const SceneObject* model = cell->Find("Model");
    return model ? model->GetComponent<Sampler>() : nullptr;
}

class InstantiateTest : public ::testing::Test {
protected:
    ContentTestContext context;
};

} // namespace

// Instantiates the same template twice, so a link that led into the template or into the other
// instance would show up as a wrong pointer.
TEST_F(InstantiateTest, ReferencesPointIntoTheirOwnInstance) {
    TemplateRef cell = context.Load("Cell");
    ASSERT_TRUE(cell);
    SceneObject* first = cell->Instantiate();
    SceneObject* second = cell->Instantiate();
    for (SceneObject* root : {first, second}) {
        auto* component = root->GetComponent<Cell>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->Model(), root->Find("Model"));
        // This link runs from the child back up to the root, the opposite direction of the Cell's
        // link to its model.
        EXPECT_EQ(root->Find("Model")->GetComponent<Sampler>()->target.Get(), root);
    }
    EXPECT_NE(first->Find("Model"), second->Find("Model"));
    // Changing one instance leaves the other, and the template, as they were.
    Sampler* firstModel = ModelSampler(first);
    Sampler* secondModel = ModelSampler(second);
    Sampler* thirdModel = ModelSampler(cell->Instantiate());
    ASSERT_TRUE(firstModel && secondModel && thirdModel);
    firstModel->label = "changed";
    EXPECT_EQ(secondModel->label, "plain");
    EXPECT_EQ(thirdModel->label, "plain");
}

TEST_F(InstantiateTest, NestedTemplatesTakeTheirOverrides) {
    TemplateRef room = context.Load("Room");
    ASSERT_TRUE(room);
    // Nobody asked for Cell by name: loading Room brings in the template it nests, and that goes
    // through the same cache.
    EXPECT_TRUE(context.resources.IsCached("Cell"));
    SceneObject* root = room->Instantiate();
    SceneObject* left = root->Find("Cells/Left");
    SceneObject* right = root->Find("Cells/Right");
    SceneObject* wall = root->Find("Wall");
    ASSERT_TRUE(left && right && wall);

    EXPECT_EQ(left->LocalPosition(), Vec3(-1, 0, 0));
    EXPECT_EQ(right->LocalPosition(), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(left->GetComponent<Cell>()->Size(), 2.0f);
    EXPECT_FLOAT_EQ(right->GetComponent<Cell>()->Size(), 1.0f);
    // Fields the override did not name keep the template's values and links.
    EXPECT_EQ(left->GetComponent<Cell>()->Model(), left->Find("Model"));

    const Sampler* leftModel = left->Find("Model")->GetComponent<Sampler>();
    const Sampler* rightModel = right->Find("Model")->GetComponent<Sampler>();
    EXPECT_EQ(leftModel->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(leftModel->target.Get(), wall) << "an override's reference is looked up in the outer file";
    EXPECT_EQ(leftModel->label, "plain");
    EXPECT_EQ(rightModel->tint, (Color{1, 1, 1, 1}));
    // Right has no override for this link, so it still leads to the root of its own instance,
    // whereas Left's was redirected to the wall.
    EXPECT_EQ(rightModel->target.Get(), right);
    // Overrides reach settings of the object itself, here its active flag, as well as component
    // fields.
    EXPECT_FALSE(left->Find("Model")->ActiveSelf());
    EXPECT_TRUE(right->Find("Model")->ActiveSelf());
    // An instance can carry children of its own after the template's.
    ASSERT_EQ(right->ChildCount(), 2u);
    // Index 0 is the template's own Model, so the added child comes at index 1.
    EXPECT_EQ(right->Child(1)->Name(), "Extra");

    const Holder* holder = root->GetComponent<Holder>();
    // References in the outer template can lead to components inside nested instances, singly or
    // in a list, and the list keeps its order.
    EXPECT_EQ(holder->cell.Get(), left->GetComponent<Cell>());
    ASSERT_EQ(holder->cells.size(), 2u);
    EXPECT_EQ(holder->cells[0].Get(), left->GetComponent<Cell>());
    EXPECT_EQ(holder->cells[1].Get(), right->GetComponent<Cell>());
    ASSERT_NE(wall->GetComponent<WallCell>(), nullptr);
    EXPECT_EQ(holder->wall.Get(), wall->GetComponent<WallCell>());
    EXPECT_TRUE(wall->GetComponent<WallCell>()->OnWall());
    EXPECT_FLOAT_EQ(wall->GetComponent<WallCell>()->Size(), 3.0f);
}

TEST_F(InstantiateTest, PlacementUnderAParentAndInTheWorld) {
    TemplateRef sampler = context.Load("Sampler");
    ASSERT_TRUE(sampler);
    SceneObject* parent = context.Create("Parent");
    // The parent is both moved and turned, so that local and world values differ and a mix-up of
    // the two cannot pass.
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});

    // Under a parent the template's own placement stays local.
    SceneObject* child = sampler->Instantiate(parent);
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(child->GetScene(), context.scene);
    EXPECT_EQ(child->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(child->LocalScale(), Vec3(2));
    // With the parent turned 90 degrees about Y, local +X points along world -Z and local +Z along
    // world +X, so (1, 2, 3) lands at (13, 2, -1).
    ExpectNear(child->Position(), parent->TransformPoint({1, 2, 3}));

    // Without a parent it becomes a root of the active scene at its own placement.
    SceneObject* root = sampler->Instantiate();
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->GetScene(), context.scene);
    EXPECT_EQ(root->Position(), Vec3(1, 2, 3));

    // With a pose, the pose is the world one; the scale stays the template's.
    const Quat turn = QuatFromEulerDegrees({0, 45, 0});
    // If the pose were wrongly taken as local, the object would end up at (8, 1, -5) instead of
    // (5, 1, -2).
    SceneObject* posed = sampler->Instantiate(parent, {5, 1, -2}, turn);
    ExpectNear(posed->Position(), {5, 1, -2});
    EXPECT_NEAR(std::abs(glm::dot(posed->Rotation(), turn)), 1.0f, 1e-5f);
    EXPECT_EQ(posed->LocalScale(), Vec3(2));

    // Into a scene that is not the active one.
    Scene* other = context.engine.Scenes().CreateScene("Other");
    EXPECT_EQ(sampler->Instantiate(*other)->GetScene(), other);
}

TEST_F(InstantiateTest, FirstHooksSeeEveryFieldAndReference) {
    TemplateRef probe = context.Load("Probe");
    ASSERT_TRUE(probe);
    SceneObject* root = probe->Instantiate();
    const Probe* seen = root->GetComponent<Probe>();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->initialised);
    EXPECT_TRUE(seen->sawScene);
    // The probe noted this while its hook ran, so the check tells what was wired at that moment
    // and not merely afterwards.
    EXPECT_EQ(seen->seenTarget, "Probe/Late");
    // The Sampler below initialises after the probe, but its fields were set before any hook ran.
    EXPECT_EQ(seen->seenOtherLabel, "wired");

    // A detached instance runs no hook until it is attached.
    std::unique_ptr<SceneObject> detached = probe->InstantiateDetached();
    const Probe* waiting = detached->GetComponent<Probe>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->initialised);
    // Attach takes over ownership, but the object stays at its address, so the waiting pointer is
    // still valid on the next line.
    SceneObject::Attach(std::move(detached), nullptr, context.scene);
    EXPECT_TRUE(waiting->initialised);
}

// Here one instantiation runs inside another: the footprint's hook creates its cells while the
// footprint itself is being brought to life.
TEST_F(InstantiateTest, AHookCanInstantiateTheTemplateItsFieldNames) {
    TemplateRef footprint = context.Load("DimensionsCell_Object");
    ASSERT_TRUE(footprint);
    SceneObject* root = footprint->Instantiate();
    // Stops the test on a wrong count, since the loop below asks for the children by index.
    ASSERT_EQ(root->ChildCount(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        SceneObject* cell = root->Child(index);
        EXPECT_EQ(cell->Name(), "Cell");
        // The cells stand one unit apart along X, at 0, 1 and 2.
        EXPECT_EQ(cell->LocalPosition(), Vec3(static_cast<float>(index), 0, 0));
        EXPECT_EQ(cell->GetComponent<Cell>()->Model(), cell->Find("Model"));
    }
    const Footprint* component = root->GetComponent<Footprint>();
    EXPECT_EQ(component->ValidColor(), (Color{0, 1, 0, 0.5f}));
    EXPECT_FLOAT_EQ(component->InvalidColor().a, 128.0f / 255.0f);
}

TEST_F(InstantiateTest, DisabledComponentsAndInactiveObjectsWaitForActivation) {
    // Covers both ways of being off: the root is active but its component is disabled, while the
    // child's component is enabled on an inactive object.
    context.folder.Write("templates/Quiet.json", R"({
        "name": "Quiet",
        "components": [{"type": "Probe", "enabled": false}],
        "children": [{"name": "Off", "active": false, "components": [{"type": "Probe"}]}]
    })");
    TemplateRef quiet = context.Load("Quiet");
    ASSERT_TRUE(quiet);
    SceneObject* root = quiet->Instantiate();
    Probe* own = root->GetComponent<Probe>();
    Probe* below = root->Find("Off")->GetComponent<Probe>();
    // Both initialise on creation, neither counts as active.
    EXPECT_TRUE(own->initialised);
    EXPECT_TRUE(below->initialised);
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(own->IsActiveAndEnabled());
    EXPECT_FALSE(below->IsActiveAndEnabled());
    root->Find("Off")->SetActive(true);
    // Activating the object is enough here, because its component was enabled all along and its
    // parent is active.
    EXPECT_TRUE(below->IsActiveAndEnabled());
}

TEST_F(InstantiateTest, EmptyReferenceLogsInsteadOfInstantiating) {
    // The capture has to exist before the call whose message it is to catch.
    ScopedLogCapture log;
    SceneObject* parent = context.Create("Holder");
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(Instantiate(TemplateRef(), parent, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "cannot instantiate an empty template reference under Holder"));
    EXPECT_EQ(parent->ChildCount(), 0u);
}

TEST_F(InstantiateTest, TemplatesAreLoadedOnceAndSharedByName) {
    TemplateRef first = context.Load("Room");
    // Two entries from one load: Room and the Cell nested in it.
    EXPECT_EQ(context.resources.CachedCount(), 2u);
    // A later change to the file is not seen: the cache answers.
    context.folder.Write("templates/Room.json", "broken");
    TemplateRef again = context.Load("Room");
    EXPECT_EQ(first, again);
    // A reference keeps its template usable after the cache forgets it.
    context.resources.ClearCache();
    EXPECT_FALSE(context.resources.IsCached("Room"));
    // The held reference still yields the nested cells too, though the cache is empty and the file
    // on disk is no longer readable as a template.
    EXPECT_NE(first->Instantiate()->Find("Cells/Left"), nullptr);
    // With the cache emptied the file is read again, and its text is not JSON. The same call
    // succeeded above only because the cache answered.
    EXPECT_FALSE(context.resources.LoadTemplate("Room"));
}
