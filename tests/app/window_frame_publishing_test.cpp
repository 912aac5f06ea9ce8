// Frame publishing on real headless GL: a window of the engine with a render target as its
// source, and a publisher of the test's own whose server frames are framebuffers it reads back.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_publisher.h"
#include "app/structures.h"
#include "app/window_frame_publishing.h"
#include "app/window_structure.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "host/core/app_engine.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

namespace {

using Pixel = std::array<int, 4>;
// Components run from 0 to 255. Both colours use only the two ends, which become exactly 0.0 and
// 1.0 when fill_source divides by 255, so the bytes read back can be compared without a tolerance.
const Pixel GREEN = {0, 255, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};

const int VIEW_SIZE = 32;
// Differs from the 32 x 32 view and the 32 x 24 engine window, so a frame of 24 x 16 can only have
// taken its size from the source. Width and height differ too, which would expose a swap.
const int SOURCE_WIDTH = 24, SOURCE_HEIGHT = 16;

// The cast checks nothing: F has to match the signature of the entry point that is named.
template <typename F>
F gl_entry(const char* name)
{
    return reinterpret_cast<F>(platform::gl_get_proc_address(name));
}

// Each server frame is a framebuffer of the asked size, read back whole when it is published.
class FakePublisher : public FramePublisher {
public:
    // Tests and the window record hold plain pointers to these, so each is allocated on its own:
    // its address stays valid when the `servers` vector grows.
    struct Server {
        std::string name;
        void* context = nullptr;
        bool stopped = false;
    };
    struct Published {
        int width = 0, height = 0;
        // Every pixel of the frame when they are all one colour, else {-1, ...}.
        Pixel colour = {-1, -1, -1, -1};
    };
    // The fields stand in the order of publish_frame_texture's arguments, because that method
    // fills the struct by position. Reordering either one alone would silently mix up the
    // integers.
    struct TexturePublished {
        unsigned int texture, target;
        int x, y, width, height, texture_width, texture_height;
        bool flipped;
    };

