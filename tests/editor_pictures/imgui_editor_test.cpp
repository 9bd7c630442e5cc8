// The ImGui window content inside one headless GL context: what it leaves
// of the GL state, two editors side by side, scale changes and reopening.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>

#include <memory>

#include "editor/editor_state.h"
#include "editor/tarn_editor.h"
#include "framework/gesture.h"
#include "headless_gl.h"
#include "headless_host.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "shot.h"

namespace {

using tarn::shot::NoFocus;
using tarn::shot::NoGestures;

struct Instance {
    explicit Instance(bool with_gestures = true)
        : content(tarn::editor::make_editor_content(
                      std::make_shared<tarn::editor::EditorState>(plugin.params(), plugin.meter_feed()),
                                                    with_gestures ? &gestures : nullptr)) {}
    tarn::TarnPlugin plugin;
    NoGestures gestures;
    NoFocus focus;
    std::unique_ptr<tarn::fw::EditorContent> content;
};

class ImGuiEditorGl : public ::testing::Test {
protected:
    void SetUp() override {
        tarn::shot::keep_update_check_offline();
        std::string error;
        gl_ = tarn::shot::HeadlessGl::create(2240, 1440, error);
        ASSERT_TRUE(gl_) << error;
    }
    // The pixels of a frame of w x h in the bottom-left corner of the
    // framebuffer, top row first.
    std::vector<uint8_t> draw(Instance& i, uint32_t w, uint32_t h) {
        glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
        i.content->frame(w, h);
        std::vector<uint8_t> all = gl_->read_pixels();
        std::vector<uint8_t> out;
        for (uint32_t y = gl_->height() - h; y < gl_->height(); ++y)
            out.insert(out.end(), all.begin() + (std::size_t(y) * gl_->width()) * 4,
                       all.begin() + (std::size_t(y) * gl_->width() + w) * 4);
        return out;
    }
    std::unique_ptr<tarn::shot::HeadlessGl> gl_;
};

}  // namespace

TEST_F(ImGuiEditorGl, AFrameLeavesTheGlStateAsItFoundIt) {
    Instance i;
    ASSERT_TRUE(i.content->attach(i.focus, 1.0f));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_DST_ALPHA, GL_ONE);  // the frame blends its own way
    glViewport(3, 4, 500, 400);
    glScissor(1, 2, 30, 40);
    i.content->set_scale(2.0f);  // rebuilds and uploads the atlas
    i.content->frame(1120, 720);

    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.25f);
    EXPECT_EQ(clear[2], 0.75f);
    GLint value = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 7);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, static_cast<GLint>(texture));
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    for (const auto& [name, want] : {std::pair{GL_BLEND_SRC_RGB, GL_ZERO}, std::pair{GL_BLEND_DST_RGB, GL_SRC_COLOR},
                                    std::pair{GL_BLEND_SRC_ALPHA, GL_DST_ALPHA}, std::pair{GL_BLEND_DST_ALPHA, GL_ONE}}) {
        glGetIntegerv(name, &value);
        EXPECT_EQ(value, static_cast<GLint>(want)) << "blend factor " << name;
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[2], 500);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[3], 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    i.content->detach();
    glDeleteTextures(1, &texture);
}

TEST_F(ImGuiEditorGl, TwoEditorsKeepTheirOwnContexts) {
    Instance saturator, residual;
    residual.plugin.params()->mode.set_normalized(1.0f);
    ASSERT_TRUE(saturator.content->attach(saturator.focus, 1.0f));
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);  // put back after every call
    ASSERT_TRUE(residual.content->attach(residual.focus, 2.0f));
    const auto a1 = draw(saturator, 1120, 720);
    const auto b1 = draw(residual, 2240, 1440);
    const auto a2 = draw(saturator, 1120, 720);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_TRUE(a1 == a2);
    residual.content->detach();
    const auto a3 = draw(saturator, 1120, 720);  // the other editor's going leaves this one whole
    EXPECT_TRUE(a1 == a3);
    saturator.content->detach();
    EXPECT_EQ(b1.size(), std::size_t{2240} * 1440 * 4);
}

// Reopening, and changing the scale of an open window, draw what a window
// opened at that scale draws.
TEST_F(ImGuiEditorGl, ScaleChangesAndReopeningDrawTheSame) {
    Instance fresh, changed;
    ASSERT_TRUE(fresh.content->attach(fresh.focus, 2.0f));
    const auto at_two = draw(fresh, 2240, 1440);
    fresh.content->detach();

    ASSERT_TRUE(changed.content->attach(changed.focus, 1.0f));
    const auto at_one = draw(changed, 1120, 720);
    changed.content->set_scale(2.0f);
    EXPECT_TRUE(draw(changed, 2240, 1440) == at_two);
    changed.content->set_scale(1.0f);
    EXPECT_TRUE(draw(changed, 1120, 720) == at_one);
    changed.content->set_scale(0.0f);  // refused: no such scale
    EXPECT_TRUE(draw(changed, 1120, 720) == at_one);
    for (int cycle = 0; cycle < 3; ++cycle) {
        changed.content->detach();
        ASSERT_TRUE(changed.content->attach(changed.focus, 1.0f));
        EXPECT_TRUE(draw(changed, 1120, 720) == at_one) << cycle;
    }
    changed.content->detach();
    changed.content->detach();  // twice: nothing more to free
    changed.content->frame(1120, 720);  // detached: draws nothing, does not fail
}

// Without a context handle for parameter changes nothing is drawn: the frame
// is the cleared background only.
TEST_F(ImGuiEditorGl, NoContextHandleDrawsNothing) {
    Instance i(false);
    ASSERT_TRUE(i.content->attach(i.focus, 1.0f));
    const auto pixels = draw(i, 1120, 720);
    i.content->detach();
    std::size_t other = 0;
    for (std::size_t p = 0; p < pixels.size(); p += 4)
        if (pixels[p] != 8 || pixels[p + 1] != 8 || pixels[p + 2] != 8) ++other;
    EXPECT_EQ(other, 0u);
}
