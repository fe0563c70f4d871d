#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/BakedFont.h"
#include "engine/render/SameBits.h"
#include "engine/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace furnish {

namespace {

constexpr std::size_t OPAQUE = 0;
constexpr std::size_t TRANSLUCENT = 1;
constexpr GLint SHADOW_TEXTURE_UNIT = 0;
constexpr GLint FONT_TEXTURE_UNIT = 1;
constexpr GLint PICTURE_TEXTURE_UNIT = 2;

// Colours arrive in sRGB; the lit shaders work in linear light.
Vec3 ToLinear(const Color& color) {
    return glm::pow(Vec3(color.r, color.g, color.b), Vec3(2.2f));
}

// The world box of a mesh's bounds under a matrix.
AxisBox TransformBounds(const AxisBox& bounds, const Mat4& world) {
    const glm::mat3 linear(world);
    const glm::mat3 absolute(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
    return {Vec3(world * Vec4(bounds.center, 1.0f)), absolute * bounds.extents};
}

// The source with the defines inserted right after its #version line, which must stay first.
std::string WithDefines(std::string_view source, std::string_view defines) {
    const std::size_t firstLineEnd = source.find('\n') + 1;
    return std::string(source.substr(0, firstLineEnd)) + std::string(defines) +
           std::string(source.substr(firstLineEnd));
}

// The longest side of a box.
float LargestSide(const AxisBox& box) {
    return 2.0f * std::max({box.extents.x, box.extents.y, box.extents.z});
}

// Opaque draws are ordered near to far in this many bands; inside a band draws of one mesh
// share an instanced call. More bands reject more hidden pixels early, fewer make fewer calls.
constexpr std::uint32_t OPAQUE_BANDS = 4;

// After this many frames in which nothing changed, casters the shadow map singled out as
// moving (an item that was dragged and dropped) are folded back into its static layer, and
// the draws left out of the view cache are drawn into it.
constexpr int SETTLE_FRAMES = 10;

// Pixels of the target inside a rectangle of device coordinates, rounded outwards with a
// pixel to spare for rasterisation at the edges.
PixelRect PixelRectOf(const Vec4& device, const RenderTarget& target) {
    const float width = static_cast<float>(target.width);
    const float height = static_cast<float>(target.height);
    const int left = std::max(0, static_cast<int>(std::floor((device.x * 0.5f + 0.5f) * width)) - 1);
    const int bottom = std::max(0, static_cast<int>(std::floor((device.y * 0.5f + 0.5f) * height)) - 1);
    const int right =
        std::min(target.width, static_cast<int>(std::ceil((device.z * 0.5f + 0.5f) * width)) + 1);
    const int top =
        std::min(target.height, static_cast<int>(std::ceil((device.w * 0.5f + 0.5f) * height)) + 1);
    return {left, bottom, right - left, top - bottom};
}

// The smallest rectangle holding both (min x, min y, max x, max y).
Vec4 Union(const Vec4& a, const Vec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool Overlap(const Vec4& a, const Vec4& b) {
    return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
}

// Whether a rectangle of pixels (min x, min y, max x, max y) reaches into a pixel rectangle.
bool OverlapsPixels(const Vec4& bounds, const PixelRect& rect) {
    return !rect.Empty() && bounds.x < static_cast<float>(rect.x + rect.width) &&
           static_cast<float>(rect.x) < bounds.z && bounds.y < static_cast<float>(rect.y + rect.height) &&
           static_cast<float>(rect.y) < bounds.w;
}

constexpr Vec4 NO_RECTANGLE{1e30f, 1e30f, -1e30f, -1e30f};

bool SameSprite(const SpriteDraw& a, const SpriteDraw& b) {
    return SameBits(a.world, b.world) && SameBits(a.size, b.size) && SameBits(a.color, b.color) &&
           a.pattern == b.pattern && a.orientation == b.orientation &&
           SameBits(a.hiddenOpacity, b.hiddenOpacity);
}

void Merge(AxisBox& into, const AxisBox& box, bool& empty) {
    if (empty) {
        into = box;
        empty = false;
        return;
    }
    into = AxisBox::FromMinMax(glm::min(into.Min(), box.Min()), glm::max(into.Max(), box.Max()));
}

} // namespace

Renderer::LitUniforms Renderer::LitUniformsOf(const GlProgram& program) {
    return {program.Uniform("uViewProjection"), program.Uniform("uLightViewProjection"),
            program.Uniform("uLightDirection"), program.Uniform("uShadowNormalOffset"),
            program.Uniform("uLightColor"),     program.Uniform("uAmbientSky"),
            program.Uniform("uAmbientGround"),  program.Uniform("uCameraPosition"),
            program.Uniform("uShadowMap"),      program.Uniform("uShadowStrength"),
            program.Uniform("uShadowStep")};
}

Result<std::unique_ptr<Renderer>> Renderer::Create(const MeshLibrary& meshes, const PictureAtlas& pictures,
                                                   RendererSettings settings) {
    std::unique_ptr<Renderer> renderer(new Renderer(meshes, pictures, settings));
    const Result<void> compiled = renderer->CompilePrograms();
    if (!compiled.IsOk()) {
        return Failure{compiled.Error()};
    }
    renderer->CreateTextures();
    renderer->_shadowMap = std::make_unique<ShadowMap>(settings.shadowMapSize);
    renderer->_sprites = std::make_unique<SpriteBatch>();
    renderer->_ui = std::make_unique<UiBatch>(DefaultFont());
    renderer->_gpuMeshes.PrepareAll();
    return renderer;
}

Renderer::Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings)
    : _meshes(meshes), _pictures(pictures), _settings(settings), _gpuMeshes(meshes) {}

Renderer::~Renderer() {
    glDeleteTextures(1, &_fontTexture);
    glDeleteTextures(1, &_pictureTexture);
}

Result<void> Renderer::CompilePrograms() {
    for (const ShaderDefinition& definition : ShaderLibrary::All()) {
        Result<GlProgram> program =
            GlProgram::Compile(definition.name, definition.vertexSource, definition.fragmentSource);
        if (!program.IsOk()) {
            return Failure{program.Error()};
        }
        _programs.push_back(std::move(program.Value()));
    }
    for (const ShaderDefinition& definition : ShaderLibrary::All()) {
        const std::size_t index = static_cast<std::size_t>(&definition - ShaderLibrary::All().data());
        const GlProgram& program = _programs[index];
        glUseProgram(program.Handle());
        switch (definition.kind) {
        case ShaderKind::LitOpaque:
        case ShaderKind::LitTranslucent: {
            const std::size_t which = definition.kind == ShaderKind::LitOpaque ? OPAQUE : TRANSLUCENT;
            _lit[which][0] = LitUniformsOf(program);
            _litPrograms[which][0] = program.Handle();
            if (const Result<void> receiver = CompileReceiverVariant(definition, which); !receiver.IsOk()) {
                return receiver;
            }
            break;
        }
        case ShaderKind::Sprite:
            _spriteProgram = program.Handle();
            _spriteViewProjection = program.Uniform("uViewProjection");
            _spriteHiddenPass = program.Uniform("uHiddenPass");
            break;
        case ShaderKind::UserInterface: {
            _uiProgram = program.Handle();
            _uiScreenSize = program.Uniform("uScreenSize");
            Result<GlProgram> pictures =
                GlProgram::Compile(definition.name, definition.vertexSource,
                                   WithDefines(definition.fragmentSource, ShaderSources::PICTURES_DEFINE));
            if (!pictures.IsOk()) {
                return Failure{pictures.Error() + " (pictures)"};
            }
            _uiPictures = std::move(pictures.Value());
            glUseProgram(_uiPictures.Handle());
            _uiPicturesScreenSize = _uiPictures.Uniform("uScreenSize");
            glUniform1i(_uiPictures.Uniform("uPictures"), PICTURE_TEXTURE_UNIT);
            break;
        }
        case ShaderKind::Text:
            _textProgram = program.Handle();
            _textScreenSize = program.Uniform("uScreenSize");
            glUniform1i(program.Uniform("uFontAtlas"), FONT_TEXTURE_UNIT);
            break;
        case ShaderKind::ShadowDepth:
            _shadowProgram = program.Handle();
            _depthViewProjection = program.Uniform("uViewProjection");
            break;
        }
    }
    glUseProgram(0);
    return {};
}

Result<void> Renderer::CompileReceiverVariant(const ShaderDefinition& definition, std::size_t which) {
    std::string defines(ShaderSources::RECEIVES_SHADOW_DEFINE);
    if (_settings.shadowFilter == ShadowFilter::Soft) {
        defines += ShaderSources::SOFT_SHADOWS_DEFINE;
    } else if (_settings.shadowFilter == ShadowFilter::Paired) {
        defines += ShaderSources::PAIRED_SHADOWS_DEFINE;
    }
    Result<GlProgram> program =
        GlProgram::Compile(definition.name, WithDefines(definition.vertexSource, defines),
                           WithDefines(definition.fragmentSource, defines));
    if (!program.IsOk()) {
        return Failure{program.Error() + " (shadow receiver)"};
    }
    _receiverLit[which] = std::move(program.Value());
    glUseProgram(_receiverLit[which].Handle());
    _lit[which][1] = LitUniformsOf(_receiverLit[which]);
    _litPrograms[which][1] = _receiverLit[which].Handle();
    glUniform1i(_lit[which][1].shadowMap, SHADOW_TEXTURE_UNIT);
    return {};
}

void Renderer::CreateTextures() {
    const BakedFont& font = DefaultFont();
    glGenTextures(1, &_fontTexture);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth, font.atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenTextures(1, &_pictureTexture);
    glBindTexture(GL_TEXTURE_2D, _pictureTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    UploadPicturesIfChanged();
}

void Renderer::UploadPicturesIfChanged() {
    if (_pictures.Revision() == _pictureRevision) {
        return;
    }
    const Image& pixels = _pictures.Pixels();
    glBindTexture(GL_TEXTURE_2D, _pictureTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    _pictureRevision = _pictures.Revision();
}

void Renderer::SetFrontFace(const Mat4& view, bool mirrored) {
    // A mirroring matrix (the view's z flip, a negative scale) turns outward
    // triangles clockwise on screen.
    const bool viewMirrors = glm::determinant(glm::mat3(view)) < 0.0f;
    const GLenum wanted = viewMirrors != mirrored ? GL_CW : GL_CCW;
    if (wanted != _frontFace) {
        glFrontFace(wanted);
        _frontFace = wanted;
    }
}

void Renderer::ClassifyDraws(const RenderList& list, const FrameState& frame, AxisBox& casterBounds) {
    _opaque.clear();
    _casterKeys.clear();
    _translucent.clear();
    _casters.Clear();
    _casters.SetLight(list.light.direction);
    _snapshot.Clear();
    bool noReceivers = true;
    _bounds.resize(list.meshes.size());
    _screenRects.assign(list.meshes.size(), NO_RECTANGLE);
    _casterDraws.clear();
    bool empty = true;
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& draw = list.meshes[i];
        if (!draw.mesh.IsValid() || draw.mesh.index >= _meshes.Count()) {
            if (!_warnedMissingMesh) {
                Log::Warning("render list draw {} names a mesh the library does not have; it is skipped", i);
                _warnedMissingMesh = true;
            }
            _snapshot.Add(draw, UINT32_MAX);
            continue;
        }
        _snapshot.Add(draw, _meshes.Revision(draw.mesh));
        const AxisBox bounds = TransformBounds(_meshes.Get(draw.mesh).bounds, draw.world);
        _bounds[i] = bounds;
        _screenRects[i] = DrawOrder::ScreenRectangle(frame.viewProjection, bounds);
        const bool mirrored = glm::determinant(glm::mat3(draw.world)) < 0.0f;
        const MeshHandle detail = DetailOnScreen(draw.mesh, bounds, frame);
        if (draw.receivesShadow) {
            Merge(_receiverBounds, bounds, noReceivers);
        }
        _hasReceivers = !noReceivers;
        if (draw.castsShadow) {
            Merge(casterBounds, bounds, empty);
            _casterKeys.push_back({LargestSide(bounds), false, draw.mesh.index, mirrored, i,
                                   static_cast<std::uint32_t>(_casters.Count())});
            _casters.Add(draw.mesh.index, _meshes.Revision(draw.mesh), draw.world);
            _casterDraws.push_back(i);
            ++_stats.shadowCasters;
        }
        if (ShaderLibrary::Get(draw.material.shader).kind == ShaderKind::LitTranslucent) {
            // Nothing to blend; skipping it also keeps its depth from hiding what lies behind.
            if (draw.material.baseColor.a * draw.material.alpha <= 0.0f) {
                continue;
            }
            const float depth = -(frame.view * Vec4(bounds.center, 1.0f)).z;
            _translucent.push_back(
                {depth, 0, draw.receivesShadow, detail.index, mirrored, i, _screenRects[i]});
        } else {
            _opaque.push_back({DrawOrder::FarthestDepth(frame.view, bounds), 0, draw.receivesShadow,
                               detail.index, mirrored, i, _screenRects[i]});
        }
    }
    DrawOrder::NearToFarInBands(_opaque, OPAQUE_BANDS);
    DrawOrder::BackToFrontInLayers(_translucent);
    _stats.translucentDraws = static_cast<int>(_translucent.size());
}

MeshHandle Renderer::DetailOnScreen(MeshHandle mesh, const AxisBox& bounds, const FrameState& frame) const {
    const float distance = frame.orthographic ? 1.0f : -(frame.view * Vec4(bounds.center, 1.0f)).z;
    // Closer than the bounds reach, the size on screen is unbounded.
    const float reach = glm::length(bounds.extents);
    if (distance <= reach) {
        return mesh;
    }
    return _meshes.DetailFor(mesh, LargestSide(bounds) * frame.pixelsPerUnit / distance);
}

void Renderer::AddRuns(const RenderList& list, const std::vector<DrawKey>& keys,
                       std::vector<InstanceRun>& runs) {
    const DrawKey* previous = nullptr;
    for (const DrawKey& key : keys) {
        const MeshDraw& draw = list.meshes[key.index];
        // The translucent shader reads the draw's opacity from the colour's alpha; the
        // solid one ignores it.
        Color color = draw.material.baseColor;
        color.a *= draw.material.alpha;
        const auto instance = static_cast<std::uint32_t>(_instances.Add(draw.world, color));
        if (previous == nullptr || previous->band != key.band || previous->receives != key.receives ||
            previous->mesh != key.mesh || previous->mirrored != key.mirrored) {
            runs.push_back({MeshHandle{key.mesh}, key.mirrored, key.receives, instance, 0, key.band});
        }
        ++runs.back().count;
        previous = &key;
    }
}

void Renderer::BuildInstances(const RenderList& list, bool withCasters, bool drawStaticLayer,
                              bool drawCache) {
    _instances.Clear();
    _runs.clear();
    _translucentRuns.clear();
    _casterRuns.clear();
    _cachedRuns.clear();
    _redrawRuns.clear();
    AddRuns(list, _opaque, _runs);
    _cachedTranslucentRuns.clear();
    if (drawCache) {
        AddRuns(list, _cachedOpaque, _cachedRuns);
        AddRuns(list, _cachedTranslucent, _cachedTranslucentRuns);
    }
    AddRuns(list, _redrawOpaque, _redrawRuns);
    AddRuns(list, _translucent, _translucentRuns);
    // The casters get their own instances only in frames that draw the map (only the
    // moving ones when the static layer holds), each in the version of its mesh that
    // suits its size in map texels.
    if (withCasters) {
        const float texelsPerUnit = 1.0f / _shadowMap->TexelWorldSize();
        for (CasterKey& key : _casterKeys) {
            key.mesh = _meshes.DetailFor(MeshHandle{key.mesh}, key.size * texelsPerUnit).index;
        }
        std::sort(_casterKeys.begin(), _casterKeys.end(), [](const CasterKey& a, const CasterKey& b) {
            return std::tie(a.moving, a.mesh, a.mirrored, a.index) <
                   std::tie(b.moving, b.mesh, b.mirrored, b.index);
        });
        for (const CasterKey& key : _casterKeys) {
            if (!key.moving && !drawStaticLayer) {
                continue;
            }
            const MeshDraw& draw = list.meshes[key.index];
            const auto instance =
                static_cast<std::uint32_t>(_instances.Add(draw.world, draw.material.baseColor));
            const std::uint32_t layer = key.moving ? 1 : 0;
            if (_casterRuns.empty() || _casterRuns.back().mesh.index != key.mesh ||
                _casterRuns.back().mirrored != key.mirrored || _casterRuns.back().band != layer) {
                _casterRuns.push_back({MeshHandle{key.mesh}, key.mirrored, false, instance, 0, layer});
            }
            ++_casterRuns.back().count;
        }
    }
    _instances.Upload();
}

void Renderer::DrawInstances(MeshHandle mesh, std::uint32_t first, std::uint32_t count) {
    const GpuMesh* gpu = _gpuMeshes.Prepare(mesh);
    if (gpu == nullptr || count == 0) {
        return;
    }
    glBindVertexArray(gpu->vertexArray);
    _instances.Attach(first);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++_stats.drawCalls;
    _stats.triangles += gpu->indexCount / 3 * static_cast<int>(count);
}

void Renderer::PlanShadowMap(const RenderList& list, const AxisBox& casterBounds, FrameState& frame) {
    // The static layer still holds when every caster it shows is where it was and the
    // light's view still frames them all; then only the moving casters are drawn.
    bool layerHolds =
        _shadowMapValid && _casters.SameLightAndCount(_staticCasters) && _shadowMap->Covers(casterBounds);
    for (std::size_t i = 0; layerHolds && i < _casters.Count(); ++i) {
        layerHolds = _movingCasters[i] || _casters.SameCaster(i, _staticCasters);
    }
    // A scene that kept still for a while folds its moving casters back into the layer.
    frame.drawStaticLayer = !layerHolds || frame.settle;
    if (frame.drawStaticLayer) {
        ++_staticLayerGeneration;
        // Casters that moved since the last frame are likely to move on (an item being
        // dragged), so they stay out of the new static layer, even when they are all there
        // is (a rug dragged while the rest stand faded and cast nothing). Once the scene
        // keeps still for a while they are folded back in.
        _movingCasters.assign(_casters.Count(), false);
        if (!frame.settle && _casters.SameLightAndCount(_previousCasters)) {
            for (std::size_t i = 0; i < _casters.Count(); ++i) {
                _movingCasters[i] = !_casters.SameCaster(i, _previousCasters);
            }
        }
        // Framed around where shadows can land as well as what throws them, so a caster
        // dragged across the room stays inside the map and the static layer keeps.
        AxisBox framed = casterBounds;
        bool empty = false;
        if (_hasReceivers) {
            Merge(framed, _receiverBounds, empty);
        }
        // Keeping the view when it still fits keeps the static shadows where they were, so the
        // view cache needs drawing again only where a caster changed (a carpet lifted takes
        // the faded items out of the casters, and puts them back when it is let go).
        if (!_shadowMapValid || !_shadowMap->StillFits(list.light.direction, framed)) {
            _shadowMap->Fit(list.light.direction, framed);
        }
        _staticCasters = _casters;
    }
    for (CasterKey& key : _casterKeys) {
        key.moving = _movingCasters[key.caster];
    }
}

void Renderer::DrawShadowPass(const FrameState& frame) {
    glUseProgram(_shadowProgram);
    _currentProgram = _shadowProgram;
    glUniformMatrix4fv(_depthViewProjection, 1, GL_FALSE, glm::value_ptr(_shadowMap->LightViewProjection()));
    // Drawing the faces turned away from the light keeps lit surfaces from
    // comparing against themselves; the offset covers what remains.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Runs of the static layer come first, then those of the moving casters.
    std::size_t run = 0;
    if (frame.drawStaticLayer) {
        _shadowMap->BeginStaticPass();
        for (; run < _casterRuns.size() && _casterRuns[run].band == 0; ++run) {
            SetFrontFace(Mat4(1.0f), _casterRuns[run].mirrored);
            DrawInstances(_casterRuns[run].mesh, _casterRuns[run].first, _casterRuns[run].count);
            _stats.shadowCastersDrawn += static_cast<int>(_casterRuns[run].count);
        }
    }
    _shadowMap->BeginMovingPass();
    for (; run < _casterRuns.size(); ++run) {
        SetFrontFace(Mat4(1.0f), _casterRuns[run].mirrored);
        DrawInstances(_casterRuns[run].mesh, _casterRuns[run].first, _casterRuns[run].count);
        _stats.shadowCastersDrawn += static_cast<int>(_casterRuns[run].count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    _stats.shadowMapDrawn = true;
}

void Renderer::PrepareLitPrograms(const RenderList& list, const GlobalShaderValues& globals,
                                  const FrameState& frame) {
    const Vec3 towardsLight = -glm::normalize(list.light.direction);
    const Vec3 lightColor = ToLinear(list.light.color) * list.light.intensity;
    const Vec3 sky = ToLinear(list.ambientColor);
    const Vec3 ground = ToLinear(list.groundAmbientColor);
    const float step = _settings.shadowSoftness / static_cast<float>(_shadowMap->Size());
    for (std::size_t which : {OPAQUE, TRANSLUCENT}) {
        const std::size_t index =
            which == OPAQUE ? ShaderLibrary::Solid().index : ShaderLibrary::Translucent().index;
        // Receivers need their own program only when this frame has shadows.
        for (std::size_t receives = 0; receives < (frame.hasShadows ? 2u : 1u); ++receives) {
            const GlProgram& program = receives != 0 ? _receiverLit[which] : _programs[index];
            const LitUniforms& u = _lit[which][receives];
            glUseProgram(program.Handle());
            program.ApplyGlobals(globals);
            glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
            glUniform3fv(u.lightDirection, 1, glm::value_ptr(towardsLight));
            glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(u.ambientSky, 1, glm::value_ptr(sky));
            glUniform3fv(u.ambientGround, 1, glm::value_ptr(ground));
            glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.cameraPosition));
            if (receives != 0) {
                glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE,
                                   glm::value_ptr(_shadowMap->LightViewProjection()));
                glUniform1f(u.shadowNormalOffset, _shadowMap->TexelWorldSize() * 1.5f);
                glUniform1f(u.shadowStrength, std::clamp(list.light.shadowStrength, 0.0f, 1.0f));
                glUniform2f(u.shadowStep, step, step);
            }
        }
    }
    _currentProgram = 0;
}

void Renderer::UseLitProgram(std::size_t which, bool receives, const FrameState& frame) {
    const GLuint program = _litPrograms[which][receives && frame.hasShadows ? 1 : 0];
    if (program != _currentProgram) {
        glUseProgram(program);
        _currentProgram = program;
    }
}

void Renderer::DrawSprites(const RenderList& list, const FrameState& frame,
                           const std::vector<std::uint8_t>* mask) {
    if (list.sprites.empty() ||
        (mask != nullptr && std::find(mask->begin(), mask->end(), 1) == mask->end())) {
        return;
    }
    const Mat4 cameraToWorld = glm::inverse(frame.view);
    _sprites->Build(list.sprites, Vec3(cameraToWorld[0]), Vec3(cameraToWorld[1]), mask);
    glUseProgram(_spriteProgram);
    _currentProgram = _spriteProgram;
    glUniformMatrix4fv(_spriteViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Pulled towards the camera so a footprint lying on the floor wins the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glUniform1f(_spriteHiddenPass, 0.0f);
    _sprites->Draw();
    ++_stats.drawCalls;
    if (_sprites->ShowsHiddenParts()) {
        // Again where the scene hides them, at their hidden opacity, over what hides them.
        glDepthFunc(GL_GREATER);
        glUniform1f(_spriteHiddenPass, 1.0f);
        _sprites->Draw();
        ++_stats.drawCalls;
        glDepthFunc(GL_LESS);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void Renderer::DrawTranslucent(const std::vector<InstanceRun>& runs, const FrameState& frame) {
    // Layer by layer: depth first, colour second, so a faded item shows what is behind
    // it but not its own hidden faces. A convex mesh drawn with back faces culled has no
    // hidden face in front of another, so only other meshes need the depth pass.
    for (std::size_t first = 0; first < runs.size();) {
        std::size_t end = first;
        bool depthPass = false;
        while (end < runs.size() && runs[end].band == runs[first].band) {
            depthPass = depthPass || !_meshes.Get(runs[end].mesh).convex;
            ++end;
        }
        if (depthPass) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthFunc(GL_LESS);
            glUseProgram(_shadowProgram);
            _currentProgram = _shadowProgram;
            glUniformMatrix4fv(_depthViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
            for (std::size_t run = first; run < end; ++run) {
                if (!_meshes.Get(runs[run].mesh).convex) {
                    SetFrontFace(frame.view, runs[run].mirrored);
                    DrawInstances(runs[run].mesh, runs[run].first, runs[run].count);
                }
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        glDepthFunc(GL_LEQUAL);
        for (std::size_t run = first; run < end; ++run) {
            UseLitProgram(TRANSLUCENT, runs[run].receives, frame);
            SetFrontFace(frame.view, runs[run].mirrored);
            DrawInstances(runs[run].mesh, runs[run].first, runs[run].count);
        }
        first = end;
    }
    glDepthFunc(GL_LESS);
}

void Renderer::DrawUi(const RenderList& list, const RenderTarget& target,
                      const std::vector<std::uint8_t>* mask) {
    if (list.ui.Elements().empty() ||
        (mask != nullptr && std::find(mask->begin(), mask->end(), 1) == mask->end())) {
        return;
    }
    UploadPicturesIfChanged();
    _ui->Build(list.ui, _pictures, mask);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(_uiProgram);
    glUniform2f(_uiScreenSize, static_cast<float>(target.width), static_cast<float>(target.height));
    glUseProgram(_uiPictures.Handle());
    glUniform2f(_uiPicturesScreenSize, static_cast<float>(target.width), static_cast<float>(target.height));
    glUseProgram(_textProgram);
    glUniform2f(_textScreenSize, static_cast<float>(target.width), static_cast<float>(target.height));
    glActiveTexture(GL_TEXTURE0 + FONT_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glActiveTexture(GL_TEXTURE0 + PICTURE_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _pictureTexture);
    if (_settings.interfaceInAlpha) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    }
    _ui->Draw(_uiProgram, _uiPictures.Handle(), _textProgram);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _currentProgram = 0; // the batch switched programs behind UseLitProgram's back
    _stats.drawCalls += _ui->RunCount();
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Render(const RenderList& list, const GlobalShaderValues& globals, const RenderTarget& target) {
    _stats = RenderStats{};
    FrameState frame;
    const float aspect = static_cast<float>(target.width) / static_cast<float>(std::max(target.height, 1));
    frame.view = list.camera.ViewMatrix();
    const Mat4 projection = list.camera.ProjectionMatrix(aspect);
    frame.viewProjection = projection * frame.view;
    frame.cameraPosition = list.camera.WorldPosition();
    // The projection's vertical scale gives pixels per unit: at view distance one for a
    // perspective camera (w is the distance), everywhere for an orthographic one (w is one).
    frame.orthographic = projection[3][3] != 0.0f;
    frame.pixelsPerUnit = std::abs(projection[1][1]) * 0.5f * static_cast<float>(target.height);

    AxisBox casterBounds;
    ClassifyDraws(list, frame, casterBounds);
    frame.hasShadows = list.light.castsShadows && _stats.shadowCasters > 0;
    MakeViewKey(list, target, frame, globals, _key, _keyGlobals);
    const bool fadeKept = _fadeGlobals == _previousFadeGlobals;
    _fadeStillFrames = fadeKept ? _fadeStillFrames + 1 : 0;
    bool still = _snapshot.Count() == _previousSnapshot.Count() &&
                 list.ui.Elements().size() == _previousUi.Elements().size() && fadeKept &&
                 SameKey(_key, _keyGlobals, _previousKey, _previousKeyGlobals);
    for (std::size_t i = 0; still && i < list.ui.Elements().size(); ++i) {
        still = list.ui.SameElement(i, _previousUi);
    }
    for (std::size_t i = 0; still && i < _snapshot.Count(); ++i) {
        still = _snapshot.Same(i, _previousSnapshot);
    }
    _stillFrames = still ? _stillFrames + 1 : 0;
    frame.settle = _stillFrames == SETTLE_FRAMES &&
                   std::find(_movingCasters.begin(), _movingCasters.end(), true) != _movingCasters.end();
    // The map of an earlier frame still holds while no caster and not the light changed.
    frame.drawShadowMap =
        frame.hasShadows && (!(_shadowMapValid && _casters.SameAs(_drawnCasters)) || frame.settle);
    if (frame.drawShadowMap) {
        PlanShadowMap(list, casterBounds, frame);
    }
    _key.staticLayer = _staticLayerGeneration;
    PlanViewCache(list, target, frame);
    BuildInstances(list, frame.drawShadowMap, frame.drawStaticLayer, frame.drawCache);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (frame.drawShadowMap) {
        DrawShadowPass(frame);
        _drawnCasters = _casters;
        _shadowMapValid = true;
    }
    if (!list.meshes.empty()) {
        PrepareLitPrograms(list, globals, frame);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (frame.drawCache) {
        DrawViewCache(list, target, frame);
    }
    glViewport(0, 0, target.width, target.height);
    _stats.changed = PixelRect{0, 0, target.width, target.height};
    if (frame.useCache && !CopyViewCache(list, target, frame)) {
        // Prepare tried a copy into this target, so this is not expected; the frames after
        // this one are drawn whole.
        Log::Warning(
            "the GL refused to copy the view cache into the target; frames are drawn whole from now on");
        _viewCacheUnsupported = true;
        _viewCacheValid = false;
        frame.useCache = false;
    }
    _lastFromCache = frame.useCache;
    _lastTarget = target;
    if (!frame.useCache) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->Texture());
    if (!_redrawRuns.empty()) {
        // The cached receivers where a moving caster's shadow can fall, drawn again over
        // their own copied pixels with the whole map.
        const PixelRect region = PixelRectOf(frame.shadowRegion, target);
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x, region.y, region.width, region.height);
        glDepthFunc(GL_LEQUAL);
        DrawRuns(_redrawRuns, frame);
        glDepthFunc(GL_LESS);
        // The cached sprites on them, blended again over the receivers as the cache has them.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawSprites(list, frame, &_spriteBaked);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    DrawRuns(_runs, frame);

    // Blending keeps the target's alpha at one, so screenshots stay opaque.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(list, frame, frame.useCache ? &_spriteLive : nullptr);
    DrawTranslucent(_translucentRuns, frame);
    DrawUi(list, target, frame.useCache ? &_uiLive : nullptr);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    _currentProgram = 0;
    _previousCasters.Swap(_casters);
    _previousSnapshot.Swap(_snapshot);
    std::swap(_previousKey, _key);
    _previousKeyGlobals.swap(_keyGlobals);
    _previousFadeGlobals.swap(_fadeGlobals);
    _previousUi = list.ui;
    _previousSprites = list.sprites;
}

void Renderer::MakeViewKey(const RenderList& list, const RenderTarget& target, const FrameState& frame,
                           const GlobalShaderValues& globals, ViewKey& key, std::vector<float>& values) {
    key.viewProjection = frame.viewProjection;
    key.cameraPosition = frame.cameraPosition;
    key.light = list.light;
    key.ambient = list.ambientColor;
    key.ground = list.groundAmbientColor;
    key.clear = list.clearColor;
    key.target = target;
    key.staticLayer = _staticLayerGeneration;
    values.clear();
    _programs[ShaderLibrary::Solid().index].AppendGlobals(globals, values);
    _receiverLit[OPAQUE].AppendGlobals(globals, values);
    // The faded programs' values (a fade in progress) matter only to faded draws in the cache.
    _fadeGlobals.clear();
    _programs[ShaderLibrary::Translucent().index].AppendGlobals(globals, _fadeGlobals);
    _receiverLit[TRANSLUCENT].AppendGlobals(globals, _fadeGlobals);
}

bool Renderer::SameKey(const ViewKey& a, const std::vector<float>& aValues, const ViewKey& b,
                       const std::vector<float>& bValues) {
    return SameBits(a.viewProjection, b.viewProjection) && SameBits(a.cameraPosition, b.cameraPosition) &&
           SameBits(a.light.direction, b.light.direction) && SameBits(a.light.color, b.light.color) &&
           SameBits(a.light.intensity, b.light.intensity) && a.light.castsShadows == b.light.castsShadows &&
           SameBits(a.light.shadowStrength, b.light.shadowStrength) && SameBits(a.ambient, b.ambient) &&
           SameBits(a.ground, b.ground) && SameBits(a.clear, b.clear) &&
           a.target.framebuffer == b.target.framebuffer && a.target.width == b.target.width &&
           a.target.height == b.target.height && a.staticLayer == b.staticLayer && aValues == bValues;
}

bool Renderer::CacheHolds() const {
    if (!_viewCacheValid || _snapshot.Count() != _cacheSnapshot.Count() ||
        !SameKey(_key, _keyGlobals, _cacheKey, _cacheKeyGlobals) ||
        (_cacheHasTranslucent && _fadeGlobals != _cacheFadeGlobals)) {
        return false;
    }
    for (std::size_t i = 0; i < _inCache.size(); ++i) {
        if (_inCache[i] && !_snapshot.Same(i, _cacheSnapshot)) {
            return false;
        }
    }
    return true;
}

void Renderer::PlanViewCache(const RenderList& list, const RenderTarget& target, FrameState& frame) {
    _cachedOpaque.clear();
    _redrawOpaque.clear();
    _cachedTranslucent.clear();
    // After a while at rest, what is drawn over the copy each frame is drawn into it instead.
    // So are faded draws held out while a fade ran, once it has ended.
    const bool absorb =
        _viewCacheValid && ((_stillFrames == SETTLE_FRAMES && (frame.settle || _liveCount > 0)) ||
                            (_fadeHeldBack && _fadeStillFrames == SETTLE_FRAMES));
    _liveCount = 0;
    if (!_settings.cacheStillView || _viewCacheUnsupported) {
        return;
    }
    // By list position, the casters the shadow map draws apart because they move: their
    // shadows must not be baked into the cache.
    _movingDraws.assign(list.meshes.size(), false);
    if (frame.hasShadows) {
        for (const CasterKey& key : _casterKeys) {
            _movingDraws[key.index] = key.caster < _movingCasters.size() && _movingCasters[key.caster];
        }
    }
    if (CacheHolds() && !absorb) {
        SplitDraws(list, target, frame, false);
        if (_spritesHold && TranslucentHolds(frame) && UiHolds(list.ui, frame)) {
            UseCache(frame);
            return;
        }
    }
    // The cache keeps what it holds until it is drawn again, so a later frame can patch it.
    const bool hadCache = _viewCacheValid;
    // A view that changes as a whole (the camera moving) is drawn directly: a cache drawn
    // every frame would only add its copy. A static layer drawn again this frame is no such
    // change; the cache is drawn with the new one.
    ViewKey previous = _previousKey;
    previous.staticLayer = _key.staticLayer;
    if (!SameKey(_key, _keyGlobals, previous, _previousKeyGlobals)) {
        return;
    }
    // The cache takes the solid draws that kept still since the last frame and do not
    // cast a moving shadow; with most of them moving, there is little to save.
    _oldInCache.swap(_inCache);
    _inCache.assign(list.meshes.size(), false);
    std::size_t still = 0;
    for (const DrawKey& key : _opaque) {
        _inCache[key.index] = _snapshot.Same(key.index, _previousSnapshot) && !_movingDraws[key.index];
        still += _inCache[key.index] ? 1 : 0;
    }
    // While a fade runs, faded draws change every frame without changing in the list.
    const bool fadeKept = _fadeGlobals == _previousFadeGlobals;
    for (const DrawKey& key : _translucent) {
        _inCache[key.index] =
            fadeKept && _snapshot.Same(key.index, _previousSnapshot) && !_movingDraws[key.index];
    }
    _fadeHeldBack = !fadeKept && !_translucent.empty();
    // A cache that can be patched costs only where it changes, however much moved.
    if (still == 0 || (still * 2 < _opaque.size() && !hadCache)) {
        _inCache.swap(_oldInCache);
        return;
    }
    _viewCacheValid = false;
    if (!_viewCache.Prepare(target)) {
        Log::Info("the render target cannot take a copy of the view cache; frames are drawn whole");
        _viewCacheUnsupported = true;
        return;
    }
    _oldSpriteBaked = _spriteBaked;
    SplitDraws(list, target, frame, true);
    _oldUiBaked.swap(_uiBaked);
    PlanUi(list.ui, frame);
    frame.patchCache = hadCache && PlanCachePatch(list, target, frame, _oldUiBaked, _oldInCache);
    KeepCacheState(list, frame);
    _viewCacheValid = true;
    frame.drawCache = true;
    _stats.viewCacheDrawn = true;
    UseCache(frame);
}

void Renderer::KeepCacheState(const RenderList& list, const FrameState& frame) {
    _cacheKey = _key;
    _cacheKeyGlobals = _keyGlobals;
    _cacheFadeGlobals = _fadeGlobals;
    _cacheHasTranslucent = !_cachedTranslucent.empty();
    _cacheSnapshot = _snapshot;
    _cacheUi = list.ui;
    _cacheSprites = list.sprites;
    _cacheScreens = _screenRects;
    _cacheBounds = _bounds;
    _cacheMovingCasters = _movingCasters;
    _cacheHasShadows = frame.hasShadows;
    _cacheCasterDraws = _casterDraws;
    _cacheLightViewProjection = _shadowMap->LightViewProjection();
}

bool Renderer::PlanCachePatch(const RenderList& list, const RenderTarget& target, FrameState& frame,
                              const std::vector<std::uint8_t>& oldUiBaked,
                              const std::vector<bool>& oldInCache) {
    // The cache's pixels outside the patch must be those a whole redraw would give: the view,
    // the lights, the target and the programs' values as they were, the draws and interface
    // elements in the same places of the list, and the static shadows seen the same way.
    ViewKey cached = _cacheKey;
    cached.staticLayer = _key.staticLayer;
    if (!SameKey(_key, _keyGlobals, cached, _cacheKeyGlobals) ||
        _snapshot.Count() != _cacheSnapshot.Count() || oldInCache.size() != _inCache.size() ||
        list.ui.Elements().size() != _cacheUi.Elements().size() || oldUiBaked.size() != _uiBaked.size() ||
        frame.hasShadows != _cacheHasShadows) {
        return false;
    }
    const bool newLayer = frame.hasShadows && _key.staticLayer != _cacheKey.staticLayer;
    if (newLayer && !SameBits(_shadowMap->LightViewProjection(), _cacheLightViewProjection)) {
        return false;
    }
    // The faded programs' values reach every faded draw the cache held.
    const bool fadeChanged = _fadeGlobals != _cacheFadeGlobals;
    Vec4 patch = NO_RECTANGLE;
    // Draws that left the cache or changed in it are wiped where they were; those that joined
    // it or changed are drawn where they are.
    for (std::size_t i = 0; i < _inCache.size(); ++i) {
        const bool faded = ShaderLibrary::Get(_cacheSnapshot.Shader(i)).kind == ShaderKind::LitTranslucent;
        const bool changed = !_snapshot.Same(i, _cacheSnapshot) || (fadeChanged && faded);
        if (oldInCache[i] && (!_inCache[i] || changed)) {
            patch = Union(patch, _cacheScreens[i]);
        }
        if (_inCache[i] && (!oldInCache[i] || changed)) {
            patch = Union(patch, _screenRects[i]);
        }
    }
    // A static layer drawn again changes the shadows of the draws that joined it, left it or
    // changed in it, where they were and where they are.
    if (newLayer) {
        _wasStatic.assign(_inCache.size(), false);
        _isStatic.assign(_inCache.size(), false);
        for (std::size_t k = 0; k < _cacheCasterDraws.size() && k < _cacheMovingCasters.size(); ++k) {
            _wasStatic[_cacheCasterDraws[k]] = !_cacheMovingCasters[k];
        }
        for (std::size_t k = 0; k < _casterDraws.size() && k < _movingCasters.size(); ++k) {
            _isStatic[_casterDraws[k]] = !_movingCasters[k];
        }
        const float floor = _hasReceivers ? _receiverBounds.Min().y : 0.0f;
        for (std::size_t i = 0; i < _inCache.size(); ++i) {
            if (_wasStatic[i] == _isStatic[i] && (!_wasStatic[i] || _snapshot.Same(i, _cacheSnapshot))) {
                continue;
            }
            if (_wasStatic[i]) {
                patch = Union(patch, ShadowRect(_cacheBounds[i], floor, frame));
            }
            if (_isStatic[i]) {
                patch = Union(patch, ShadowRect(_bounds[i], floor, frame));
            }
        }
    }
    // Sprites likewise; the list's sprites come and go (a footprint, the floor areas' lines).
    const std::size_t sprites = std::max(list.sprites.size(), _cacheSprites.size());
    for (std::size_t i = 0; i < sprites; ++i) {
        const bool wasBaked =
            i < _oldSpriteBaked.size() && i < _cacheSprites.size() && _oldSpriteBaked[i] != 0;
        const bool isBaked = i < _spriteBaked.size() && _spriteBaked[i] != 0;
        const bool changed = i >= list.sprites.size() || i >= _cacheSprites.size() ||
                             !SameSprite(list.sprites[i], _cacheSprites[i]);
        if (wasBaked && (!isBaked || changed)) {
            patch = Union(patch, SpriteRect(_cacheSprites[i], frame));
        }
        if (isBaked && (!wasBaked || changed)) {
            patch = Union(patch, SpriteRect(list.sprites[i], frame));
        }
    }
    // Interface elements likewise, by their pixel bounds.
    const auto toDevice = [&](const Vec4& pixels) {
        const Vec2 size(static_cast<float>(target.width), static_cast<float>(target.height));
        return Vec4(Vec2(pixels.x, pixels.y) / size * 2.0f - 1.0f,
                    Vec2(pixels.z, pixels.w) / size * 2.0f - 1.0f);
    };
    const std::vector<UiElement>& elements = list.ui.Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const bool changed = !list.ui.SameElement(i, _cacheUi);
        if (oldUiBaked[i] != 0 && (_uiBaked[i] == 0 || changed)) {
            patch = Union(patch, toDevice(UiLayer::BoundsOf(_cacheUi.Elements()[i])));
        }
        if (_uiBaked[i] != 0 && (oldUiBaked[i] == 0 || changed)) {
            patch = Union(patch, toDevice(UiLayer::BoundsOf(elements[i])));
        }
    }
    frame.cachePatch = patch.x > patch.z ? PixelRect{} : PixelRectOf(glm::clamp(patch, -1.0f, 1.0f), target);
    return true;
}

void Renderer::UseCache(FrameState& frame) {
    frame.useCache = true;
    _opaque.swap(_liveOpaque);
    _translucent.swap(_liveTranslucent);
    _uiLive.resize(_uiBaked.size());
    for (std::size_t i = 0; i < _uiBaked.size(); ++i) {
        _uiLive[i] = _uiBaked[i] == 0 ? 1 : 0;
        _liveCount += _uiLive[i];
        _stats.cachedUiElements += _uiBaked[i];
    }
    _liveCount += _opaque.size() + _translucent.size();
    _spriteLive.resize(_spriteBaked.size());
    for (std::size_t i = 0; i < _spriteBaked.size(); ++i) {
        _spriteLive[i] = _spriteBaked[i] == 0 ? 1 : 0;
        _liveCount += _spriteLive[i];
        _stats.cachedSprites += _spriteBaked[i];
    }
    _stats.cachedDraws = static_cast<int>(_cachedOpaque.size() + _cachedTranslucent.size());
}

void Renderer::SplitDraws(const RenderList& list, const RenderTarget& target, FrameState& frame,
                          bool planning) {
    // Draws split into the cached ones and those drawn over the copy; both keep their order.
    // The frame's lists become the latter only once the cache is known to be used.
    _cachedOpaque.clear();
    _liveOpaque.clear();
    _redrawOpaque.clear();
    for (const DrawKey& key : _opaque) {
        (_inCache[key.index] ? _cachedOpaque : _liveOpaque).push_back(key);
    }
    PlanShadowRegion(frame);
    _spritesHold = SplitSprites(list, frame, planning);
    frame.meshRect = MeshRect(list, frame);
    if (planning) {
        PlanTranslucent(frame);
    }
    _cachedTranslucent.clear();
    _liveTranslucent.clear();
    Vec4 live = frame.meshRect;
    for (const DrawKey& key : _translucent) {
        if (_inCache[key.index]) {
            _cachedTranslucent.push_back(key);
        } else {
            _liveTranslucent.push_back(key);
            live = Union(live, key.screen);
        }
    }
    // Everything drawn over the copy uses the depth test, so the depth is copied where it lands.
    frame.liveRect = live.x > live.z ? PixelRect{} : PixelRectOf(glm::clamp(live, -1.0f, 1.0f), target);
}

void Renderer::PlanTranslucent(const FrameState& frame) {
    // A faded draw can go into the cache when what is drawn over the copy keeps clear of it:
    // no solid draw, sprite or moving shadow reaches it (they belong under it), and no faded
    // draw farther away overlaps it (that one belongs under it too). Farthest first, so every
    // farther draw is decided when a nearer one is.
    _byDepth.clear();
    for (std::uint32_t i = 0; i < _translucent.size(); ++i) {
        _byDepth.push_back(i);
    }
    std::sort(_byDepth.begin(), _byDepth.end(), [this](std::uint32_t a, std::uint32_t b) {
        return std::tie(_translucent[b].depth, a) < std::tie(_translucent[a].depth, b);
    });
    for (std::size_t n = 0; n < _byDepth.size(); ++n) {
        const DrawKey& draw = _translucent[_byDepth[n]];
        if (!_inCache[draw.index]) {
            continue;
        }
        bool live = Overlap(draw.screen, frame.meshRect);
        for (std::size_t m = 0; !live && m < n; ++m) {
            const DrawKey& farther = _translucent[_byDepth[m]];
            live = !_inCache[farther.index] && Overlap(draw.screen, farther.screen);
        }
        _inCache[draw.index] = !live;
    }
}

bool Renderer::TranslucentHolds(const FrameState& frame) const {
    for (const DrawKey& cached : _cachedTranslucent) {
        if (Overlap(cached.screen, frame.meshRect)) {
            return false;
        }
        for (const DrawKey& live : _liveTranslucent) {
            if (live.depth >= cached.depth && Overlap(cached.screen, live.screen)) {
                return false;
            }
        }
    }
    return true;
}

bool Renderer::UiHolds(const UiLayer& ui, const FrameState& frame) const {
    // The interface elements baked into the cache must be as they were, and nothing drawn
    // over the copy (meshes or live elements) may reach them, since it would land on top.
    const std::vector<UiElement>& elements = ui.Elements();
    if (elements.size() != _uiBaked.size()) {
        return false;
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (_uiBaked[i] == 0) {
            continue;
        }
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        if (!ui.SameElement(i, _cacheUi) || OverlapsPixels(bounds, frame.liveRect)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (_uiBaked[j] == 0 && Overlap(bounds, UiLayer::BoundsOf(elements[j]))) {
                return false;
            }
        }
    }
    return true;
}

void Renderer::PlanUi(const UiLayer& ui, FrameState& frame) {
    // Elements still since the last frame go into the cache unless something drawn over the
    // copy reaches them, or an earlier element that stays live does (it must stay under them).
    const std::vector<UiElement>& elements = ui.Elements();
    _uiBaked.assign(elements.size(), 0);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        bool live = !ui.SameElement(i, _previousUi) || OverlapsPixels(bounds, frame.liveRect);
        for (std::size_t j = 0; !live && j < i; ++j) {
            live = _uiBaked[j] == 0 && Overlap(bounds, UiLayer::BoundsOf(elements[j]));
        }
        _uiBaked[i] = live ? 0 : 1;
    }
}

void Renderer::PlanShadowRegion(FrameState& frame) {
    // The moving casters' shadows on cached receivers: the casters' box swept along the
    // light down to the lowest cached receiver.
    AxisBox movers;
    bool none = true;
    float floor = 1e30f;
    for (std::size_t i = 0; i < _movingDraws.size(); ++i) {
        if (_movingDraws[i]) {
            Merge(movers, _bounds[i], none);
        }
    }
    for (const DrawKey& key : _cachedOpaque) {
        if (key.receives) {
            floor = std::min(floor, _bounds[key.index].Min().y);
        }
    }
    if (none || floor == 1e30f || !frame.hasShadows) {
        return;
    }
    const Vec4 region = ShadowRect(movers, floor, frame);
    frame.shadowRegion = region;
    for (const DrawKey& key : _cachedOpaque) {
        if (key.receives && Overlap(key.screen, region)) {
            _redrawOpaque.push_back(key);
        }
    }
}

Vec4 Renderer::ShadowRect(const AxisBox& caster, float floor, const FrameState& frame) const {
    const Vec3 direction = glm::normalize(_key.light.direction);
    if (direction.y > -0.05f) {
        return Vec4(-1.0f, -1.0f, 1.0f, 1.0f); // a grazing light throws shadows across the room
    }
    Vec4 region = NO_RECTANGLE;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec3 point = caster.center + caster.extents * sign;
        const Vec3 landed = point + direction * (std::max(0.0f, point.y - floor) / -direction.y);
        const AxisBox both = AxisBox::FromMinMax(glm::min(point, landed), glm::max(point, landed));
        region = Union(region, DrawOrder::ScreenRectangle(frame.viewProjection, both));
    }
    return region;
}

Vec4 Renderer::MeshRect(const RenderList& list, const FrameState& frame) const {
    // Where solid draws, sprites and moving shadows land over the copy.
    Vec4 drawn = NO_RECTANGLE;
    for (const DrawKey& key : _liveOpaque) {
        drawn = Union(drawn, key.screen);
    }
    if (!_redrawOpaque.empty()) {
        drawn = Union(drawn, frame.shadowRegion);
    }
    for (std::size_t i = 0; i < list.sprites.size(); ++i) {
        if (i >= _spriteBaked.size() || _spriteBaked[i] == 0) {
            drawn = Union(drawn, SpriteRect(list.sprites[i], frame));
        }
    }
    return drawn;
}

Vec4 Renderer::SpriteRect(const SpriteDraw& sprite, const FrameState& frame) {
    const float reach = 0.5f * std::max(sprite.size.x, sprite.size.y);
    const Vec3 center(sprite.world[3]);
    const Vec3 extents = sprite.orientation == SpriteOrientation::Billboard
                             ? Vec3(reach)
                             : glm::abs(Vec3(sprite.world[0])) * (0.5f * sprite.size.x) +
                                   glm::abs(Vec3(sprite.world[1])) * (0.5f * sprite.size.y);
    return DrawOrder::ScreenRectangle(frame.viewProjection, AxisBox{center, extents});
}

bool Renderer::SpriteBakeable(const SpriteDraw& sprite, const Vec4& rect, const FrameState& frame) const {
    // Baked into the cache, a sprite lies under whatever is drawn over the copy. That is right
    // for a live solid draw wholly above it (a lifted item over the floor's lines, seen from
    // above); one that could be behind it, or a sprite that shows through what hides it,
    // stays live.
    if (sprite.hiddenOpacity > 0.0f) {
        return false;
    }
    const float top = sprite.world[3].y + glm::abs(sprite.world[0].y) * (0.5f * sprite.size.x) +
                      glm::abs(sprite.world[1].y) * (0.5f * sprite.size.y);
    for (const DrawKey& key : _liveOpaque) {
        const float bottom = _bounds[key.index].Min().y;
        if (Overlap(rect, key.screen) && (bottom < top || frame.cameraPosition.y <= bottom)) {
            return false;
        }
    }
    return true;
}

bool Renderer::SplitSprites(const RenderList& list, const FrameState& frame, bool planning) {
    const std::vector<SpriteDraw>& sprites = list.sprites;
    if (planning) {
        _spriteBaked.assign(sprites.size(), 0);
    } else if (_spriteBaked.size() != sprites.size()) {
        _spriteBaked.assign(sprites.size(), 0);
        return false;
    }
    bool holds = true;
    Vec4 liveSprites = NO_RECTANGLE; // an earlier live sprite belongs under a later one
    // Sprites that came with this frame (the floor areas' lines come with a lift, in the frame
    // that takes the lifted item out of the cache) are cached at once: they stay while the item
    // is held, and a patch of their own in the next frame would cost as much again.
    const bool arrived = sprites.size() != _previousSprites.size();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Vec4 rect = SpriteRect(sprites[i], frame);
        const bool still = i < _previousSprites.size() && SameSprite(sprites[i], _previousSprites[i]);
        const bool live = !SpriteBakeable(sprites[i], rect, frame) || Overlap(rect, liveSprites);
        if (planning) {
            _spriteBaked[i] = live || !(still || arrived) ? 0 : 1;
        } else if (_spriteBaked[i] != 0 &&
                   (live || i >= _cacheSprites.size() || !SameSprite(sprites[i], _cacheSprites[i]))) {
            holds = false;
        } else if (_spriteBaked[i] == 0 && still && !live) {
            // A live sprite that keeps still (the floor areas' lines while an item is held) is
            // worth a patch of the cache.
            holds = false;
        }
        if (_spriteBaked[i] == 0) {
            liveSprites = Union(liveSprites, rect);
        }
    }
    return holds;
}

void Renderer::DrawViewCache(const RenderList& list, const RenderTarget& target, const FrameState& frame) {
    _viewCache.BeginDrawing();
    if (frame.patchCache) {
        if (frame.cachePatch.Empty()) {
            return;
        }
        // Only where the cache's pixels change; the draws are the same as for a whole one.
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.cachePatch.x, frame.cachePatch.y, frame.cachePatch.width, frame.cachePatch.height);
    }
    glClearColor(_key.clear.r, _key.clear.g, _key.clear.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Lit by the static layer alone: the moving casters' shadows are drawn over the copy.
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->StaticTexture());
    DrawRuns(_cachedRuns, frame);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(list, frame, &_spriteBaked);
    DrawTranslucent(_cachedTranslucentRuns, frame);
    DrawUi(list, target, &_uiBaked);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
}

PixelRect Renderer::DrawnOver(const RenderList& list, const RenderTarget& target,
                              const FrameState& frame) const {
    PixelRect drawn = frame.liveRect;
    const std::vector<UiElement>& elements = list.ui.Elements();
    for (std::size_t i = 0; i < elements.size() && i < _uiLive.size(); ++i) {
        if (_uiLive[i] == 0) {
            continue;
        }
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
        const int bottom = std::max(0, static_cast<int>(std::floor(bounds.y)));
        const int right = std::min(target.width, static_cast<int>(std::ceil(bounds.z)));
        const int top = std::min(target.height, static_cast<int>(std::ceil(bounds.w)));
        drawn = PixelRect::Bounding(drawn, PixelRect{left, bottom, right - left, top - bottom});
    }
    return drawn;
}

bool Renderer::CopyViewCache(const RenderList& list, const RenderTarget& target, const FrameState& frame) {
    const PixelRect drawnOver = DrawnOver(list, target, frame);
    // A target that still holds the last frame, made of this very cache, differs from the
    // cache only where that frame drew over it.
    const bool holdsLast = target.keepsPixels && _lastFromCache && (!frame.drawCache || frame.patchCache) &&
                           _lastTarget.framebuffer == target.framebuffer &&
                           _lastTarget.width == target.width && _lastTarget.height == target.height;
    bool copied = false;
    if (holdsLast) {
        const PixelRect restore = PixelRect::Bounding(PixelRect::Bounding(_drawnOver, drawnOver),
                                                      frame.patchCache ? frame.cachePatch : PixelRect{});
        copied = _viewCache.CopyInto(target, restore, restore);
        _stats.changed = restore;
    } else {
        copied = _viewCache.CopyInto(target, PixelRect{0, 0, target.width, target.height}, frame.liveRect);
    }
    _drawnOver = drawnOver;
    return copied;
}

void Renderer::DrawRuns(const std::vector<InstanceRun>& runs, const FrameState& frame) {
    for (const InstanceRun& run : runs) {
        UseLitProgram(OPAQUE, run.receives, frame);
        SetFrontFace(frame.view, run.mirrored);
        DrawInstances(run.mesh, run.first, run.count);
    }
}

} // namespace furnish