    void* create_server(const char* name, void* context) override
    {
        servers.push_back(std::make_unique<Server>());
        servers.back()->name = name;
        servers.back()->context = context;
        return servers.back().get();
    }
    bool has_clients(void* /*server*/) override { return clients; }
    // Leaves a new framebuffer bound, so that what the caller draws next lands in its texture. The
    // names and the size are kept in members for unbind_and_publish, so there is room for one
    // frame at a time: each bind needs its publish before the next bind.
    bool bind_to_draw_frame_of_size(void* /*server*/, int width, int height) override
    {
        // Has to come before the first call through the pointers, which are null until then.
        look_up_entry_points();
        gen_framebuffers(1, &framebuffer_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Null data allocates the storage without defining its content, so a uniform colour read
        // back later has to come from what was drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        bind_framebuffer(GL_FRAMEBUFFER, framebuffer_);
        framebuffer_texture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        width_ = width;
        height_ = height;
        return true;
    }
    // Ends what bind_to_draw_frame_of_size began: reads the pixels, frees the framebuffer and
    // texture, then records size and colour. The read must come before the deletes, and the same
    // GL context must be current as at the bind.
    void unbind_and_publish(void* /*server*/) override
    {
        std::vector<unsigned char> rgba(static_cast<size_t>(width_) * height_ * 4);
        // Bound again so that the read does not depend on which framebuffer the drawing left
        // bound.
        bind_framebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Rows are packed without padding, matching the buffer of width * height * 4 bytes: 24 *
        // 16 * 4 = 1536 for the source used here.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        bind_framebuffer(GL_FRAMEBUFFER, 0);
        delete_framebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        Published frame;
        frame.width = width_;
        frame.height = height_;
        // The first pixel is the reference, and i % 4 picks the channel to compare: byte 5 is the
        // second pixel's green and is checked against colour[1]. One differing byte turns the
        // colour to -1 values, which no later byte can match, so it stays that way.
        frame.colour = {rgba[0], rgba[1], rgba[2], rgba[3]};
        for (size_t i = 0; i < rgba.size(); ++i)
            if (rgba[i] != frame.colour[i % 4])
                frame.colour = {-1, -1, -1, -1};
        frames.push_back(frame);
    }
    // Nothing is read or drawn; the arguments are kept for the test to compare.
    void publish_frame_texture(void* /*server*/, unsigned int texture, unsigned int target,
                               int x, int y, int width, int height, int texture_width,
                               int texture_height, bool flipped) override
    {
        textures.push_back(
            {texture, target, x, y, width, height, texture_width, texture_height, flipped});
    }
    // The entry stays in the list, so tests can still look at a stopped server's name;
    // live_servers leaves it out.
    void stop(void* server) override { static_cast<Server*>(server)->stopped = true; }

    int live_servers() const
    {
        int live = 0;
        for (const std::unique_ptr<Server>& server : servers)
            live += !server->stopped;
        return live;
    }

    // One answer for all servers, switched by the tests to make clients come and go.
    bool clients = false;
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<Published> frames;
    std::vector<TexturePublished> textures;

private:
    using GenFramebuffers = void (*)(GLsizei, GLuint*);
    using BindFramebuffer = void (*)(GLenum, GLuint);
    using FramebufferTexture2D = void (*)(GLenum, GLenum, GLenum, GLuint, GLint);
    // Once video runs: the loader answers nothing before.
    void look_up_entry_points()
    {
        gen_framebuffers = gl_entry<GenFramebuffers>("glGenFramebuffers");
        delete_framebuffers = gl_entry<GenFramebuffers>("glDeleteFramebuffers");
        bind_framebuffer = gl_entry<BindFramebuffer>("glBindFramebuffer");
        framebuffer_texture = gl_entry<FramebufferTexture2D>("glFramebufferTexture2D");
    }
    GenFramebuffers gen_framebuffers = nullptr;
    GenFramebuffers delete_framebuffers = nullptr;
    BindFramebuffer bind_framebuffer = nullptr;
    FramebufferTexture2D framebuffer_texture = nullptr;
    GLuint framebuffer_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
};

// A window record with its engine window on a view of its own, current on this thread.
class FramePublishing : public ::testing::Test {
protected:
    // Builds by hand the parts of a window record that publishing needs. Video has to run before
    // the view is made, and the view has to exist before the engine window that draws on it. When
    // an ASSERT fails here, the test body is skipped but TearDown still runs, so it must cope with
    // a half-built fixture.
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        qoz::Kernel::get()->init();
        QOZ = &engine;
        FramePublisher::install(&publisher);
        view = platform::gl_view_create("publishing", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        const int id = engine.core3d_create_window3d_v2(nullptr, nullptr, view, false, -1,
                                                        VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", 3,
                                                        2, true, false, false, false, 0, nullptr);
        ASSERT_NE(id, 0);
        window.window3d_id = id;
        window.renderer = engine.core3d_get_renderer(id);
        window.render_window = engine.core3d_get_render_window(id);
        window.set_name("stage");
        engine_window = qoz::Kernel::get()->core3d_get_window3d(id);
        ASSERT_NE(engine_window, nullptr);
    }

    void TearDown() override
    {
        // Comes first, while the renderer, the engine window and the installed publisher all still
        // exist.
        OSX_SyphonServer_Stop(&window);
        if (source) {
            // The engine window lets go of the target before it is killed, so it never points at a
            // dead one.
            engine_window->set_syphon_render_target(nullptr);
            window.renderer->gpu_render_target_kill(nullptr, source);
        }
        // The fake is a member of this fixture and dies with it, so the global must stop pointing
        // at it.
        FramePublisher::install(nullptr);
        QOZ = nullptr;
        qoz::Kernel::kill();
        // Last, since the engine window was created on this view and goes with the kernel.
        platform::gl_view_destroy(view);
    }

    // The window's scripts choose a render target of the source's size, filled with `colour`.
    void designate_source(const Pixel& colour)
    {
        source = window.renderer->gpu_render_target_create_2d(
            nullptr, SOURCE_WIDTH, SOURCE_HEIGHT, vyk::PIXEL_FORMAT_RGBA_U8, 1, true, false, true,
            0);
        ASSERT_NE(source, nullptr);
        fill_source(colour);
        engine_window->set_syphon_render_target(source);
    }

