// The frame on a real X server without a window manager, where a window's size is what the
// server says and nothing else: a full screen asked for is never granted there, and a size may
// come late (set here from outside, as a window manager would). Whatever the window's size,
// present shows the whole back buffer in it, letterboxed at the right scale, and the mouse is
// mapped back through the same area. The pixels are read from the X server, as the player sees
// them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/Presentation.h"
#include "platform/device/Device.h"
#include "platform/sdl/SdlTypes.h"
#include "tests/platform/test_device_support.h"
#include "tests/platform/test_x_server.h"

// Last: the X11 headers it brings define short macros (None, Bool, Status).
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

using namespace platform;

constexpr int kColumns = 4, kRows = 3, kCell = 200;   // the 800 x 600 back buffer in cells

// A colour of its own for each cell (0x00RRGGBB, as a 24-bit X visual gives it back).
uint32_t cellColour(int column, int row) {
    return uint32_t(0x30 + column * 0x40) << 16 | uint32_t(0x30 + row * 0x60) << 8 | 0xA0u;
}

// Draws the grid of cells and presents it.
void presentGrid(cDevice* d) {
    struct V {
        float x, y, z;
        uint32_t c;
    };
    drawInPixels(d, 800, 600);
    d->setVertexFormat(VF_POSITION | VF_DIFFUSE);
    for (RenderState off : {RenderState::ZEnable, RenderState::AlphaBlendEnable, RenderState::AlphaTestEnable})
        d->setRenderState(off, 0);
    d->setRenderState(RenderState::CullMode, CULL_NONE);
    d->setStageState(0, StageState::ColorOp, TOP_SELECTARG1);
    d->setStageState(0, StageState::ColorArg1, TA_DIFFUSE);
    d->beginScene();
    d->clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const float x = float(column * kCell) - 0.5f, y = float(row * kCell) - 0.5f, s = float(kCell);
            const uint32_t c = 0xFF000000u | cellColour(column, row);
            const V v[6] = {{x, y, 0, c},     {x + s, y, 0, c}, {x, y + s, 0, c},
                            {x + s, y, 0, c}, {x, y + s, 0, c}, {x + s, y + s, 0, c}};
            d->drawPrimitiveUp(PrimitiveType::TriangleList, 2, v, sizeof(V));
        }
    d->endScene();
    d->present();
}

// The game window as the X server has it.
struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;

    bool find() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdl::windowOf(platform::window()), &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        display = info.info.x11.display;
        window = info.info.x11.window;
        return true;
    }
    void size(int* w, int* h) const {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned uw = 0, uh = 0, border = 0, depth = 0;
        XGetGeometry(display, window, &root, &x, &y, &uw, &uh, &border, &depth);
        *w = int(uw);
        *h = int(uh);
    }
    // What a window manager does when it grants a size: the window takes it from outside.
    void resize(int w, int h) const {
        XMoveResizeWindow(display, window, 0, 0, unsigned(w), unsigned(h));
        XSync(display, False);
    }
    uint32_t pixel(int x, int y) const {
        XSync(display, False);
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEADBEEFu;
        const uint32_t value = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return value;
    }
};

void drain() {
    Message m;
    while (peekMessage(&m)) {
    }
}

// Runs on the given display in a process of its own (the video driver is chosen once per
// process); returns what failed, one line each.
std::string presentChecks(const std::string& display) {
    std::string failures;
    char line[256];
    auto fail = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        failures += line;
        failures += "\n";
    };
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setBackend(Backend::Sdl);
    try {
        createWindow("present", 800, 600, nullptr);
    } catch (const std::string& text) {
        return "no window on " + display + ": " + text + "\n";
    }
    XWindow x;
    if (!x.find()) return "not an X11 window\n";
    PresentParams params;
    params.width = 800;
    params.height = 600;
    params.windowed = true;
    params.vsync = false;
    int32_t result = DEV_OK;
    std::unique_ptr<cDevice> device = createGlWindowDevice(window(), params, &result);
    if (!device) return "no device: " + std::to_string(result) + "\n";

    // Full screen asked for, as the renderer asks for it; nobody grants it.
    setFullscreen(true, 800, 600);
    drain();

    struct Case {
        int windowWidth, windowHeight;   // 0: the window as full screen left it
        int x, y, width, height;         // where the whole back buffer must show
    };
    const Case cases[] = {
        {0, 0, 0, 0, 800, 600},          // not granted: the window keeps its size
        {1000, 700, 33, 0, 933, 700},    // granted late, wider than the frame: bars left and right
        {800, 700, 0, 50, 800, 600},     // taller: bars above and below, no scaling
        {640, 600, 0, 60, 640, 480},     // smaller: scaled down
    };
    for (const Case& c : cases) {
        if (c.windowWidth > 0) x.resize(c.windowWidth, c.windowHeight);
        drain();
        int ww = 0, wh = 0;
        x.size(&ww, &wh);
        const int expectW = c.windowWidth > 0 ? c.windowWidth : 800, expectH = c.windowWidth > 0 ? c.windowHeight : 600;
        if (ww != expectW || wh != expectH) {
            fail("the window is %dx%d, not %dx%d (a window manager is running?)", ww, wh, expectW, expectH);
            continue;
        }
        int sw = 0, sh = 0;
        drawableSize(&sw, &sh);
        if (sw != ww || sh != wh) fail("%dx%d: the drawable is reported as %dx%d", ww, wh, sw, sh);
        presentGrid(device.get());
        presentGrid(device.get());   // the second frame shows in any case
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const double scale = double(c.width) / 800.0;
                const int px = c.x + int((column * kCell + kCell / 2) * scale);
                const int py = c.y + int((row * kCell + kCell / 2) * scale);
                const uint32_t got = x.pixel(px, py);
                if (got != cellColour(column, row))
                    fail("%dx%d: cell %d,%d at %d,%d shows %06x, not %06x", ww, wh, column, row, px, py, got,
                         cellColour(column, row));
            }
        // The bars beside the frame are black.
        if (c.x > 1 && x.pixel(c.x / 2, wh / 2) != 0) fail("%dx%d: no black bar on the left", ww, wh);
        if (c.y > 1 && x.pixel(ww / 2, c.y / 2) != 0) fail("%dx%d: no black bar at the top", ww, wh);
        // The mouse comes back through the same area: the frame's corners and centre.
        const float points[][2] = {{0, 0}, {800, 600}, {400, 300}};
        for (const auto& p : points) {
            float mx = float(c.x) + p[0] * float(c.width) / 800.0f;
            float my = float(c.y) + p[1] * float(c.height) / 600.0f;
            windowToBackBuffer(&mx, &my, 800, 600);
            if (std::fabs(mx - p[0]) > 1.0f || std::fabs(my - p[1]) > 1.0f)
                fail("%dx%d: the mouse at back-buffer %g,%g maps to %g,%g", ww, wh, double(p[0]), double(p[1]),
                     double(mx), double(my));
        }
    }
    device.reset();
    destroyWindow();
    return failures;
}

const char* const kSharedDisplay = "RW_TEST_PRESENT_DISPLAY";

}  // namespace

TEST(PresentOnX, TheWholeFrameShowsInTheWindowsRealSizeWhateverFullScreenWasAskedFor) {
    runOnPrivateX(kSharedDisplay, presentChecks);
}
