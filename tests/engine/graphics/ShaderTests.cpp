/*
 * Checks the shader lookup by name and the global float properties. Shader handles are stable
 * pointers, so code may compare them directly, and an unknown name gives null without a log entry.
 * Global floats are static state reached by name or by integer id, and both ways must lead to the
 * same value.
 */
#include "engine/core/Log.h"
#include "engine/graphics/Shader.h"

#include <gtest/gtest.h>

#include <string>

using namespace furnish;

namespace {
class ShaderTest : public ::testing::Test {
protected:
    // Resets on both sides of a test: before, against values left by other code in the process,
    // and after, to leave none behind.
    void SetUp() override { Shader::ResetGlobalFloats(); }
    void TearDown() override { Shader::ResetGlobalFloats(); }
};
} // namespace

TEST_F(ShaderTest, KnownNamesGiveOneStableHandleEach) {
    for (const char* name : {"StandartGlow", "StandartGlowAlpha", "Sprite", "UI"}) {
        ScopedLogCapture log;
        const Shader* found = Shader::Find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Name(), name);
        // A second lookup must return the same pointer, since material tests compare shaders by
        // address.
        EXPECT_EQ(Shader::Find(name), found) << name;
        EXPECT_EQ(log->Entries().size(), 0u) << name;
    }
    EXPECT_NE(Shader::Find("StandartGlow"), Shader::Find("StandartGlowAlpha"));
}

TEST_F(ShaderTest, UnknownNamesGiveNullAndLeaveTheReportToTheCaller) {
    // Near misses of real names must not match: names are exact and case-sensitive. The caller
    // knows which file named the shader, so a second, placeless error line would only mislead.
    for (const char* name : {"StandardGlow", "standartglow", "StandartGlowAlpha ", ""}) {
        ScopedLogCapture log;
        EXPECT_EQ(Shader::Find(name), nullptr) << "'" << name << "'";
        EXPECT_EQ(log->Entries().size(), 0u) << "'" << name << "'";
    }
}

TEST_F(ShaderTest, GlobalFloatsReadZeroUntilSetAndAgreeByNameAndId) {
    const int alpha = Shader::PropertyToId("_AlphaGlobal");
    const int objectAlpha = Shader::PropertyToId("_ObjectAlpha");
    EXPECT_NE(alpha, objectAlpha);
    EXPECT_EQ(Shader::PropertyToId("_AlphaGlobal"), alpha);
    EXPECT_EQ(Shader::PropertyName(objectAlpha), "_ObjectAlpha");

    EXPECT_EQ(Shader::GetGlobalFloat(alpha), 0.0f);
    // Getting an id for a name doesn't set a value, and this tells an unset float from one set to
    // 0.
    EXPECT_FALSE(Shader::HasGlobalFloat(alpha));
    EXPECT_EQ(Shader::GetGlobalFloat("_NeverSetAnywhere"), 0.0f);

    Shader::SetGlobalFloat("_AlphaGlobal", 0.3f);
    Shader::SetGlobalFloat(objectAlpha, 0.7f);
    // Written by name and read by id, then the other way round below. The value is stored
    // unchanged, so exact comparison holds.
    EXPECT_EQ(Shader::GetGlobalFloat(alpha), 0.3f);
    EXPECT_EQ(Shader::GetGlobalFloat("_ObjectAlpha"), 0.7f);
    EXPECT_TRUE(Shader::HasGlobalFloat(alpha));

    Shader::SetGlobalFloat(alpha, 1.0f);
    EXPECT_EQ(Shader::GetGlobalFloat("_AlphaGlobal"), 1.0f);
    EXPECT_EQ(Shader::GetGlobalFloat(objectAlpha), 0.7f);

    Shader::ResetGlobalFloats();
    EXPECT_EQ(Shader::GetGlobalFloat(objectAlpha), 0.0f);
    EXPECT_FALSE(Shader::HasGlobalFloat(objectAlpha));
    // The reset clears values but keeps the ids, so an id obtained earlier stays usable.
    EXPECT_EQ(Shader::PropertyToId("_ObjectAlpha"), objectAlpha);
}