    // Changes the content only; the target stays the same object, so a test can recolour a source
    // that is already designated.
    void fill_source(const Pixel& colour)
    {
        ASSERT_TRUE(window.renderer->gpu_render_target_bind(source));
        window.renderer->clear_color_buffer(colour[0] / 255.0f, colour[1] / 255.0f,
                                            colour[2] / 255.0f, colour[3] / 255.0f);
        ASSERT_TRUE(window.renderer->gpu_render_target_unbind(source));
    }

    qoz::AppEngine engine;
    FakePublisher publisher;
    platform::GLView* view = nullptr;
    QOZAPP_Window window;
    qoz::Window3D* engine_window = nullptr;
    // Null until designate_source runs; TearDown uses it to tell whether there is a target to
    // release.
    vyk::GpuRenderTarget* source = nullptr;
};

TEST_F(FramePublishing, NoServerIsMadeWithoutASourceOrWhenTheWindowMayNotPublish)
{
    struct Case {
        const char* name;
        bool source;
        bool enabled;
    };
    const Case cases[] = {
        {"no source designated", false, true},
        {"publishing disabled", true, false},
    };
    // With clients present, a missing client cannot be the reason that nothing is published.
    publisher.clients = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture keeps a designated source for the cases that follow, so the case without one
        // has to stay first in the table.
        if (c.source && !source)
            designate_source(GREEN);
        window.syphon_enabled = c.enabled;
        EXPECT_FALSE(OSX_SyphonServer_PublishFrame_gl3(&window));
        EXPECT_EQ(window.syphon_server, nullptr);
        EXPECT_TRUE(publisher.servers.empty());
        EXPECT_TRUE(publisher.frames.empty());
    }
}

TEST_F(FramePublishing, WithoutClientsTheServerIsOfferedUnderTheWindowsNameAndNothingIsDrawn)
{
    designate_source(GREEN);
    // Each call returns false because no frame goes out, even though the first one creates the
    // server.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(OSX_SyphonServer_PublishFrame_gl3(&window));
    ASSERT_EQ(publisher.servers.size(), 1u) << "made once, on the first frame";
    EXPECT_EQ(publisher.servers[0]->name, "stage Syphon SVR");
    EXPECT_EQ(publisher.servers[0]->context,
              window.renderer->render_window_opengl_get_ctx(window.render_window));
    EXPECT_EQ(window.syphon_server, publisher.servers[0].get());
    EXPECT_TRUE(publisher.frames.empty());
}

TEST_F(FramePublishing, WithClientsEachFrameCopiesTheSourceAtItsOwnSize)
{
    designate_source(GREEN);
    publisher.clients = true;
    EXPECT_TRUE(OSX_SyphonServer_PublishFrame_gl3(&window));
    EXPECT_TRUE(OSX_SyphonServer_PublishFrame_gl3(&window));
    // The same target with new content: a third frame in blue shows that each call copies afresh
    // and does not resend an earlier copy.
    fill_source(BLUE);
    EXPECT_TRUE(OSX_SyphonServer_PublishFrame_gl3(&window));

    ASSERT_EQ(publisher.frames.size(), 3u);
    const Pixel expected[] = {GREEN, GREEN, BLUE};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(publisher.frames[i].width, SOURCE_WIDTH);
        EXPECT_EQ(publisher.frames[i].height, SOURCE_HEIGHT);
        EXPECT_EQ(publisher.frames[i].colour, expected[i]);
    }
    EXPECT_EQ(publisher.servers.size(), 1u);

    // The last client leaves: publishing stops, the server stays.
    publisher.clients = false;
    EXPECT_FALSE(OSX_SyphonServer_PublishFrame_gl3(&window));
    EXPECT_EQ(publisher.frames.size(), 3u);
    EXPECT_EQ(publisher.live_servers(), 1);
}

// Kept as it is: the direct form does not ask whether the window may publish.
TEST_F(FramePublishing, TheDirectFormPublishesTheSourceTextureWhole)
{
    designate_source(GREEN);
    publisher.clients = true;
    window.syphon_enabled = false;
    EXPECT_TRUE(OSX_SyphonServer_PublishFrame(&window));
    ASSERT_EQ(publisher.textures.size(), 1u);
    const FakePublisher::TexturePublished& t = publisher.textures[0];
    EXPECT_EQ(t.texture, source->gl_get_color_texture(0));
    EXPECT_EQ(t.target, 0x0DE1u);
    // The region starts at 0, 0 and equals the full texture size, so the whole texture is offered.
    EXPECT_EQ(std::vector<int>({t.x, t.y, t.width, t.height, t.texture_width, t.texture_height}),
              std::vector<int>({0, 0, SOURCE_WIDTH, SOURCE_HEIGHT, SOURCE_WIDTH, SOURCE_HEIGHT}));
    EXPECT_FALSE(t.flipped);
    EXPECT_TRUE(publisher.frames.empty()) << "no copy";
}

