#pragma once
// Whether a program's window is on an X server: its top-level windows by
// name. The X library is loaded at run time, so a machine without it skips
// such tests.
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <string>
#include <type_traits>

namespace qlc::test {

struct XLib {
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XQueryTree) QueryTree = nullptr;
    decltype(&XFetchName) FetchName = nullptr;
    decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&XFree) Free = nullptr;
    bool ok = false;

    XLib()
    {
        void* x = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x)
            return;
        auto get = [&](const char* name, auto& fn) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(x, name));
            return fn != nullptr;
        };
        ok = get("XOpenDisplay", OpenDisplay) && get("XCloseDisplay", CloseDisplay)
            && get("XQueryTree", QueryTree) && get("XFetchName", FetchName)
            && get("XGetWindowAttributes", GetWindowAttributes) && get("XFree", Free);
    }
};

inline const XLib& X()
{
    static const XLib x;
    return x;
}

// Whether a viewable top-level window of that name is on the display.
inline bool WindowShown(const std::string& display, const std::string& title)
{
    Display* d = X().OpenDisplay(display.c_str());
    if (!d)
        return false;
    bool found = false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (X().QueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes {};
            if (X().FetchName(d, children[i], &name) && name) {
                found = title == name && X().GetWindowAttributes(d, children[i], &attributes)
                    && attributes.map_state == IsViewable;
                X().Free(name);
            }
        }
        if (children)
            X().Free(children);
    }
    X().CloseDisplay(d);
    return found;
}

} // namespace qlc::test
