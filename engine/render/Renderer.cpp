#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/BakedFont.h"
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

RenderResult<std::unique_ptr<Renderer>>
Renderer::Create(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings) {
    std::unique_ptr<Renderer> renderer(new Renderer(meshes, pictures, settings));
    const RenderStatus compiled = renderer->CompilePrograms();
    if (!compiled.IsOk()) {
        return compiled;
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

RenderStatus Renderer::CompilePrograms() {
    for (const ShaderDefinition& definition : ShaderLibrary::All()) {
        RenderResult<GlProgram> program =
            GlProgram::Compile(definition.name, definition.vertexSource, definition.fragmentSource);
        if (!program.IsOk()) {
            return RenderStatus::Failure(program.Message());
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
            if (const RenderStatus shadowed = CompileShadowedVariant(definition, which); !shadowed.IsOk()) {
                return shadowed;
            }
            break;
        }
        case ShaderKind::Sprite:
            _spriteProgram = program.Handle();
            _spriteViewProjection = program.Uniform("uViewProjection");
            break;
        case ShaderKind::UserInterface:
            _uiProgram = program.Handle();
            _uiScreenSize = program.Uniform("uScreenSize");
            glUniform1i(program.Uniform("uPictures"), PICTURE_TEXTURE_UNIT);
            break;
        case ShaderKind::Text:
            _textProgram = program.Handle();
            _textScreenSize = program.Uniform("uScreenSize");
            glUniform1i(program.Uniform("uFontAtlas"), FONT_TEXTURE_UNIT);
            break;
        case ShaderKind::ShadowDepth:
            _shadowProgram = program.Handle();
            _shadowViewProjection = program.Uniform("uLightViewProjection");
            break;
        }
    }
    glUseProgram(0);
    return RenderStatus::Ok();
}

RenderStatus Renderer::CompileShadowedVariant(const ShaderDefinition& definition, std::size_t which) {
    // The define goes right after the #version line, which must stay first.
    const std::string_view fragment = definition.fragmentSource;
    const std::size_t firstLineEnd = fragment.find('\n') + 1;
    const std::string source =
        std::string(fragment.substr(0, firstLineEnd)) +
        std::string(_settings.shadowFilter == ShadowFilter::Soft ? ShaderSources::SOFT_SHADOWS_DEFINE
                                                                 : ShaderSources::HARD_SHADOWS_DEFINE) +
        std::string(fragment.substr(firstLineEnd));
    RenderResult<GlProgram> program = GlProgram::Compile(definition.name, definition.vertexSource, source);
    if (!program.IsOk()) {
        return RenderStatus::Failure(program.Message() + " (with shadows)");
    }
    _shadowedLit[which] = std::move(program.Value());
    glUseProgram(_shadowedLit[which].Handle());
    _lit[which][1] = LitUniformsOf(_shadowedLit[which]);
    glUniform1i(_lit[which][1].shadowMap, SHADOW_TEXTURE_UNIT);
    return RenderStatus::Ok();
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
    _translucent.clear();
    bool empty = true;
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
        const MeshDraw& draw = list.meshes[i];
        if (!draw.mesh.IsValid() || draw.mesh.index >= _meshes.Count()) {
            if (!_warnedMissingMesh) {
                Log::Warning("render list draw {} names a mesh the library does not have; it is skipped", i);
                _warnedMissingMesh = true;
            }
            continue;
        }
        const AxisBox bounds = TransformBounds(_meshes.Get(draw.mesh).bounds, draw.world);
        if (draw.castsShadow) {
            Merge(casterBounds, bounds, empty);
            ++_stats.shadowCasters;
        }
        if (ShaderLibrary::Get(draw.material.shader).kind == ShaderKind::LitTranslucent) {
            // Nothing to blend; skipping it also keeps its depth from hiding what lies behind.
            if (draw.material.baseColor.a * draw.material.alpha <= 0.0f) {
                continue;
            }
            const float depth = -(frame.view * Vec4(bounds.center, 1.0f)).z;
            _translucent.push_back({depth, i, 0});
        } else {
            const bool mirrored = glm::determinant(glm::mat3(draw.world)) < 0.0f;
            _opaque.push_back({draw.mesh.index, mirrored, !draw.castsShadow, i});
        }
    }
    std::sort(_opaque.begin(), _opaque.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        return std::tie(a.mesh, a.mirrored, a.receivesOnly, a.index) <
               std::tie(b.mesh, b.mirrored, b.receivesOnly, b.index);
    });
    // Farthest first, so nearer faded items blend over farther ones.
    std::sort(_translucent.begin(), _translucent.end(),
              [](const SortedDraw& a, const SortedDraw& b) { return a.depth > b.depth; });
}