TEST_F(FramePublishing, StoppingWithdrawsTheServerOnce)
{
    EXPECT_FALSE(OSX_SyphonServer_Stop(&window)) << "no server yet";
    designate_source(GREEN);
    // Called only to bring the server into being; with no clients it publishes nothing, so its
    // result is not checked.
    OSX_SyphonServer_PublishFrame_gl3(&window);
    ASSERT_EQ(publisher.live_servers(), 1);
    EXPECT_TRUE(OSX_SyphonServer_Stop(&window));
    EXPECT_EQ(window.syphon_server, nullptr);
    EXPECT_EQ(publisher.live_servers(), 0);
    // The first stop cleared the record's pointer, so the second finds nothing to withdraw.
    EXPECT_FALSE(OSX_SyphonServer_Stop(&window));
}

TEST_F(FramePublishing, TheServerNameIsTheWindowsNameCutToFit)
{
    struct Case {
        const char* name;
        std::string window_name;
        std::string server_name;
    };
    // The suffix " Syphon SVR" has 11 characters, so 300 + 11 = 311 are cut to 255. The cut falls
    // inside the name and the suffix is lost entirely; a name of up to 244 characters would keep
    // it whole.
    const std::string long_name(300, 'n');
    const Case cases[] = {
        {"named", "stage", "stage Syphon SVR"},
        {"empty name", "", " Syphon SVR"},
        {"too long: 255 characters kept", long_name, std::string(255, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.name = c.window_name;
        // Start needs neither a source nor clients; none are set up here.
        ASSERT_TRUE(OSX_SyphonServer_Start(&window));
        // Servers of earlier cases remain in the list, so the newest is at the back.
        EXPECT_EQ(publisher.servers.back()->name, c.server_name);
        ASSERT_TRUE(OSX_SyphonServer_Stop(&window));
    }
}

TEST_F(FramePublishing, EveryOperationRefusesANullRecordAndStartNeedsTheEngineContext)
{
    EXPECT_FALSE(OSX_SyphonServer_Start(nullptr));
    EXPECT_FALSE(OSX_SyphonServer_PublishFrame_gl3(nullptr));
    EXPECT_FALSE(OSX_SyphonServer_PublishFrame(nullptr));
    EXPECT_FALSE(OSX_SyphonServer_Stop(nullptr));

    // A bare record, without the renderer and render window that SetUp fills in for the fixture's
    // own.
    QOZAPP_Window no_engine_window;
    EXPECT_FALSE(OSX_SyphonServer_Start(&no_engine_window));
    EXPECT_EQ(no_engine_window.syphon_server, nullptr);
    EXPECT_TRUE(publisher.servers.empty());
}

// The default publisher: its servers never have clients, so nothing is ever copied.
TEST_F(FramePublishing, TheDefaultPublisherNeverHasClients)
{
    FramePublisher::install(nullptr);
    FramePublisher* fallback = FramePublisher::get();
    EXPECT_NE(fallback, &publisher);
    designate_source(GREEN);
    EXPECT_FALSE(OSX_SyphonServer_PublishFrame_gl3(&window));
    EXPECT_FALSE(OSX_SyphonServer_PublishFrame(&window));
    ASSERT_NE(window.syphon_server, nullptr);
    EXPECT_FALSE(fallback->has_clients(window.syphon_server));
    // This server came from the default publisher, so it is withdrawn before the fake is installed
    // again. TearDown then finds no server left; the fake's stop would cast a foreign pointer to
    // its own Server type.
    EXPECT_TRUE(OSX_SyphonServer_Stop(&window));
    EXPECT_TRUE(publisher.servers.empty());

    FramePublisher::install(&publisher);
    EXPECT_EQ(FramePublisher::get(), &publisher);
}

}  // namespace
