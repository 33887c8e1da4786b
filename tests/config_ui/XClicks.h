#pragma once
// Real mouse clicks for tests with real windows: the X test extension makes
// the server deliver them as it would a user's. The X libraries are loaded
// at run time, so a machine without them skips such tests.
#include <QPoint>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace qlc::test {

struct XTest {
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XSync) Sync = nullptr;
    int (*FakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*FakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
    bool ok = false;

    XTest()
    {
        void* x = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* t = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x || !t)
            return;
        auto get = [](void* lib, const char* name, auto& fn) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(x, "XOpenDisplay", OpenDisplay) && get(x, "XCloseDisplay", CloseDisplay)
            && get(x, "XSync", Sync) && get(t, "XTestFakeMotionEvent", FakeMotion)
            && get(t, "XTestFakeButtonEvent", FakeButton);
    }
};

inline const XTest& Xt()
{
    static const XTest x;
    return x;
}

// Pointer steps as the X server delivers real ones: the pointer moved to a
// screen position, the left button pressed or released there.
enum class PointerStep { Move, Press, Release };

inline void Pointer(std::initializer_list<std::pair<PointerStep, QPoint>> steps)
{
    Display* d = Xt().OpenDisplay(nullptr);
    if (!d)
        return;
    for (const auto& [step, at] : steps) {
        Xt().FakeMotion(d, 0, at.x(), at.y(), 0);
        if (step != PointerStep::Move)
            Xt().FakeButton(d, 1, step == PointerStep::Press ? True : False, 0);
        Xt().Sync(d, False);
    }
    Xt().CloseDisplay(d);
}

// A left click at a screen position.
inline void ClickAt(QPoint at)
{
    Pointer({ { PointerStep::Press, at }, { PointerStep::Release, at } });
}

} // namespace qlc::test
