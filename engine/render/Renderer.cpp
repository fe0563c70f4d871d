/*
 * Draws a frame from a render list in OpenGL. Create compiles the programs and makes the textures
 * once; after that each Render call sorts the meshes into opaque and translucent keys, plans
 * shadows and the view cache, and packs consecutive keys into instanced runs in one shared buffer
 * before it draws. The shadow map comes first, then the view cache if it is due, then the target:
 * solid runs, sprites, translucent layers and interface. The passes share the statistics, the
 * remembered program and front face, and GL state that one pass leaves as the next expects, so
 * their order matters.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/BakedFont.h"
#include "engine/render/PartFill.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace furnish {

namespace {

// First index into _lit, _litPrograms and _receiverLit. In _lit and _litPrograms a second index
// picks the plain program (0) or the shadow receiver variant (1).
constexpr std::size_t OPAQUE = 0;
constexpr std::size_t TRANSLUCENT = 1;
// Each sampler has a unit of its own, so its uniform is set once at compile time and drawing only
// has to bind textures.
constexpr GLint SHADOW_TEXTURE_UNIT = 0;
constexpr GLint FONT_TEXTURE_UNIT = 1;
constexpr GLint PICTURE_TEXTURE_UNIT = 2;

// Colours arrive in sRGB; the lit shaders work in linear light.
Vec3 ToLinear(const Color& color) {
    // A 2.2 power stands in for the exact sRGB curve: 0.5 becomes about 0.22, while 0 and 1 stay
    // put. Alpha is dropped.
    return glm::pow(Vec3(color.r, color.g, color.b), Vec3(2.2f));
}

// The world box of a mesh's bounds under a matrix.
AxisBox TransformBounds(const AxisBox& bounds, const Mat4& world) {
    // Taking absolute values of the matrix columns makes every axis add to the extents, so the
    // result still encloses a turned box. Unit extents turned 45 degrees about y give 1.41 along x
    // and z; the box can grow but never cuts the mesh's bounds.
    const glm::mat3 linear(world);
    const glm::mat3 absolute(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
    return {Vec3(world * Vec4(bounds.center, 1.0f)), absolute * bounds.extents};
}

// The source with the defines inserted right after its #version line, which must stay first.
std::string WithDefines(std::string_view source, std::string_view defines) {
    // The +1 keeps the newline with the first line. The defines must end in a newline of their
    // own, or the next source line would run into the last one.
    const std::size_t firstLineEnd = source.find('\n') + 1;
    return std::string(source.substr(0, firstLineEnd)) + std::string(defines) +
           std::string(source.substr(firstLineEnd));
}

// Opaque draws are ordered near to far in this many bands; inside a band draws of one mesh
// share an instanced call. More bands reject more hidden pixels early, fewer make fewer calls.
constexpr std::uint32_t OPAQUE_BANDS = 4;

} // namespace

Renderer::LitUniforms Renderer::LitUniformsOf(const GlProgram& program) {
    // The values are matched to the fields by position, so this order must follow the declaration
    // of LitUniforms. Two swapped locations would still compile and send values to the wrong
    // uniforms.
    return {program.Uniform("uViewProjection"), program.Uniform("uLightViewProjection"),
            program.Uniform("uLightDirection"), program.Uniform("uShadowNormalOffset"),
            program.Uniform("uLightColor"),     program.Uniform("uAmbientSky"),
            program.Uniform("uAmbientGround"),  program.Uniform("uCameraPosition"),
            program.Uniform("uShadowMap"),      program.Uniform("uShadowStrength"),
            program.Uniform("uShadowStep")};
}

// Needs a current GL context. The first step that fails ends the creation with its error, and the
// half-built renderer is destroyed on return.
Result<std::unique_ptr<Renderer>> Renderer::Create(const MeshLibrary& meshes, const PictureAtlas& pictures,
                                                   RendererSettings settings) {
    std::unique_ptr<Renderer> renderer(new Renderer(meshes, pictures, settings));
    const Result<void> compiled = renderer->CompilePrograms();
    if (!compiled.IsOk()) {
        return Failure{compiled.Error()};
    }
    renderer->CreateTextures();
    renderer->_shadows = std::make_unique<ShadowPlanner>(meshes, settings.shadowMapSize);
    renderer->_sprites = std::make_unique<SpriteBatch>();
    renderer->_ui = std::make_unique<UiBatch>(DefaultFont());
    Result<std::unique_ptr<PartFill>> fill = PartFill::Create();
    if (!fill.IsOk()) {
        return Failure{fill.Error()};
    }
    renderer->_partFill = std::move(fill.Value());
    renderer->_gpuMeshes.PrepareAll();
    return renderer;
}

// Leaves the shadow planner, the batches and the part fill unset. Create supplies them, so an
// object built here alone can't render yet.
Renderer::Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings)
    : _meshes(meshes), _pictures(pictures), _settings(settings), _gpuMeshes(meshes),
      _viewCache(settings.cacheStillView) {}

// The GL context must still be current here, because texture names can only be deleted in a
// context that owns them.
Renderer::~Renderer() {
    glDeleteTextures(1, &_fontTexture);
    glDeleteTextures(1, &_pictureTexture);
}

// Runs in two passes. The first fills _programs in library order, so a shader's library index also
// finds its program; the second takes references into the finished vector, which no longer grows,
// and stores handles and uniform locations.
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
        // The position comes from pointer distance, which holds only while All() gives the same
        // contiguous storage on each call.
        const std::size_t index = static_cast<std::size_t>(&definition - ShaderLibrary::All().data());
        const GlProgram& program = _programs[index];
        // glUniform1i writes to the program in use, so each program is made current before its
        // samplers are set.
        glUseProgram(program.Handle());
        switch (definition.kind) {
        case ShaderKind::LitOpaque:
        case ShaderKind::LitTranslucent: {
            const std::size_t which = definition.kind == ShaderKind::LitOpaque ? OPAQUE : TRANSLUCENT;
            _lit[which][0] = LitUniformsOf(program);
            _litPrograms[which][0] = program.Handle();
            // Only the lit kinds get a second program that reads the shadow map. Compiling it
            // changes the program in use, so nothing after it in this case may set uniforms on the
            // plain one.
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
            // The same interface shader compiled again with a define for pictures. It is a
            // separate program with its own uniform locations, so DrawUi has to set the screen
            // size on both.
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

// Builds the lit shader again with the receiver define and at most one filter define; a filter
// other than Soft or Paired adds none. The defines go into both stages, so the vertex outputs and
// fragment inputs agree.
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
    // The program moves into its member before its handle and locations are read, so what
    // _litPrograms and _lit hold belongs to an object that lives as long as the renderer.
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
    // The font atlas has one byte per pixel and tightly packed rows. Under the default alignment
    // of 4, a row 510 pixels wide would be read as 512 bytes and each following row would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth, font.atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The default minification filter expects mipmaps, and a texture without them would be
    // incomplete and sample as black. Linear filtering needs only the one level uploaded here.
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
    // Gives the picture texture its first pixels; until an upload has run it has a name and
    // parameters but no storage.
    UploadPicturesIfChanged();
}

// Uploads the whole atlas again when its revision has moved on. It binds on whichever texture unit
// is active and leaves that unit empty, so DrawUi calls it after the lit draws and before binding
// its own textures.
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
    // Two mirrorings cancel out: a mirrored draw under a mirroring view is counter-clockwise
    // again, and only one of the two alone makes it clockwise.
    const GLenum wanted = viewMirrors != mirrored ? GL_CW : GL_CCW;
    // The last value is remembered to save GL calls. This works only while every change of the
    // front face goes through this method.
    if (wanted != _frontFace) {
        glFrontFace(wanted);
        _frontFace = wanted;
    }
}

// Fills the frame's draw keys, bounds, screen rectangles and snapshot in one walk over the list
// and reports casters and receivers to the shadow planner. Bounds, rectangles and snapshot are
// indexed by the draw's place in the list, so a skipped draw must still take up its slot.
void Renderer::ClassifyDraws(const RenderList& list, const FrameView& frame) {
    _draws.opaque.clear();
    _draws.translucent.clear();
    _shadows->BeginFrame(list.light.direction);
    _draws.snapshot.Clear();
    _draws.bounds.resize(list.meshes.size());
    _draws.screenRects.assign(list.meshes.size(), NO_RECTANGLE);
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& draw = list.meshes[i];
        if (!draw.mesh.IsValid() || draw.mesh.index >= _meshes.Count()) {
            if (!_warnedMissingMesh) {
                Log::Warning("render list draw {} names a mesh the library does not have; it is skipped", i);
                _warnedMissingMesh = true;
            }
            // A skipped draw is still recorded, with a revision of UINT32_MAX in place of a mesh's
            // own, which keeps the snapshot in step with the list.
            _draws.snapshot.Add(draw, UINT32_MAX);
            continue;
        }
        _draws.snapshot.Add(draw, _meshes.Revision(draw.mesh));
        const AxisBox bounds = TransformBounds(_meshes.Get(draw.mesh).bounds, draw.world);
        _draws.bounds[i] = bounds;
        _draws.screenRects[i] = DrawOrder::ScreenRectangle(frame.viewProjection, bounds);
        const bool mirrored = glm::determinant(glm::mat3(draw.world)) < 0.0f;
        // The simpler mesh is chosen for the view only. Bounds and the shadow caster keep to the
        // draw's own mesh, so a change of detail does not alter them.
        const MeshHandle detail = DetailOnScreen(draw.mesh, bounds, frame);
        if (draw.receivesShadow) {
            _shadows->AddReceiver(bounds);
        }
        // Comes before the opacity test below, so a draw faded to nothing still casts its shadow
        // as long as castsShadow is set.
        if (draw.castsShadow) {
            _shadows->AddCaster(i, draw, _meshes.Revision(draw.mesh), bounds, mirrored);
            ++_stats.shadowCasters;
        }
        if (ShaderLibrary::Get(draw.material.shader).kind == ShaderKind::LitTranslucent) {
            // Nothing to blend; skipping it also keeps its depth from hiding what lies behind.
            if (draw.material.baseColor.a * draw.material.alpha <= 0.0f) {
                continue;
            }
            // The camera looks down negative z in view space, so the sign is turned: a centre at z
            // = -5 has depth 5.
            const float depth = -(frame.view * Vec4(bounds.center, 1.0f)).z;
            _draws.translucent.push_back(
                {depth, 0, draw.receivesShadow, detail.index, mirrored, i, _draws.screenRects[i]});
        } else {
            // Solid draws are keyed by the farthest depth of their box, translucent ones by the
            // depth of its centre. The 0 is the starting band; AddRuns later splits runs wherever
            // the band changes.
            _draws.opaque.push_back({DrawOrder::FarthestDepth(frame.view, bounds), 0, draw.receivesShadow,
                                     detail.index, mirrored, i, _draws.screenRects[i]});
        }
    }
    // The sorting has to wait until all keys are in. AddRuns joins only neighbours, so the order
    // made here decides how many instanced calls the frame needs.
    DrawOrder::NearToFarInBands(_draws.opaque, OPAQUE_BANDS);
    DrawOrder::BackToFrontInLayers(_draws.translucent);
    _stats.translucentDraws = static_cast<int>(_draws.translucent.size());
}

// Estimates the draw's size in pixels and lets the library choose a mesh for it. A largest side of
// 2 units at distance 10, with 540 pixels per unit, comes to 108 pixels. An orthographic view
// divides by 1, since distance doesn't change size there.
MeshHandle Renderer::DetailOnScreen(MeshHandle mesh, const AxisBox& bounds, const FrameView& frame) const {
    const float distance = frame.orthographic ? 1.0f : -(frame.view * Vec4(bounds.center, 1.0f)).z;
    // Closer than the bounds reach, the size on screen is unbounded.
    const float reach = glm::length(bounds.extents);
    // Also catches boxes behind the camera, whose distance is negative. What gets past has a
    // distance above zero, so the division below is sound.
    if (distance <= reach) {
        return mesh;
    }
    return _meshes.DetailFor(mesh, LargestSide(bounds) * frame.pixelsPerUnit / distance);
}

// Turns sorted keys into instanced runs. Keys for meshes A, A, B, A in one band give runs of 2, 1
// and 1, because only neighbours are joined. A run is just a first index and a count, so its
// instances must be added back to back, with no other Add in between.
void Renderer::AddRuns(const RenderList& list, const std::vector<DrawKey>& keys,
                       std::vector<InstanceRun>& runs) {
    const DrawKey* previous = nullptr;
    for (const DrawKey& key : keys) {
        const MeshDraw& draw = list.meshes[key.index];
        // The translucent shader reads the draw's opacity from the colour's alpha; the
        // solid one ignores it.
        Color color = draw.material.baseColor;
        // The two opacities multiply: a base colour alpha of 0.5 on a material alpha of 0.5 blends
        // at 0.25.
        color.a *= draw.material.alpha;
        const auto instance = static_cast<std::uint32_t>(_instances.Add(draw.world, color));
        // Everything that needs a different GL state or mesh starts a new run: the band, the
        // receiver program, the mesh and the winding. Each call begins without a previous key, so
        // a run never spans two lists.
        if (previous == nullptr || previous->band != key.band || previous->receives != key.receives ||
            previous->mesh != key.mesh || previous->mirrored != key.mirrored) {
            runs.push_back({MeshHandle{key.mesh}, key.mirrored, key.receives, instance, 0, key.band});
        }
        ++runs.back().count;
        previous = &key;
    }
}

// Collects the instances of every pass in one buffer, so the later draws need only indices. It
// reads both plans and therefore runs after them, and before the first draw.
void Renderer::BuildInstances(const RenderList& list, const RenderTarget& target, const ShadowPass& shadow,
                              const ViewCachePlan& cache) {
    _instances.Clear();
    _runs.opaque.clear();
    _runs.translucent.clear();
    _runs.cachedOpaque.clear();
    _runs.redraw.clear();
    // With the cache in use, only the draws over its copy are drawn into the target.
    AddRuns(list, cache.useCache ? _viewCache.LiveOpaque() : _draws.opaque, _runs.opaque);
    _runs.cachedTranslucent.clear();
    if (cache.drawCache && cache.patchCache) {
        // A patch draws only inside itself, so only what reaches into it: the GL would shade
        // and bin every vertex of the rest for nothing.
        const PixelRegion patch = cache.patchMasked ? cache.patchParts : PixelRegion(cache.cachePatch);
        const auto reaching = [&](const std::vector<DrawKey>& keys) -> const std::vector<DrawKey>& {
            // The scratch list is shared by both calls below. Each result must be used up by
            // AddRuns before the next call clears it.
            _patchKeys.clear();
            for (const DrawKey& key : keys) {
                // The clamp cuts the rectangle to the visible range: one from -3 to 0 becomes -1
                // to 0, so parts off the screen don't count as reaching the patch.
                if (patch.Overlaps(PixelRectOf(glm::clamp(key.screen, -1.0f, 1.0f), target))) {
                    _patchKeys.push_back(key);
                }
            }
            return _patchKeys;
        };
        AddRuns(list, reaching(_viewCache.CachedOpaque()), _runs.cachedOpaque);
        AddRuns(list, reaching(_viewCache.CachedTranslucent()), _runs.cachedTranslucent);
    } else if (cache.drawCache) {
        AddRuns(list, _viewCache.CachedOpaque(), _runs.cachedOpaque);
        AddRuns(list, _viewCache.CachedTranslucent(), _runs.cachedTranslucent);
    }
    AddRuns(list, _viewCache.RedrawOpaque(), _runs.redraw);
    AddRuns(list, cache.useCache ? _viewCache.LiveTranslucent() : _draws.translucent, _runs.translucent);
    // Shadow casters go into the same buffer and so must be added before the upload that follows.
    _shadows->AddCasterRuns(list, _instances, shadow);
    _instances.Upload();
}

// Draws one run and counts it, for the shadow and depth passes as well as for colour. Without a
// GPU mesh or instances it draws and counts nothing. The caller has already set the program and
// front face.
void Renderer::DrawInstances(MeshHandle mesh, std::uint32_t first, std::uint32_t count) {
    const GpuMesh* gpu = _gpuMeshes.Prepare(mesh);
    if (gpu == nullptr || count == 0) {
        return;
    }
    glBindVertexArray(gpu->vertexArray);
    // glDrawElementsInstanced has no parameter for a first instance, so the start of the run is
    // passed here. The vertex array is bound before it because attribute bindings are recorded in
    // it.
    _instances.Attach(first);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++_stats.drawCalls;
    // Three indices make a triangle: 36 indices drawn 10 times count as 120.
    _stats.triangles += gpu->indexCount / 3 * static_cast<int>(count);
}

// Draws depth from the light into the static layer if the plan asks for it, then the moving
// casters. It changes the viewpoint uniform of a program that DrawTranslucent also uses, so each
// of them sets the matrix anew.
void Renderer::DrawShadowPass(const ShadowPass& shadow) {
    ShadowMap& map = _shadows->Map();
    const std::vector<InstanceRun>& runs = _shadows->CasterRuns();
    glUseProgram(_shadowProgram);
    _currentProgram = _shadowProgram;
    glUniformMatrix4fv(_depthViewProjection, 1, GL_FALSE, glm::value_ptr(map.LightViewProjection()));
    // Drawing the faces turned away from the light keeps lit surfaces from
    // comparing against themselves; the offset covers what remains.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Runs of the static layer come first, then those of the moving casters.
    std::size_t run = 0;
    // When the static layer still holds, run stays at 0 and the second loop draws every run there
    // is. The planner must then hand over moving casters only.
    if (shadow.drawStaticLayer) {
        map.BeginStaticPass(shadow.partialStaticLayer ? &shadow.staticTexels : nullptr);
        for (; run < runs.size() && runs[run].band == 0; ++run) {
            // The identity matrix never mirrors, so here the draw's own mirroring alone decides
            // the winding.
            SetFrontFace(Mat4(1.0f), runs[run].mirrored);
            DrawInstances(runs[run].mesh, runs[run].first, runs[run].count);
            _stats.shadowCastersDrawn += static_cast<int>(runs[run].count);
        }
        map.EndStaticPass();
    }
    map.BeginMovingPass(shadow.partialCopy ? &shadow.copyTexels : nullptr);
    for (; run < runs.size(); ++run) {
        SetFrontFace(Mat4(1.0f), runs[run].mirrored);
        DrawInstances(runs[run].mesh, runs[run].first, runs[run].count);
        _stats.shadowCastersDrawn += static_cast<int>(runs[run].count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to culling back faces, which the view passes rely on.
    glCullFace(GL_BACK);
    _stats.shadowMapDrawn = true;
}

// Sets the frame's uniforms on each lit program once, so that UseLitProgram only has to switch
// between them. It needs the light matrix of the current map and so runs after the shadow plan.
void Renderer::PrepareLitPrograms(const RenderList& list, const GlobalShaderValues& globals,
                                  const FrameView& frame) {
    const ShadowMap& map = _shadows->Map();
    // Flipped to point at the light: a direction of (0, -1, 0) becomes (0, 1, 0). The direction
    // must not be zero, or normalising it gives NaN.
    const Vec3 towardsLight = -glm::normalize(list.light.direction);
    // The intensity multiplies after the conversion to linear, so doubling it doubles the light.
    const Vec3 lightColor = ToLinear(list.light.color) * list.light.intensity;
    const Vec3 sky = ToLinear(list.ambientColor);
    const Vec3 ground = ToLinear(list.groundAmbientColor);
    // Softness is counted in shadow texels and turned into texture coordinates: 2 texels of a 2048
    // map are about 0.00098.
    const float step = _settings.shadowSoftness / static_cast<float>(map.Size());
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
                                   glm::value_ptr(map.LightViewProjection()));
                // One and a half texels in world units, so the offset follows the map's
                // resolution: a texel of 0.01 units gives 0.015.
                glUniform1f(u.shadowNormalOffset, map.TexelWorldSize() * 1.5f);
                glUniform1f(u.shadowStrength, std::clamp(list.light.shadowStrength, 0.0f, 1.0f));
                glUniform2f(u.shadowStep, step, step);
            }
        }
    }
    // The loop switched programs without UseLitProgram. Zero matches no lit program, so the next
    // lit draw is sure to bind its own.
    _currentProgram = 0;
}

void Renderer::UseLitProgram(std::size_t which, bool receives, const FrameView& frame) {
    // Without shadows a receiver falls back to the plain program, because PrepareLitPrograms has
    // then left the receiver variant's uniforms alone.
    const GLuint program = _litPrograms[which][receives && frame.hasShadows ? 1 : 0];
    if (program != _currentProgram) {
        glUseProgram(program);
        _currentProgram = program;
    }
}

// Draws the sprites whose mask byte is 1, or all of them for a null mask. The caller turns
// blending on; this method ends with depth writes, face culling and the GL_LESS test on.
void Renderer::DrawSprites(const RenderList& list, const FrameView& frame,
                           const std::vector<std::uint8_t>* mask) {
    if (list.sprites.empty() ||
        (mask != nullptr && std::find(mask->begin(), mask->end(), 1) == mask->end())) {
        return;
    }
    const Mat4 cameraToWorld = glm::inverse(frame.view);
    // The first two columns of the inverted view are the camera's right and up axes in the world.
    _sprites->Build(list.sprites, Vec3(cameraToWorld[0]), Vec3(cameraToWorld[1]), mask);
    glUseProgram(_spriteProgram);
    _currentProgram = _spriteProgram;
    glUniformMatrix4fv(_spriteViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glDisable(GL_CULL_FACE);
    // Sprites test against depth but don't write it, so they neither hide each other nor block
    // translucent meshes drawn after them.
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

// The runs must arrive sorted by band, since a layer is taken as the stretch of neighbours with an
// equal band. Blending is left to the caller.
void Renderer::DrawTranslucent(const std::vector<InstanceRun>& runs, const FrameView& frame) {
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
        // One mesh that is not convex is enough to bring in the depth pass for the layer, but
        // convex runs are left out of it.
        if (depthPass) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthFunc(GL_LESS);
            glUseProgram(_shadowProgram);
            _currentProgram = _shadowProgram;
            // The same matrix as the lit programs get, because the colour pass has to arrive at
            // the depths written here.
            glUniformMatrix4fv(_depthViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
            for (std::size_t run = first; run < end; ++run) {
                if (!_meshes.Get(runs[run].mesh).convex) {
                    SetFrontFace(frame.view, runs[run].mirrored);
                    DrawInstances(runs[run].mesh, runs[run].first, runs[run].count);
                }
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        // The nearest faces now meet their own depth from the pass above, and GL_LESS would reject
        // them.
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

// Draws the elements the mask selects, or all for a null mask. Depth testing is on again
// afterwards but face culling stays off; DrawViewCache turns it back on, and Render does so again
// in the next frame.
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
        // Target alpha becomes the share of the scene still showing through: from 1, one layer at
        // 0.25 leaves 0.75 and a second leaves 0.5625.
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
    FrameView frame;
    // The lower limit of 1 avoids dividing by zero for a target without height.
    const float aspect = static_cast<float>(target.width) / static_cast<float>(std::max(target.height, 1));
    frame.view = list.camera.ViewMatrix();
    const Mat4 projection = list.camera.ProjectionMatrix(aspect);
    frame.viewProjection = projection * frame.view;
    frame.cameraPosition = list.camera.WorldPosition();
    // The projection's vertical scale gives pixels per unit: at view distance one for a
    // perspective camera (w is the distance), everywhere for an orthographic one (w is one).
    frame.orthographic = projection[3][3] != 0.0f;
    // Clip space is two units high, hence the half: a 90 degree perspective has a scale of 1, so
    // 1080 pixels of height give 540 pixels per unit at distance one.
    frame.pixelsPerUnit = std::abs(projection[1][1]) * 0.5f * static_cast<float>(target.height);

    ClassifyDraws(list, frame);
    // Depends on the caster count that ClassifyDraws has just made. With no caster the receivers
    // use the plain programs.
    frame.hasShadows = list.light.castsShadows && _stats.shadowCasters > 0;
    _viewCache.BeginFrame(list, target, frame, globals,
                          CachedPrograms{_programs[ShaderLibrary::Solid().index], _receiverLit[OPAQUE],
                                         _programs[ShaderLibrary::Translucent().index],
                                         _receiverLit[TRANSLUCENT]},
                          _draws, _shadows->StaticLayerGeneration());
    // Asked between the cache's BeginFrame and the shadow plan, which takes the answer. Settling
    // counts only while something that casts a shadow moves.
    frame.settle = _viewCache.Settling() && _shadows->HasMovingCasters();
    const ShadowPass shadow = _shadows->Plan(list.light.direction, frame.hasShadows, frame.settle);
    // Planned after the shadows, since it is handed their planner.
    const ViewCachePlan& cache = _viewCache.Plan(list, target, frame, _draws, *_shadows, _stats);
    BuildInstances(list, target, shadow, cache);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Clears obey the scissor box and the write masks, so leftovers from earlier drawing would
    // leave parts of a buffer uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (shadow.drawMap) {
        DrawShadowPass(shadow);
        _shadows->MapDrawn();
    }
    if (!list.meshes.empty()) {
        PrepareLitPrograms(list, globals, frame);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (cache.drawCache) {
        DrawViewCache(list, target, frame, cache);
    }
    // The shadow and cache passes draw elsewhere, so the viewport is set again for the target.
    glViewport(0, 0, target.width, target.height);
    // Start from the whole target as changed; CopyInto is handed the statistics afterwards.
    _stats.changed = PixelRect{0, 0, target.width, target.height};
    _stats.changedParts = _stats.changed;
    _viewCache.CopyInto(list, target, frame, _draws, _stats);
    // A frame without the cache has to bind and clear the target itself. With the cache, a clear
    // here would wipe out the copied pixels.
    if (!cache.useCache) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    // The cache pass leaves the static layer's texture on this unit, so the full map is bound
    // again for the live draws.
    glBindTexture(GL_TEXTURE_2D, _shadows->Map().Texture());
    // Over a copy into a target that holds the last frame, only around what changed since it.
    const auto limitToChanged = [&] {
        if (cache.useCache && cache.limitLive) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(cache.liveScissor.x, cache.liveScissor.y, cache.liveScissor.width,
                      cache.liveScissor.height);
        }
    };
    if (!_runs.redraw.empty()) {
        // The cached receivers where a moving caster's shadow can fall, drawn again over
        // their own copied pixels with the whole map.
        PixelRect region = PixelRectOf(cache.shadowRegion, target);
        if (cache.useCache && cache.limitLive) {
            const PixelRect& limit = cache.liveScissor;
            const int left = std::max(region.x, limit.x);
            const int bottom = std::max(region.y, limit.y);
            const int right = std::min(region.x + region.width, limit.x + limit.width);
            const int top = std::min(region.y + region.height, limit.y + limit.height);
            // The overlap of both rectangles. Pixels 100 to 300 limited to 250 to 400 leave 250 to
            // 300, a width of 50; without overlap the size is held at 0, since glScissor refuses
            // negative ones.
            region = PixelRect{left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x, region.y, region.width, region.height);
        // These receivers meet their own depth in the copied pixels, which GL_LESS would reject.
        glDepthFunc(GL_LEQUAL);
        DrawRuns(_runs.redraw, frame);
        glDepthFunc(GL_LESS);
        // The cached sprites on them, blended again over the receivers as the cache has them.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The redrawn receivers have covered the sprites that were copied with them. The scissor
        // still applies, so sprites outside the region are not blended twice.
        DrawSprites(list, frame, &_viewCache.SpritesBaked());
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    // The redraw above turned the scissor test off, so the limit is put in place only now, for all
    // the live draws.
    limitToChanged();
    DrawRuns(_runs.opaque, frame);

    // Blending keeps the target's alpha at one, so screenshots stay opaque.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(list, frame, cache.useCache ? &_viewCache.SpritesLive() : nullptr);
    DrawTranslucent(_runs.translucent, frame);
    // Last, so the interface lies over everything. It draws without a depth test, so only the
    // order keeps it on top.
    DrawUi(list, target, cache.useCache ? &_viewCache.UiLive() : nullptr);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    _currentProgram = 0;
    _shadows->EndFrame();
    _viewCache.EndFrame(list, _draws.snapshot);
}

// Draws the cached share of the scene in the same order as Render draws the live one. A patch
// redraws only one rectangle, or the marked parts inside it; otherwise the whole cache is cleared
// and drawn.
void Renderer::DrawViewCache(const RenderList& list, const RenderTarget& target, const FrameView& frame,
                             const ViewCachePlan& cache) {
    _viewCache.BeginDrawing();
    if (cache.patchCache && !cache.spritesJoined.Empty()) {
        // Sprites that join the cache land on it as drawn; the patch after them redraws
        // whatever must lie over them.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Runs before the scissor is set, because joining sprites may lie outside the patch.
        DrawSprites(list, frame, &_viewCache.SpritesJoining());
        glDisable(GL_BLEND);
    }
    const PixelRect& patch = cache.cachePatch;
    if (cache.patchCache) {
        // Nothing needs redrawing beyond the joined sprites. The scissor test is not on yet, so
        // returning here leaves no state to undo.
        if (patch.Empty()) {
            return;
        }
        // Only where the cache's pixels change; the draws are the same as for a whole one.
        glEnable(GL_SCISSOR_TEST);
        glScissor(patch.x, patch.y, patch.width, patch.height);
    }
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    if (cache.patchCache && cache.patchMasked) {
        // The stencil marks the parts: 0 round them, then every part filled as a clear leaves it
        // and marked 1, in one draw; the draws pass only there.
        glClearStencil(0);
        // The scissor limits this clear to the patch rectangle, as it does the colour and depth
        // clear in the other branch.
        glClear(GL_STENCIL_BUFFER_BIT);
        _partFill->Fill(cache.patchParts, target.width, target.height, list.clearColor, 1);
        // The fill is drawn outside UseLitProgram, so the remembered program no longer counts.
        _currentProgram = 0;
        glEnable(GL_CULL_FACE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 1, 0xff);
        // Keeping the stencil as it is lets overlapping draws all pass in the marked parts.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Lit by the static layer alone: the moving casters' shadows are drawn over the copy.
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _shadows->Map().StaticTexture());
    DrawRuns(_runs.cachedOpaque, frame);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(list, frame, &_viewCache.SpritesBaked());
    DrawTranslucent(_runs.cachedTranslucent, frame);
    DrawUi(list, target, &_viewCache.UiBaked());
    glDisable(GL_BLEND);
    // Scissor and stencil would otherwise cut the copy and the live draws that follow.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
}

// For solid runs only, as it picks the opaque programs. The caller sets the depth test, scissor
// and shadow texture, which lets one loop serve the cache, the redrawn receivers and the live
// draws.
void Renderer::DrawRuns(const std::vector<InstanceRun>& runs, const FrameView& frame) {
    for (const InstanceRun& run : runs) {
        UseLitProgram(OPAQUE, run.receives, frame);
        SetFrontFace(frame.view, run.mirrored);
        DrawInstances(run.mesh, run.first, run.count);
    }
}

} // namespace furnish
