#pragma once
// An X connection for tests with real windows: windows for a program to
// draw into (as a host's), and what a window or the whole screen shows.
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace qlc::test {

constexpr uint32_t kXRed = 0xFF0000;
constexpr uint32_t kXBlue = 0x0000FF;

// A pixel of the screen to wait for: x, y, 0xRRGGBB.
using ScreenPoint = std::tuple<int, int, uint32_t>;

class XClient {
public:
    explicit XClient(const std::string& display)
        : m_conn(xcb_connect(display.c_str(), nullptr))
    {
    }
    ~XClient() { xcb_disconnect(m_conn); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Ok() const { return xcb_connection_has_error(m_conn) == 0; }
    xcb_connection_t* Connection() const { return m_conn; }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root; }

    // A black window on the root window, mapped when map is set.
    xcb_window_t CreateWindow(int x, int y, int w, int h, bool map = true)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        const xcb_window_t win = xcb_generate_id(m_conn);
        const uint32_t values[] = { screen->black_pixel };
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<int16_t>(x),
            static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        if (map)
            xcb_map_window(m_conn, win);
        Sync();
        return win;
    }
    // The windows shown on the root window: the top-level windows, where no
    // window manager runs.
    std::vector<xcb_window_t> ShownTopLevels() const
    {
        std::vector<xcb_window_t> shown;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, Root()), nullptr);
        if (!tree)
            return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
                m_conn, xcb_get_window_attributes(m_conn, children[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                shown.push_back(children[i]);
            std::free(a);
        }
        std::free(tree);
        return shown;
    }
    // Asks a window to close, as a window manager's close button does.
    void AskToClose(xcb_window_t win)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = win;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_conn, 0, win, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        Sync();
    }
    xcb_atom_t Atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }
    // Waits until the server has done everything asked so far.
    void Sync() { std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

    // The pixel of a window as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
    uint32_t Pixel(xcb_window_t win, int x, int y) const
    {
        xcb_get_image_reply_t* img = xcb_get_image_reply(m_conn,
            xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, win, static_cast<int16_t>(x),
                static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        if (!img)
            return 0xFFFFFFFF;
        const uint8_t* d = xcb_get_image_data(img);
        const uint32_t v = static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[1]) << 8 | d[0];
        std::free(img);
        return v;
    }
    uint32_t ScreenPixel(int x, int y) const { return Pixel(Root(), x, y); }

    // Waits until the screen shows every point; names the ones it does not.
    bool WaitFor(const std::vector<ScreenPoint>& want, int ms) const
    {
        for (int i = 0; i < ms / 25; ++i) {
            bool all = true;
            for (const auto& [x, y, colour] : want)
                all = all && ScreenPixel(x, y) == colour;
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        for (const auto& [x, y, colour] : want)
            if (ScreenPixel(x, y) != colour)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << ScreenPixel(x, y)
                              << " instead of " << colour;
        return false;
    }

private:
    xcb_connection_t* m_conn;
};

// A picture whose left half is red and right half blue, saved as path (its
// format from the name): a window showing the whole picture shows both.
inline bool WriteHalves(const std::string& path, int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return picture.save(QString::fromStdString(path), nullptr, 95);
}

// Where the halves show on a screen area that holds the whole picture
// stretched to it, for each area (x, y, w, h).
inline std::vector<ScreenPoint> HalvesOn(const std::vector<std::tuple<int, int, int, int>>& areas)
{
    std::vector<ScreenPoint> want;
    for (const auto& [x, y, w, h] : areas) {
        want.emplace_back(x + w / 4, y + h / 2, kXRed);
        want.emplace_back(x + 3 * w / 4, y + h / 2, kXBlue);
        want.emplace_back(x + 2, y + 2, kXRed);
        want.emplace_back(x + w - 3, y + h - 3, kXBlue);
    }
    return want;
}

} // namespace qlc::test
