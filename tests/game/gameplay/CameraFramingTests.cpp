// The game camera at every screen shape: the fit itself, checked through a
// real camera's projection, and the game's own rooms as it ships them, each
// seen in both views at phone, tablet and landscape sizes with nothing of the
// room off screen or under the interface.

#include "tests/support/FreshGameState.h"
#include "tests/support/SceneTestContext.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameContent.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CameraFit.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gameplay/LevelsController.h"
#include "game/gui/GUIManager.h"
#include "game/gui/GUIScreen.h"
#include "game/gui/ScreenMargin.h"
#include "game/persistence/Saves.h"
#include "game/room/RoomDesignObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

constexpr float EDGE = 2e-3f; // of the screen: how close to the area's edge a fitted point may come

std::vector<Vec3> BoxCorners(Vec3 low, Vec3 high) {
    std::vector<Vec3> corners;
    for (int corner = 0; corner < 8; ++corner) {
        corners.emplace_back((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                             (corner & 4) ? high.z : low.z);
    }
    return corners;
}

struct ScreenShape {
    int width;
    int height;
};

// 9:21, 9:16, 3:4, 4:3, 16:9 and 21:9.
const ScreenShape SHAPES[] = {{540, 1260}, {720, 1280}, {768, 1024}, {1024, 768}, {1280, 720}, {1260, 540}};

TEST(CameraFit, EveryPointLandsInTheAreaAndTheTighterDirectionTouchesBothEdges) {
    SceneTestContext context;
    FreshGameState::Reset();
    SceneObject* node = context.Create("Camera");
    Camera* camera = node->AddComponent<Camera>();
    // A room-like box with a spot in front of it, and a thin flat slab.
    std::vector<Vec3> room = BoxCorners({-2.5f, -0.2f, -2.5f}, {2.6f, 2.4f, 2.6f});
    room.push_back({0.0f, 0.0f, -3.8f});
    const std::vector<Vec3> slab = BoxCorners({-4.0f, 0.0f, -1.0f}, {4.0f, 0.1f, 1.0f});
    const struct {
        const char* what;
        Vec3 euler;
        const std::vector<Vec3>& points;
    } views[] = {
        {"diagonal", {48, 45, 0}, room}, {"top-down", {90, 0, 0}, room}, {"low side", {20, -30, 0}, slab}};
    const ScreenArea areas[] = {
        {{0, 0}, {1, 1}}, {{0.05f, 0.25f}, {0.95f, 0.8f}}, {{0.3f, 0.05f}, {0.75f, 0.95f}}};

    for (const auto& view : views) {
        for (const ScreenShape shape : SHAPES) {
            for (const ScreenArea& area : areas) {
                SCOPED_TRACE(::testing::Message()
                             << view.what << " at " << shape.width << "x" << shape.height << ", area "
                             << area.min.x << "," << area.min.y << " to " << area.max.x << "," << area.max.y);
                Screen::SetSize(shape.width, shape.height);
                const Quat rotation = QuatFromEulerDegrees(view.euler);
                const std::optional<Vec3> position = FitCameraPosition(
                    view.points, rotation, {camera->FieldOfView(), camera->Aspect(), camera->NearClipPlane()},
                    area);
                ASSERT_TRUE(position);
                node->SetLocalPosition(*position);
                node->SetLocalRotation(rotation);

                Vec2 low(1e9f);
                Vec2 high(-1e9f);
                for (const Vec3& point : view.points) {
                    const Vec3 screen = camera->WorldToScreenPoint(point);
                    ASSERT_GT(screen.z, camera->NearClipPlane());
                    const Vec2 fraction = Vec2(screen) / Screen::Size();
                    low = glm::min(low, fraction);
                    high = glm::max(high, fraction);
                }
                EXPECT_GE(low.x, area.min.x - EDGE);
                EXPECT_GE(low.y, area.min.y - EDGE);
                EXPECT_LE(high.x, area.max.x + EDGE);
                EXPECT_LE(high.y, area.max.y + EDGE);
                // As close as the area allows: across or up the screen, the points span it.
                const bool spansWidth = low.x < area.min.x + EDGE && high.x > area.max.x - EDGE;
                const bool spansHeight = low.y < area.min.y + EDGE && high.y > area.max.y - EDGE;
                EXPECT_TRUE(spansWidth || spansHeight)
                    << low.x << "," << low.y << " to " << high.x << "," << high.y;
            }
        }
    }
}

TEST(CameraFit, KeepsOutsideTheNearPlaneAndRefusesWhatCannotBeFitted) {
    const std::vector<Vec3> speck = {{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}};
    const Quat rotation = QuatFromEulerDegrees({90, 0, 0});
    // A speck would fill the screen from a hair's breadth; the camera stays a near plane away.
    const std::optional<Vec3> position = FitCameraPosition(speck, rotation, {60.0f, 0.5f, 2.0f}, {});
    ASSERT_TRUE(position);
    EXPECT_NEAR(position->y, 2.01f, 1e-4f) << "the nearest point lies 0.01 above the origin";

    EXPECT_FALSE(FitCameraPosition({}, rotation, {60.0f, 0.5f, 0.3f}, {}));
    EXPECT_FALSE(FitCameraPosition(speck, rotation, {60.0f, 0.5f, 0.3f}, {{0.6f, 0.0f}, {0.4f, 1.0f}}));
    EXPECT_FALSE(FitCameraPosition(speck, rotation, {0.0f, 0.5f, 0.3f}, {}));
}

// The game scene of the shipped content, as the game runs it.
class ShippedRoomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(content.PrepareRun(context.engine.Scenes()));
        auto load = context.engine.Scenes().LoadSceneAsync("Game_Scene", LoadSceneMode::Single);
        for (int frame = 0; frame < 600 && !load->IsDone(); ++frame) {
            context.RunFrames();
        }
        ASSERT_TRUE(load->IsDone() && load->Succeeded());
        context.RunFrames();
        gameplay = GameplayController::Instance();
        ASSERT_NE(gameplay, nullptr);
    }

    // Runs frames until the camera has stood still for a frame.
    void Settle() {
        const SceneObject& node = GameCamera::FindCamera()->Owner();
        for (int frame = 0; frame < 600; ++frame) {
            const Vec3 position = node.Position();
            const Quat rotation = node.Rotation();
            context.RunFrames();
            if (node.Position() == position && node.Rotation() == rotation) {
                return;
            }
        }
        ADD_FAILURE() << "the camera never came to rest";
    }

    // Points along every edge of what the room draws, items aside, and of the spot where the
    // box stands and the largest item comes out of it.
    std::vector<Vec3> RoomOutline() const {
        std::vector<RendererComponent*> renderers;
        gameplay->CurrentRoom()->GetComponentsInChildren(renderers);
        std::vector<Vec3> outline;
        const auto addEdges = [&outline](Vec3 low, Vec3 high) {
            const std::vector<Vec3> corners = BoxCorners(low, high);
            for (int a = 0; a < 8; ++a) {
                for (int b = a + 1; b < 8; ++b) {
                    if (__builtin_popcount(static_cast<unsigned>(a ^ b)) != 1) {
                        continue; // not an edge of the box
                    }
                    for (int step = 0; step <= 4; ++step) {
                        outline.push_back(glm::mix(corners[a], corners[b], step / 4.0f));
                    }
                }
            }
        };
        for (const RendererComponent* renderer : renderers) {
            const AxisBox bounds = renderer->WorldBounds();
            addEdges(bounds.Min(), bounds.Max());
        }
        // The bed, the largest item, comes out turned either way.
        const Vec3 spawn = gameplay->ObjectFinalSpawnTransform()->Position();
        addEdges(spawn - Vec3(1.0f, 0.0f, 1.0f), spawn + Vec3(1.0f, 0.6f, 1.0f));
        return outline;
    }

    // Screen rectangles of what the interface draws now, but for full-screen layers (shades),
    // invisible graphics, the celebrations that fly over the room for a moment and the first
    // level's prompts, which point into the room on purpose.
    struct Drawn {
        Rect rect;
        std::string path;
    };
    std::vector<Drawn> DrawnInterface() const {
        std::vector<Drawn> rects;
        std::vector<Graphic*> graphics;
        GUIManager::Instance()->RootCanvas()->CollectGraphics(graphics);
        const Vec2 screen = Screen::Size();
        for (const Graphic* graphic : graphics) {
            const RectTransform* element = graphic->Element();
            if (!element || graphic->GetColor().a < 0.02f ||
                graphic->Owner().Path().starts_with("Canvas/Effects/") ||
                graphic->Owner().Path().starts_with("Canvas/GameScreen/Onboarding/")) {
                continue;
            }
            const Rect rect = element->ScreenRect();
            if (rect.size.x * rect.size.y > 0.5f * screen.x * screen.y) {
                continue;
            }
            rects.push_back({rect, graphic->Owner().Path()});
        }
        return rects;
    }

    // Whether every point of the room shows on screen, clear of the interface.
    void ExpectRoomInClearView(const std::string& what) {
        const Camera* camera = GameCamera::FindCamera();
        const std::vector<Drawn> interface = DrawnInterface();
        ASSERT_FALSE(interface.empty());
        int offScreen = 0;
        int covered = 0;
        std::string coveredBy;
        for (const Vec3& point : RoomOutline()) {
            const Vec3 screen = camera->WorldToScreenPoint(point);
            const Vec2 pixel(screen);
            if (screen.z <= 0.0f || pixel.x < 0.0f || pixel.y < 0.0f || pixel.x > Screen::Size().x ||
                pixel.y > Screen::Size().y) {
                ++offScreen;
            } else if (auto over =
                           std::find_if(interface.begin(), interface.end(),
                                        [pixel](const Drawn& drawn) { return drawn.rect.Contains(pixel); });
                       over != interface.end()) {
                ++covered;
                coveredBy = over->path;
            }
        }
        EXPECT_EQ(offScreen, 0) << what << ": points of the room off screen";
        EXPECT_EQ(covered, 0) << what << ": points of the room under the interface (" << coveredBy << ")";
    }

    MemoryKeyValueStore store;
    FreshGameState state{store};
    GameContent content{GAME_CONTENT_DIR};
    SceneTestContext context;
    Physics physics{context.engine};
    GameplayController* gameplay = nullptr;
};

