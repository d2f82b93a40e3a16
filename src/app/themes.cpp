/*
 * Holds a fixed table of themes and applies one of them by id. FindTheme searches the table, and
 * ApplyTheme then sets an application-wide style from CreateStyle and a palette that MakePalette
 * builds from the entry's six colours. Themes returns the same table as a read-only span, so the
 * menu and the lookup share one list. Nothing is kept between calls: each ApplyTheme replaces the
 * style and palette set before it.
 */
#include "themes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

#include "command_ids.h"

namespace orv::app {
namespace {

// Each entry holds, in Theme field order, a command id, a style key and six 0xRRGGBB colours. The
// lookup is linear, so if an id were listed twice the first entry would win.
constexpr Theme kThemes[] = {
    {ID_VIEW_APPLOOK_WIN_2000, "Windows", 0xD4D0C8, 0xFFFFFF, 0xD4D0C8, 0x000000, 0x0A246A, 0xFFFFFF},
    {ID_VIEW_APPLOOK_OFF_XP, "Windows", 0xF6F5F2, 0xFFFFFF, 0xE9E7E1, 0x000000, 0xB6BDD2, 0x000000},
    {ID_VIEW_APPLOOK_WIN_XP, "Fusion", 0xECE9D8, 0xFFFFFF, 0xF4F3EE, 0x000000, 0x316AC5, 0xFFFFFF},
    {ID_VIEW_APPLOOK_OFF_2003, "Fusion", 0xC3DAF9, 0xFFFFFF, 0xDDECFE, 0x000000, 0xFFC069, 0x000000},
    {ID_VIEW_APPLOOK_VS_2005, "Windows", 0xECE9D8, 0xFFFFFF, 0xF5F4EA, 0x000000, 0xC1D2EE, 0x000000},
    {ID_VIEW_APPLOOK_VS_2008, "Fusion", 0xE9ECFA, 0xFFFFFF, 0xF0F2FB, 0x1E1E1E, 0x3399FF, 0xFFFFFF},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "Fusion", 0xBFDBFF, 0xFFFFFF, 0xDCE9F9, 0x15428B, 0xFFD86A, 0x000000},
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "Fusion", 0x535353, 0x3C3C3C, 0x6A6A6A, 0xF0F0F0, 0xE3A33B, 0x000000},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "Fusion", 0xD0D4DD, 0xFFFFFF, 0xE5E8EE, 0x202020, 0x8E9CB8, 0xFFFFFF},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "Fusion", 0xC6E0E0, 0xFFFFFF, 0xDDEEEE, 0x10404A, 0x4AA3A8, 0xFFFFFF},
    {ID_VIEW_APPLOOK_WINDOWS_7, "Windows", 0xF0F0F0, 0xFFFFFF, 0xE6E6E6, 0x000000, 0x3399FF, 0xFFFFFF},
};

// Tries the requested key first, then the first key the factory lists. The result is null only
// when the factory knows no style at all; ApplyTheme then keeps the current style but still sets
// the palette.
QStyle* CreateStyle(const char* wanted)
{
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(wanted))) return style;
    const QStringList keys = QStyleFactory::keys();
    return keys.isEmpty() ? nullptr : QStyleFactory::create(keys.front());
}

QPalette MakePalette(const Theme& t)
{
    const QColor window = QColor::fromRgb(t.window), base = QColor::fromRgb(t.base);
    const QColor button = QColor::fromRgb(t.button), text = QColor::fromRgb(t.text);
    // The two-colour constructor derives the remaining roles from button and window; the explicit
    // roles below then overwrite the main ones.
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // Alternate rows come out slightly darker than the base, because darker(105) divides the
    // brightness by 1.05.
    p.setColor(QPalette::AlternateBase, base.darker(105));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Highlight, QColor::fromRgb(t.highlight));
    p.setColor(QPalette::HighlightedText, QColor::fromRgb(t.highlightedText));
    // Disabled text must still stand out from its background. On a dark window (lightness under
    // 128 of 255, e.g. a grey of 0x40 gives 64), the text colour is darkened; otherwise the window
    // colour is darkened by a factor of 1.6.
    const QColor dim = window.lightness() < 128 ? text.darker(160) : window.darker(160);
    p.setColor(QPalette::Disabled, QPalette::Text, dim);
    p.setColor(QPalette::Disabled, QPalette::WindowText, dim);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, dim);
    return p;
}

}  // namespace

std::span<const Theme> Themes()
{
    return kThemes;
}

const Theme* FindTheme(int id)
{
    // Linear search over the table; an id that is not found gives null rather than a default
    // theme.
    const auto it = std::find_if(std::begin(kThemes), std::end(kThemes), [id](const Theme& t) { return t.id == id; });
    return it == std::end(kThemes) ? nullptr : &*it;
}

bool ApplyTheme(int id)
{
    const Theme* theme = FindTheme(id);
    // An unknown id leaves both the style and the palette unchanged.
    if (!theme) return false;
    if (QStyle* style = CreateStyle(theme->styleName)) QApplication::setStyle(style);
    QApplication::setPalette(MakePalette(*theme));
    return true;
}

}  // namespace orv::app
