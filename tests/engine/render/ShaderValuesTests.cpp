/*
 * Checks the shader library's name lookup and source portability, and the store of global shader
 * values. Names map to ids through static functions, while the values sit in each
 * GlobalShaderValues object.
 */
#include "engine/core/Log.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/ShaderLibrary.h"

#include <gtest/gtest.h>

namespace furnish {
namespace {

TEST(ShaderLibrary, FindsTheContentShadersByName) {
    ShaderId found;
    ASSERT_TRUE(ShaderLibrary::Find("StandartGlow", found));
    EXPECT_EQ(found, ShaderLibrary::Solid());
    EXPECT_EQ(ShaderLibrary::Get(found).kind, ShaderKind::LitOpaque);
    ASSERT_TRUE(ShaderLibrary::Find("StandartGlowAlpha", found));
    EXPECT_EQ(found, ShaderLibrary::Translucent());
    EXPECT_EQ(ShaderLibrary::Get(found).kind, ShaderKind::LitTranslucent);
    // Lookup is exact: content spells the name with a "t", and the usual spelling must not match.
    EXPECT_FALSE(ShaderLibrary::Find("StandardGlow", found));
}

TEST(ShaderLibrary, UnknownNameFallsBackToSolidWithAWarning) {
    ScopedLogCapture log;
    EXPECT_EQ(ShaderLibrary::FindOrDefault("Glass"), ShaderLibrary::Solid());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"Glass\""));
}

TEST(ShaderLibrary, EverySourceIsPortableGlslEs300) {
    for (const ShaderDefinition& shader : ShaderLibrary::All()) {
        for (std::string_view source : {shader.vertexSource, shader.fragmentSource}) {
            // The directive and its newline are 16 characters. GLSL ES accepts it only at the very
            // start, so even a leading blank line fails here.
            EXPECT_EQ(source.substr(0, 16), "#version 300 es\n") << shader.name;
            EXPECT_EQ(source.find("#extension"), std::string_view::npos) << shader.name;
        }
        // GLSL ES gives fragment shaders no default float precision, so each must declare one;
        // vertex shaders have a default.
        EXPECT_NE(shader.fragmentSource.find("precision "), std::string_view::npos) << shader.name;
    }
}

TEST(GlobalShaderValues, ReadsDefaultsUntilSetAndKeepsIdsStable) {
    GlobalShaderValues globals;
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_ObjectAlpha"), 1.0f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_AlphaGlobal"), 0.0f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_NeverDeclared"), 0.0f);

    const int id = GlobalShaderValues::PropertyToId("_AlphaGlobal");
    EXPECT_EQ(GlobalShaderValues::PropertyToId("_AlphaGlobal"), id);
    EXPECT_NE(GlobalShaderValues::PropertyToId("_ObjectAlpha"), id);
    EXPECT_EQ(GlobalShaderValues::NameOf(id), "_AlphaGlobal");

    // Set by id and read by name, then the other way round, to show both reach the same value.
    globals.SetGlobalFloat(id, 0.3f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_AlphaGlobal"), 0.3f);
    globals.SetGlobalFloat("_ObjectAlpha", 0.7f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat(GlobalShaderValues::PropertyToId("_ObjectAlpha")), 0.7f);

    // Values belong to their instance; ids are shared.
    GlobalShaderValues other;
    // The id still works on the second object, which reads the default 0 and not 0.3.
    EXPECT_FLOAT_EQ(other.GetGlobalFloat(id), 0.0f);
}

} // namespace
} // namespace furnish