TEST_F(ShippedRoomsTest, EveryRoomShowsWholeAndClearOfTheInterfaceInBothViewsAtEveryScreenShape) {
    // One level of each room.
    std::vector<int> levels;
    std::set<std::string> rooms;
    for (int level = 1; level <= gameplay->LevelsController()->LevelCount(); ++level) {
        Saves::CurrentLevel().SetValue(level);
        if (rooms.insert(gameplay->LevelsController()->GetCurrentLevelSettings()->RoomObject().Name())
                .second) {
            levels.push_back(level);
        }
    }
    ASSERT_FALSE(levels.empty());

    for (const int level : levels) {
        Saves::CurrentLevel().SetValue(level);
        gameplay->CreateLevel();
        context.RunFrames();
        const std::string room = gameplay->CurrentRoom()->Name();
        // The screen changes shape under the running level, as a window is resized or a phone
        // turned.
        for (const ScreenShape shape : SHAPES) {
            Screen::SetSize(shape.width, shape.height);
            const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
            gameplay->CreateLevel();
            Settle();
            ExpectRoomInClearView(room + " behind the main screen at " + size);

            gameplay->MainScreenOnHide();
            // Ready shows once every item is placed; it takes its place from the start.
            GameEvents::OnAllInteriorsPlaced.Raise();
            for (const GameCameraMode mode : {GameCameraMode::three_dem, GameCameraMode::two_dem}) {
                gameplay->CameraController()->SetMode(mode);
                Settle();
                ExpectRoomInClearView(room +
                                      (mode == GameCameraMode::two_dem ? " from above" : " in perspective") +
                                      " at " + size);
            }
        }
    }
}

} // namespace