void Renderer::BuildInstances(const RenderList& list) {
    _instances.Clear();
    _runs.clear();
    for (const OpaqueKey& key : _opaque) {
        const MeshDraw& draw = list.meshes[key.index];
        const auto instance = static_cast<std::uint32_t>(_instances.Add(draw.world, draw.material.baseColor));
        if (_runs.empty() || _runs.back().mesh.index != key.mesh || _runs.back().mirrored != key.mirrored) {
            _runs.push_back({draw.mesh, key.mirrored, instance, 0, 0});
        }
        ++_runs.back().count;
        _runs.back().casters += key.receivesOnly ? 0 : 1;
    }
    for (SortedDraw& sorted : _translucent) {
        const MeshDraw& draw = list.meshes[sorted.index];
        Color color = draw.material.baseColor;
        color.a *= draw.material.alpha;
        sorted.instance = static_cast<std::uint32_t>(_instances.Add(draw.world, color));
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

void Renderer::DrawShadowPass(const RenderList& list) {
    _shadowMap->BeginPass();
    glUseProgram(_shadowProgram);
    glUniformMatrix4fv(_shadowViewProjection, 1, GL_FALSE, glm::value_ptr(_shadowMap->LightViewProjection()));
    // Drawing the faces turned away from the light keeps lit surfaces from
    // comparing against themselves; the offset covers what remains.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (const InstanceRun& run : _runs) {
        SetFrontFace(Mat4(1.0f), run.mirrored);
        DrawInstances(run.mesh, run.first, run.casters);
    }
    for (const SortedDraw& sorted : _translucent) {
        const MeshDraw& draw = list.meshes[sorted.index];
        if (draw.castsShadow) {
            SetFrontFace(Mat4(1.0f), glm::determinant(glm::mat3(draw.world)) < 0.0f);
            DrawInstances(draw.mesh, sorted.instance, 1);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void Renderer::PrepareLitProgram(std::size_t which, const RenderList& list, const GlobalShaderValues& globals,
                                 const FrameState& frame) {
    const std::size_t index =
        which == OPAQUE ? ShaderLibrary::Solid().index : ShaderLibrary::Translucent().index;
    const GlProgram& program = frame.hasShadows ? _shadowedLit[which] : _programs[index];
    const LitUniforms& u = _lit[which][frame.hasShadows ? 1 : 0];
    glUseProgram(program.Handle());
    program.ApplyGlobals(globals);
    const Vec3 towardsLight = -glm::normalize(list.light.direction);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(_shadowMap->LightViewProjection()));
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(towardsLight));
    glUniform1f(u.shadowNormalOffset, _shadowMap->TexelWorldSize() * 1.5f);
    const Vec3 lightColor = ToLinear(list.light.color) * list.light.intensity;
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
    const Vec3 sky = ToLinear(list.ambientColor);
    const Vec3 ground = ToLinear(list.groundAmbientColor);
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(sky));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(ground));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.cameraPosition));
    glUniform1f(u.shadowStrength,
                frame.hasShadows ? std::clamp(list.light.shadowStrength, 0.0f, 1.0f) : 0.0f);
    const float step = _settings.shadowSoftness / static_cast<float>(_shadowMap->Size());
    glUniform2f(u.shadowStep, step, step);
}

void Renderer::DrawSprites(const RenderList& list, const FrameState& frame) {
    if (list.sprites.empty()) {
        return;
    }
    const Mat4 cameraToWorld = glm::inverse(frame.view);
    _sprites->Build(list.sprites, Vec3(cameraToWorld[0]), Vec3(cameraToWorld[1]));
    glUseProgram(_spriteProgram);
    glUniformMatrix4fv(_spriteViewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Pulled towards the camera so a footprint lying on the floor wins the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    _sprites->Draw();
    ++_stats.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void Renderer::DrawTranslucent(const RenderList& list, const GlobalShaderValues& globals,
                               const FrameState& frame) {
    if (_translucent.empty()) {
        return;
    }
    PrepareLitProgram(TRANSLUCENT, list, globals, frame);
    for (const SortedDraw& sorted : _translucent) {
        const MeshDraw& draw = list.meshes[sorted.index];
        SetFrontFace(frame.view, glm::determinant(glm::mat3(draw.world)) < 0.0f);
        // Depth first, colour second: a faded item shows what is behind it but
        // not its own hidden faces.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthFunc(GL_LESS);
        DrawInstances(draw.mesh, sorted.instance, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        DrawInstances(draw.mesh, sorted.instance, 1);
        ++_stats.translucentDraws;
    }
    glDepthFunc(GL_LESS);
}

void Renderer::DrawUi(const RenderList& list, const RenderTarget& target) {
    if (list.ui.Elements().empty()) {
        return;
    }
    UploadPicturesIfChanged();
    _ui->Build(list.ui, _pictures);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(_uiProgram);
    glUniform2f(_uiScreenSize, static_cast<float>(target.width), static_cast<float>(target.height));
    glUseProgram(_textProgram);
    glUniform2f(_textScreenSize, static_cast<float>(target.width), static_cast<float>(target.height));
    glActiveTexture(GL_TEXTURE0 + FONT_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glActiveTexture(GL_TEXTURE0 + PICTURE_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _pictureTexture);
    _ui->Draw(_uiProgram, _textProgram);
    _stats.drawCalls += _ui->RunCount();
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Render(const RenderList& list, const GlobalShaderValues& globals, const RenderTarget& target) {
    _stats = RenderStats{};
    FrameState frame;
    const float aspect = static_cast<float>(target.width) / static_cast<float>(std::max(target.height, 1));
    frame.view = list.camera.ViewMatrix();
    frame.viewProjection = list.camera.ProjectionMatrix(aspect) * frame.view;
    frame.cameraPosition = list.camera.WorldPosition();

    AxisBox casterBounds;
    ClassifyDraws(list, frame, casterBounds);
    BuildInstances(list);
    frame.hasShadows = list.light.castsShadows && _stats.shadowCasters > 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (frame.hasShadows) {
        _shadowMap->Fit(list.light.direction, casterBounds);
        DrawShadowPass(list);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->Texture());

    if (!_opaque.empty()) {
        PrepareLitProgram(OPAQUE, list, globals, frame);
        for (const InstanceRun& run : _runs) {
            SetFrontFace(frame.view, run.mirrored);
            DrawInstances(run.mesh, run.first, run.count);
        }
    }

    // Blending keeps the target's alpha at one, so screenshots stay opaque.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(list, frame);
    DrawTranslucent(list, globals, frame);
    DrawUi(list, target);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace furnish
