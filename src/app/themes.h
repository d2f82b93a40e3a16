#pragma once
// The visual themes of the VIEW > THEME menu: each is a Qt style with a palette of its
// own. The choice lasts for one run.

#include <QString>

#include <span>

namespace orv::app {

struct Theme {
    int id;
    const char* styleName;  // a QStyleFactory key; the first available of "Fusion"/"Windows" otherwise
    unsigned window, base, button, text, highlight, highlightedText;  // 0xRRGGBB
};

std::span<const Theme> Themes();
const Theme* FindTheme(int id);

inline constexpr int kDefaultThemeId = 215;

// Sets the application's style and palette; false for an unknown id.
bool ApplyTheme(int id);

}  // namespace orv::app