TEST_F(ShippedRoomsTest, TheInterfaceStandsInSideColumnsOnALandscapeScreenAndReturnsWhenUpright) {
    SceneObject* canvas = &GUIManager::Instance()->RootCanvas()->Owner();
    const RectTransform* picker = canvas->Find("GameScreen/DesignPicker")->GetComponent<RectTransform>();
    const RectTransform* ready = canvas->Find("GameScreen/ReadyButton")->GetComponent<RectTransform>();
    ASSERT_FALSE(ready->Owner().ActiveInHierarchy()) << "Ready waits hidden, behind the main screen";

    Screen::SetSize(1280, 720);
    context.RunFrames();
    // The picker stands upright at the right edge, and so does the hidden Ready button.
    const Rect upright = picker->ScreenRect();
    EXPECT_GT(upright.min.x, 0.75f * 1280.0f);
    EXPECT_GT(upright.size.y, 2.0f * upright.size.x);
    EXPECT_GT(ready->ScreenRect().min.x, 0.7f * 1280.0f);
    ScreenInsets insets = ScreenMargin::CollectInsets();
    EXPECT_EQ(insets.top, 0.0f);
    EXPECT_EQ(insets.bottom, 0.0f);
    EXPECT_GT(insets.left, 0.0f);
    EXPECT_GT(insets.right, 0.0f);

    Screen::SetSize(720, 1280);
    context.RunFrames();
    // Back in the bottom bar, lying across the screen's middle.
    const Rect lying = picker->ScreenRect();
    EXPECT_NEAR(lying.Center().x, 360.0f, 1.0f);
    EXPECT_LT(lying.Max().y, 0.3f * 1280.0f);
    EXPECT_GT(lying.size.x, 2.0f * lying.size.y);
    insets = ScreenMargin::CollectInsets();
    EXPECT_EQ(insets.left, 0.0f);
    EXPECT_EQ(insets.right, 0.0f);
    EXPECT_GT(insets.top, 0.0f);
    EXPECT_GT(insets.bottom, 0.0f);
}
