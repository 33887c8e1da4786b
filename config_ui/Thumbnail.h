#pragma once
// TQLThumbnail2: a grid of small pictures, each with an optional check box
// and title. Here: the published properties and the check marks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlc {

class TQLThumbnail2 {
public:
    static constexpr int MaxChecked = 1001;

    int32_t PictureWidth() const { return m_pictureWidth; }
    void SetPictureWidth(int32_t width);
    int32_t PictureHeight() const { return m_pictureHeight; }
    void SetPictureHeight(int32_t height);
    bool ShowCheckBox() const { return m_showCheckBox; }
    void SetShowCheckBox(bool on);
    bool ShowTitle() const { return m_showTitle; }
    void SetShowTitle(bool on);
    bool MultiRows() const { return m_multiRows; }
    void SetMultiRows(bool on);
    bool Ctl3D = true;
    bool BorderSingle = true; // BorderStyle bsSingle (bsNone: false)

    // Check mark of picture i; indexes outside 0 .. MaxChecked - 1 read as off and are not stored.
    bool Checked(int i) const;
    void SetChecked(int i, bool on);

    // The picture files, borrowed; none until SetItems.
    const std::vector<std::string>* Items() const { return m_items; }
    void SetItems(const std::vector<std::string>* items);

    std::function<void(void* sender, int index)> OnSelectItem;
    std::function<void()> OnChange; // the widget lays out and repaints

private:
    void Changed();

    int32_t m_pictureWidth = 80;
    int32_t m_pictureHeight = 60;
    bool m_showCheckBox = false;
    bool m_showTitle = false;
    bool m_multiRows = true;
    std::array<bool, MaxChecked> m_checked {};
    const std::vector<std::string>* m_items = nullptr;
};

} // namespace qlc
