#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

// Window and control sizes are given in twips, as the windows were designed:
// 15 twips are one pixel at 96 dpi. A length that is no whole number of
// pixels is rounded to the nearest one.
constexpr int TwipsPerPixel = 15;

constexpr int px(int twips)
{
    return qRound(static_cast<double>(twips) / TwipsPerPixel);
}

// The inverse of px for a whole number of pixels.
constexpr int twips(int pixels)
{
    return pixels * TwipsPerPixel;
}

constexpr QSize pxSize(int width, int height)
{
    return {px(width), px(height)};
}

constexpr QRect pxRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}
